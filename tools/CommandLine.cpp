/*
 * Turns the argument list into an Invocation, or into a Problem with the text to show and, once it
 * is known, the command it concerns. ParseCommandLine settles help, version and the command's
 * name; ParseCommandArguments then walks the remaining words once, storing options and collecting
 * operands, and hands both to the parser for the command's kind of operands. Rules that join
 * several options, or options and operands, wait until the walk is over, so their order on the
 * command line does not matter. The first problem found ends the parsing.
 */
#include "CommandLine.h"

#include "samples/SamplePictures.h"
#include "steps/Lesson.h"
#include "ShownName.h"

#include <string_view>
#include <tuple>

namespace {

using Problem = UsageProblem;

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

// The value of an option given as "--name=value" or "--name value".
struct OptionValue {
    // False means the argument is some other option. True without a value means the option was the
    // last word, which the caller has to report.
    bool matched = false;
    std::optional<std::string> value;
};

// Moves i only for the two-word form, past the value, so that the caller's loop does not read the
// value again as an operand. The next word is taken whatever it looks like: "--format --json"
// gives the value "--json".
OptionValue TakeValue(std::string_view option, std::span<const std::string> arguments, std::size_t& i)
{
    const std::string& argument = arguments[i];
    if (argument == option) {
        if (i + 1 >= arguments.size()) return {true, std::nullopt};
        return {true, arguments[++i]};
    }
    // The '=' must follow the name directly, or a longer name would match: "--counter" begins with
    // "--count" but has 'e' in that place. "--count=" does match, with an empty value rather than
    // none.
    if (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0 &&
        argument[option.size()] == '=')
        return {true, argument.substr(option.size() + 1)};
    return {};
}

// OUT as given, or "-" where it names standard output another way: such an
// OUT is written as "-" is, straight to the descriptor with the figures on
// standard error, never replaced through a temporary file beside what the
// name leads to.
std::string OutputOperand(const std::string& operand)
{
    // The names are compared as text, so another spelling of the same path, such as
    // "/dev//stdout", stays an ordinary path.
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
        if (operand == name) return StandardStream;
    return operand;
}

// IN as given, or "-" where it names standard input another way: read as
// "-" is, the picture's kind known by its first bytes.
std::string InputOperand(const std::string& operand)
{
    for (const char* name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"})
        if (operand == name) return StandardStream;
    return operand;
}

// OUT's format: --format's, else OUT's extension's.
std::variant<Invocation, Problem> WithOutputFormat(Invocation invocation, std::optional<OutputFormat> format)
{
    const CommandEntry* command = invocation.command;
    // "-" has no extension to go by. Testing it first also gives it a message of its own instead
    // of the one about OUT's ending.
    if (!format && invocation.output == StandardStream)
        return Problem{"standard output (-) needs --format: " + FormatNamesList(), command};
    // With --format given, OUT's extension is not looked at, so OUT may have any name.
    if (!format) format = OutputFormatOfPath(invocation.output);
    if (!format)
        return Problem{"OUT must end in " + FormatNamesList(".") +
                           " (or --format must name one): " + ShownName(invocation.output),
                       command};
    invocation.format = *format;
    return invocation;
}

// A command that makes its own pictures: OUT alone.
std::variant<Invocation, Problem> ParseOutputOnly(Invocation invocation, std::vector<std::string> operands,
                                                  std::optional<OutputFormat> format)
{
    const CommandEntry* command = invocation.command;
    // Tested before the operands are counted, so that the message names the option that does not
    // fit rather than a missing OUT.
    if (invocation.outputDir) return Problem{std::string(command->name) + " takes no IN, so no --output-dir", command};
    if (operands.size() != 1)
        return Problem{operands.empty() ? "missing OUT" : std::string(command->name) + " takes OUT alone", command};
    invocation.output = OutputOperand(operands[0]);
    return WithOutputFormat(std::move(invocation), format);
}

// The largest column or row a picture can have: a side has at most 65535 pixels.
constexpr int MaxCoordinate = 65534;

// "-1" is a coordinate given below 0, not an option, where X and Y are read.
bool LooksLikeNegativeNumber(std::string_view argument)
{
    // "-5" and "-007" pass; "-" alone, "--5" and "-5a" do not, so "-5a" is still treated as an
    // option.
    return argument.size() > 1 && argument[0] == '-' &&
        argument.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// One rule for every number on the command line: ASCII digits, leading
// zeros allowed, a minus sign for a number below 0; read without overflow,
// so a number too large is known as such however many digits it has.
struct WholeNumber {
    // Each way of failing has its own kind so that callers can word it. NotWhole is the default,
    // so an empty result {} is a refusal.
    enum class Kind { Value, NotWhole, BelowZero, AboveMost };
    Kind kind = Kind::NotWhole;
    // Has a meaning only with Kind::Value; the other kinds leave it 0.
    std::int64_t value = 0;
};

// most * 10 + 9 must fit in 64 bits: value is at most most before each digit is added, and that is
// all that keeps the sum from overflowing.
WholeNumber ReadWholeNumber(const std::string& text, std::int64_t most)
{
    if (LooksLikeNegativeNumber(text)) {
        if (text.find_first_not_of('0', 1) == std::string::npos) return {WholeNumber::Kind::Value, 0}; // -0 is 0
        return {WholeNumber::Kind::BelowZero};
    }
    // Empty text needs its own test, since a search for a wrong character finds none in it. "+5",
    // " 5" and "1.5" are refused here too, and "99999x" is not whole rather than too large.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    std::int64_t value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        // Stops at the first digit that goes too far. With most 65534, "655350" runs 6, 65, 655,
        // 6553, 65535 and ends there, before its last digit.
        if (value > most) return {WholeNumber::Kind::AboveMost};
    }
    return {WholeNumber::Kind::Value, value};
}

// X or Y: a whole number from 0 to MaxCoordinate; otherwise the problem,
// naming the axis and what is wrong.
std::variant<int, std::string> Coordinate(const std::string& text, const char* axis, const char* line)
{
    // line is a singular noun such as "column"; the messages below add the s where they need it.
    const std::string name = axis;
    const WholeNumber number = ReadWholeNumber(text, MaxCoordinate);
    switch (number.kind) {
    // The value is at most MaxCoordinate here, so it fits an int.
    case WholeNumber::Kind::Value: return static_cast<int>(number.value);
    case WholeNumber::Kind::BelowZero:
        return name + " must be 0 or more (" + line + "s count from 0): " + ShownName(text);
    case WholeNumber::Kind::AboveMost:
        return name + " must be at most " + std::to_string(MaxCoordinate) + " (a picture has at most " +
            std::to_string(MaxCoordinate + 1) + " " + line + "s): " + ShownName(text);
    case WholeNumber::Kind::NotWhole: break;
    }
    return name + " must be a whole number, the " + line + " of a pixel from 0: '" + ShownName(text) + "'";
}

// The most pixels a picture has (PictureLimits.h), and so the most steps
// --count can ask for.
constexpr std::int64_t MostSteps = std::int64_t{1} << 27;

// --count's K: a whole number from 1 to MostSteps; otherwise the problem.
std::variant<std::int64_t, std::string> Count(const std::optional<std::string>& text)
{
    // There is no value when --count is the last word on the command line.
    if (!text) return std::string("--count needs a whole number from 1");
    const WholeNumber number = ReadWholeNumber(*text, MostSteps);
    // Handled apart from the other failures so that the message can give the limit, 134217728.
    if (number.kind == WholeNumber::Kind::AboveMost)
        return "--count must be at most " + std::to_string(MostSteps) + " (a picture has at most " +
            std::to_string(MostSteps) + " pixels): " + ShownName(*text);
    // Takes text that is not a whole number, a number below 0 and 0 itself together. 0 is read as
    // a Value, so it needs the second test.
    if (number.kind != WholeNumber::Kind::Value || number.value < 1)
        return "--count needs a whole number from 1: " + ShownName(*text);
    return number.value;
}

// NAME OUT: a picture the tool draws, and where it goes.
std::variant<Invocation, Problem> ParseNameAndOutput(Invocation invocation, std::vector<std::string> operands,
                                                     std::optional<OutputFormat> format)
{
    const CommandEntry* command = invocation.command;
    const std::string name = command->name;
    if (invocation.outputDir) return Problem{name + " takes no IN, so no --output-dir", command};
    // Must come before the lines below, which use operands[0] and operands[1] without asking.
    if (operands.size() != 2)
        return Problem{name + " takes NAME OUT: one of " + SampleNamesList() + ", and OUT", command};
    // The name is checked before OUT's format, so when both are wrong the unknown picture is the
    // one reported.
    if (!SampleNamed(operands[0]))
        return Problem{"unknown picture '" + ShownName(operands[0]) + "': use " + SampleNamesList(), command};
    invocation.arguments.sample = operands[0];
    invocation.output = OutputOperand(operands[1]);
    return WithOutputFormat(std::move(invocation), format);
}

// IN X Y, the first three operands: the picture and a pixel's column and row.
std::optional<std::string> TakePixelOperands(Invocation& invocation, const std::vector<std::string>& operands)
{
    // The caller must already have made sure of three operands. Both numbers are read before
    // anything is stored, so a bad Y leaves invocation as it was.
    const auto x = Coordinate(operands[1], "X", "column");
    if (const auto* problem = std::get_if<std::string>(&x)) return *problem;
    const auto y = Coordinate(operands[2], "Y", "row");
    if (const auto* problem = std::get_if<std::string>(&y)) return *problem;
    invocation.inputs = {InputOperand(operands[0])};
    invocation.arguments.x = std::get<int>(x);
    invocation.arguments.y = std::get<int>(y);
    // Empty means success; a string would be the problem.
    return std::nullopt;
}

// IN X Y: a picture and one of its pixels; nothing is written.
std::variant<Invocation, Problem> ParseInputAndPixel(Invocation invocation, std::vector<std::string> operands,
                                                     bool formatGiven)
{
    const CommandEntry* command = invocation.command;
    const std::string name = command->name;
    if (invocation.outputDir) return Problem{name + " writes no picture, so no --output-dir", command};
    if (formatGiven) return Problem{name + " writes no picture, so no --format", command};
    // TakePixelOperands relies on this count, as it indexes the operands directly.
    if (operands.size() != 3)
        return Problem{name + " takes IN X Y: a picture and the column and row of a pixel", command};
    if (auto problem = TakePixelOperands(invocation, operands)) return Problem{*problem, command};
    return invocation;
}

// A whole number from 1 of a lesson's options (a size, a delay).
std::optional<std::int64_t> PositiveNumber(const std::string& text)
{
    // 1000000 only keeps the result within an int. The narrower limits are the callers' to apply,
    // as FrameSize and --delay do.
    const WholeNumber number = ReadWholeNumber(text, 1000000);
    // Every kind of failure becomes nullopt, so callers can only say what they wanted, not what
    // was wrong.
    if (number.kind != WholeNumber::Kind::Value || number.value < 1) return std::nullopt;
    return number.value;
}

// "1024x768": a lesson's frame size, inside its limits.
std::variant<std::pair<int, int>, std::string> FrameSize(const std::string& text)
{
    const std::string limits = std::to_string(MinLessonWidth) + "x" + std::to_string(MinLessonHeight) + " to " +
        std::to_string(MaxLessonWidth) + "x" + std::to_string(MaxLessonHeight);
    // Splits at the first 'x', lower case only: "1024x768" gives 1024 and 768. "1024X768" has no
    // split, and "1x2x3" leaves "2x3" as the height, which is no whole number; both end in the
    // message about WIDTHxHEIGHT.
    const std::size_t by = text.find('x');
    const std::optional<std::int64_t> width =
        by == std::string::npos ? std::nullopt : PositiveNumber(text.substr(0, by));
    const std::optional<std::int64_t> height =
        by == std::string::npos ? std::nullopt : PositiveNumber(text.substr(by + 1));
    if (!width || !height) return "--size needs WIDTHxHEIGHT in pixels, such as 1024x768: '" + ShownName(text) + "'";
    // One side below its least is enough. As this comes before the test for too large, a size too
    // narrow and too tall is reported as too small.
    if (*width < MinLessonWidth || *height < MinLessonHeight)
        return "--size " + ShownName(text) + " is too small to hold the step view's grids: " + limits;
    if (*width > MaxLessonWidth || *height > MaxLessonHeight)
        return "--size " + ShownName(text) + " is larger than a lesson's frames may be: " + limits;
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

// IN X Y OUT.gif, or IN X Y with --output-dir DIR: a lesson's frames.
std::variant<Invocation, Problem> ParseLesson(Invocation invocation, std::vector<std::string> operands,
                                              bool formatGiven)
{
    const CommandEntry* command = invocation.command;
    if (formatGiven) return Problem{"lesson writes OUT.gif or PNG frames with --output-dir, so no --format", command};
    // The folder takes the place of OUT, so with --output-dir there is one operand fewer.
    const std::size_t wanted = invocation.outputDir ? 3 : 4;
    if (operands.size() != wanted)
        return Problem{invocation.outputDir ? "lesson --output-dir DIR takes IN X Y"
                                            : "lesson takes IN X Y OUT.gif, or IN X Y --output-dir DIR",
                       command};
    if (auto problem = TakePixelOperands(invocation, operands)) return Problem{*problem, command};
    if (invocation.outputDir) {
        // outputDir stays set as well, and output is not filled in on this path.
        invocation.arguments.lessonFolder = *invocation.outputDir;
        return invocation;
    }
    // Used as typed, not passed through OutputOperand: "-" and "/dev/stdout" have no extension and
    // are refused below, so a lesson's GIF needs a named file.
    const std::string& out = operands[3];
    // The last dot of the whole path counts, so "a.b/out" gives "b/out", which matches neither
    // ending below.
    const std::size_t dot = out.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : out.substr(dot + 1);
    // Lowers ASCII letters only, whatever the locale, so "OUT.GIF" is accepted.
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "pdf")
        return Problem{"halftone-cli writes no PDF: the window's 檔案 → 匯出逐步… writes the handout; use OUT.gif "
                       "or --output-dir DIR",
                       command};
    if (extension != "gif")
        return Problem{"OUT must end in .gif (or use --output-dir DIR for PNG frames): " + ShownName(out), command};
    invocation.output = out;
    invocation.arguments.lessonOut = out;
    return invocation;
}

// S [OUT]: a source value, and the picture to write if any; or --all and
// nothing else.
std::variant<Invocation, Problem> ParseSourceValue(Invocation invocation, std::vector<std::string> operands,
                                                   std::optional<OutputFormat> format)
{
    const CommandEntry* command = invocation.command;
    const std::string name = command->name;
    if (invocation.outputDir) return Problem{name + " takes no IN, so no --output-dir", command};
    // --all stands alone: with it, both an operand and --format are refused, since no picture is
    // written.
    if (invocation.arguments.allSources) {
        if (!operands.empty()) return Problem{name + " --all takes no S or OUT: it prints its figures", command};
        if (format) return Problem{name + " --all writes no picture, so no --format", command};
        invocation.arguments.drawsPicture = false;
        return invocation;
    }
    if (operands.empty() || operands.size() > 2) return Problem{name + " takes S [OUT], or --all", command};
    // Borrows Coordinate to read the number but drops its message, because that one speaks of the
    // limit 65534 and S ends at 255.
    const auto parsed = Coordinate(operands[0], "S", "source value");
    const int* source = std::get_if<int>(&parsed);
    // source is null when parsed holds a message, so that test has to come first. "300" is a
    // number to Coordinate and is caught by the second test.
    if (!source || *source > 255)
        return Problem{"S must be a whole number from 0 to 255: " + ShownName(operands[0]), command};
    invocation.arguments.source = *source;
    // S without OUT only gives figures. A --format would then have nothing to act on, so it is
    // refused rather than ignored.
    if (operands.size() == 1) {
        if (format) return Problem{"--format needs OUT: " + name + " S writes no picture", command};
        invocation.arguments.drawsPicture = false;
        return invocation;
    }
    invocation.output = OutputOperand(operands[1]);
    return WithOutputFormat(std::move(invocation), format);
}

// "steps", or "a, b or c": the commands whose rows say they take an option.
std::string CommandsTaking(bool CommandEntry::*takes)
{
    // The option is chosen by a pointer to its member, so the list follows the command entries and
    // needs no change when one is added.
    std::vector<std::string_view> names;
    for (const CommandEntry& entry : Commands())
        if (entry.*takes) names.push_back(entry.name);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first, and the last one gets " or ": two
        // names never see a comma.
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += names[i];
    }
    return list;
}

// Options and operands after the command's name.
std::variant<Invocation, Problem> ParseCommandArguments(const CommandEntry& command,
                                                        std::span<const std::string> arguments)
{
    Invocation invocation;
    // Only a pointer is kept, here and in each Problem below, so the command entry must outlive
    // what this function returns.
    invocation.command = &command;
    std::optional<std::string> formatName;
    std::vector<std::string> operands;
    // countGiven is kept because the count alone does not tell a typed value from a default, and
    // lessons need to know.
    bool optionsEnded = false, countGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // X, Y and S below 0 are numbers out of range, not options.
        const bool takesNumbers = command.operands == Operands::InPixel || command.operands == Operands::Source ||
            command.operands == Operands::Lesson;
        // "-" alone is too short to be an option and becomes an operand, the standard stream. "-5"
        // is an operand where numbers are read, but an unknown option for the other commands.
        const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument[0] == '-' &&
            !(takesNumbers && LooksLikeNegativeNumber(argument));
        if (!looksLikeOption) {
            operands.push_back(argument);
            continue;
        }
        // Only the first "--" is dropped. A second one is an operand, because optionsEnded then
        // keeps it from getting here.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Ends the walk at once, so mistakes after --help go unreported, while one before it has
        // already been returned.
        if (IsHelp(argument)) {
            invocation.action = Invocation::Action::Help;
            return invocation;
        }
        if (argument == "--json") {
            if (!command.printsCounts)
                return Problem{"--json is for the commands that print counts, not " + std::string(command.name),
                               &command};
            invocation.json = true;
            continue;
        }
        // For the other commands "--all" falls through to the unknown option message at the end of
        // the loop.
        if (argument == "--all" && command.operands == Operands::Source) {
            invocation.arguments.allSources = true;
            continue;
        }
        // The name is only stored here and looked up after the loop, so with several --format the
        // last one counts and the earlier ones are not checked.
        if (const OptionValue format = TakeValue("--format", arguments, i); format.matched) {
            if (!format.value) return Problem{"--format needs a value: " + FormatNamesList(), &command};
            formatName = format.value;
            continue;
        }
        if (const OptionValue count = TakeValue("--count", arguments, i); count.matched) {
            // Tested after the match, so that a command without --count gets a message naming the
            // commands that have it, not "unknown option".
            if (!command.takesCount)
                return Problem{"--count is for " + CommandsTaking(&CommandEntry::takesCount) + ", not " +
                                   std::string(command.name),
                               &command};
            // Read at once, unlike --format's name: a bad K is reported even if a good --count
            // follows.
            const auto k = Count(count.value);
            if (const auto* problem = std::get_if<std::string>(&k)) return Problem{*problem, &command};
            invocation.arguments.count = std::get<std::int64_t>(k);
            countGiven = true;
            continue;
        }
        // --to, --size and --delay are known to lessons alone; elsewhere they end as unknown
        // options.
        if (command.operands == Operands::Lesson) {
            if (const OptionValue to = TakeValue("--to", arguments, i); to.matched) {
                // An optional without a value equals no string, so a missing value passes both
                // comparisons and reaches the message, which then leaves out the "not" part.
                if (to.value == "next-wrap")
                    invocation.arguments.lessonEnd = static_cast<int>(LessonEnd::NextWrap);
                else if (to.value == "next-divergence")
                    invocation.arguments.lessonEnd = static_cast<int>(LessonEnd::NextDivergence);
                else
                    return Problem{"--to takes next-wrap or next-divergence" +
                                       (to.value ? ", not '" + ShownName(*to.value) + "'" : std::string()),
                                   &command};
                continue;
            }
            if (const OptionValue size = TakeValue("--size", arguments, i); size.matched) {
                // A missing value becomes empty text, which FrameSize refuses with its usual
                // message.
                const auto parsed = FrameSize(size.value.value_or(""));
                if (const auto* problem = std::get_if<std::string>(&parsed)) return Problem{*problem, &command};
                std::tie(invocation.arguments.width, invocation.arguments.height) =
                    std::get<std::pair<int, int>>(parsed);
                continue;
            }
            if (const OptionValue delay = TakeValue("--delay", arguments, i); delay.matched) {
                const std::optional<std::int64_t> ms = delay.value ? PositiveNumber(*delay.value) : std::nullopt;
                // Both ends are allowed. ms must be tested for a value before it is read.
                if (!ms || *ms < 20 || *ms > 60000)
                    return Problem{"--delay needs a whole number of milliseconds from 20 to 60000" +
                                       (delay.value ? ": " + ShownName(*delay.value) : std::string()),
                                   &command};
                invocation.arguments.delayMs = static_cast<int>(*ms);
                continue;
            }
        }
        // Accepted here for every command; those that cannot use it refuse it in their own parser,
        // where the message can say why.
        if (const OptionValue folder = TakeValue("--output-dir", arguments, i); folder.matched) {
            if (!folder.value || folder.value->empty()) return Problem{"--output-dir needs a folder", &command};
            invocation.outputDir = folder.value;
            continue;
        }
        return Problem{"unknown option '" + ShownName(argument) + "'", &command};
    }

    std::optional<OutputFormat> format;
    // formatName is looked up before any operand is judged, so an unknown format is reported ahead
    // of missing or surplus files.
    if (formatName) {
        format = OutputFormatNamed(*formatName);
        if (!format)
            return Problem{"unknown format '" + ShownName(*formatName) + "': use " + FormatNamesList(), &command};
    }

    if (command.operands == Operands::OutOnly) return ParseOutputOnly(invocation, std::move(operands), format);
    if (command.operands == Operands::InPixel)
        return ParseInputAndPixel(invocation, std::move(operands), format.has_value());
    if (command.operands == Operands::NameOut) return ParseNameAndOutput(invocation, std::move(operands), format);
    if (command.operands == Operands::Source) return ParseSourceValue(invocation, std::move(operands), format);
    if (command.operands == Operands::Lesson) {
        // A lessonEnd other than 0 counts as --to having been given. Waiting until after the loop
        // catches the pair in either order.
        if (countGiven && invocation.arguments.lessonEnd != 0)
            return Problem{"--count and --to cannot go together: a lesson runs K steps or to the next one", &command};
        // Without --count a lesson runs 10 steps, in place of whatever count the Invocation
        // started with.
        if (!countGiven) invocation.arguments.count = 10;
        // Count allows up to MostSteps; a lesson's limit is applied on top of that.
        if (invocation.arguments.count > MaxLessonFrames)
            return Problem{"--count for a lesson is at most " + std::to_string(MaxLessonFrames) + ": " +
                               std::to_string(invocation.arguments.count),
                           &command};
        return ParseLesson(invocation, std::move(operands), format.has_value());
    }
    // From here on the command takes IN OUT, or one or more INs with a folder, as the other kinds
    // of operands have returned above.
    if (invocation.outputDir) {
        if (operands.empty()) return Problem{"missing IN: --output-dir takes one or more pictures", &command};
        for (auto& operand : operands)
            if ((operand = InputOperand(operand)) == StandardStream)
                return Problem{"standard input (-) cannot be one of several pictures of --output-dir", &command};
        invocation.inputs = std::move(operands);
        // There is no OUT whose extension could tell the format, so PNG is used unless --format
        // names another.
        invocation.format = format.value_or(OutputFormat::Png);
        return invocation;
    }

    if (operands.size() < 2) return Problem{operands.empty() ? "missing IN and OUT" : "missing OUT", &command};
    if (operands.size() > 2)
        return Problem{"too many files: one IN and one OUT, or --output-dir DIR for several", &command};
    invocation.inputs = {InputOperand(operands[0])};
    invocation.output = OutputOperand(operands[1]);
    return WithOutputFormat(std::move(invocation), format);
}

} // namespace

// Joins the names as CommandsTaking does, in the order SamplePictures gives them, for use inside
// the messages above.
std::string SampleNamesList()
{
    std::string list;
    const auto samples = SamplePictures();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0) list += i + 1 == samples.size() ? " or " : ", ";
        list += samples[i].name;
    }
    return list;
}

std::string FormatNamesList(std::string_view prefix)
{
    std::string list;
    const auto formats = OutputFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) list += i + 1 == formats.size() ? " or " : ", ";
        // The prefix goes before each name, not once before the list: with "." two names a and b
        // read ".a or .b".
        list.append(prefix).append(formats[i].name);
    }
    return list;
}

// arguments must start with the command, without the program's own name.
std::variant<Invocation, UsageProblem> ParseCommandLine(std::span<const std::string> arguments)
{
    // No command is known yet, so this Problem carries none; the same holds for the unknown names
    // below.
    if (arguments.empty()) return Problem{"missing command"};
    const std::string& first = arguments[0];
    Invocation invocation;
    if (IsHelp(first) || first == "help") {
        invocation.action = Invocation::Action::Help;
        // "help NAME" and "--help NAME" ask for one command's help, and an unknown NAME is a
        // problem. Words after NAME are not looked at.
        if (arguments.size() > 1) {
            invocation.command = CommandNamed(arguments[1]);
            if (!invocation.command) return Problem{"unknown command '" + ShownName(arguments[1]) + "'"};
        }
        return invocation;
    }
    // Counts only as the first word, and what follows it is ignored. After a command's name it is
    // an unknown option.
    if (first == "--version") {
        invocation.action = Invocation::Action::Version;
        return invocation;
    }
    const CommandEntry* command = CommandNamed(first);
    if (!command) return Problem{"unknown command '" + ShownName(first) + "'"};
    // The command's name is left out, so the walk starts at its first option or operand.
    return ParseCommandArguments(*command, arguments.subspan(1));
}
