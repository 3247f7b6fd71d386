// The pieces of halftone-cli's texts, each against values worked out by
// hand: how a file's name is shown, how text becomes a JSON string whatever
// its bytes, what a failure is called, and how X, Y and OUT are read.
#include "tools/CommandLine.h"
#include "tools/FailureExplanation.h"
#include "tools/JsonString.h"
#include "tools/Report.h"
#include "tools/ShownName.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

namespace {

// A row for the ShownNames and JsonStrings suites. The name becomes the suffix of the test's name,
// so it must be unique within its suite and use only letters, digits and underscores. The texts
// are std::string because some rows hold a NUL byte.
struct TextCase {
    const char* name;
    std::string given, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing test would print the bytes of the struct instead of the row's
// name.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownNames : public testing::TestWithParam<TextCase> { };

TEST_P(ShownNames, EscapeControlCharactersOnly)
{
    EXPECT_EQ(ShownName(GetParam().given), GetParam().expected);
}

// Rows with an explicit length count their bytes: ESC, [, 3, 1, m and DEL make 6, and without the
// 3 the Nul row would stop after "a". The C1 literal is split because \x9Bb would take the b as
// another hex digit. C2 9B is U+009B, a control character, so both its bytes are escaped, while C2
// A0, U+00A0, lies just past that range and stays. A backslash is not doubled, so a typed \n and a
// real newline look the same.
INSTANTIATE_TEST_SUITE_P(Names, ShownNames,
                         testing::Values(TextCase{"Plain", "photos/chart.bmp", "photos/chart.bmp"},
                                         TextCase{"Newline", "a\nb.bmp", "a\\nb.bmp"},
                                         TextCase{"ReturnAndTab", "a\rb\tc", "a\\rb\\tc"},
                                         TextCase{"EscapeAndDelete", std::string("\x1B[31m\x7F", 6), "\\x1B[31m\\x7F"},
                                         TextCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                                         TextCase{"C1Control",
                                                  "a\xC2\x9B"
                                                  "b",
                                                  "a\\xC2\\x9Bb"},
                                         TextCase{"Utf8StaysAsItIs", "圖\xC2\xA0.bmp", "圖\xC2\xA0.bmp"},
                                         TextCase{"BytesThatAreNotUtf8StayAsTheyAre", "caf\xE9", "caf\xE9"},
                                         TextCase{"BackslashStaysAsItIs", "a\\n", "a\\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

class JsonStrings : public testing::TestWithParam<TextCase> { };

TEST_P(JsonStrings, AreValidJsonWhateverTheBytes)
{
    EXPECT_EQ(JsonString(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStrings,
    testing::Values(TextCase{"Plain", "chart.bmp", "\"chart.bmp\""},
                    TextCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                    TextCase{"ControlCharacters", std::string("a\n\x01\x1F", 4), "\"a\\u000a\\u0001\\u001f\""},
                    TextCase{"Utf8AsItIs", "圖🙂", "\"圖🙂\""},
                    TextCase{"Latin1Byte", "caf\xE9", "\"caf\\udce9\""},
                    TextCase{"LoneContinuationByte", "\x80", "\"\\udc80\""},
                    TextCase{"CutSequence", "\xE5\x9C", "\"\\udce5\\udc9c\""},
                    TextCase{"OverlongSlash", "\xC0\xAF", "\"\\udcc0\\udcaf\""},
                    TextCase{"EncodedSurrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
                    TextCase{"AboveUnicode", "\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
                    TextCase{"Byte0xFF", "\xFF", "\"\\udcff\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A row whose function must throw, paired with the text the command line shows for that exception.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailureMessages : public testing::TestWithParam<FailureCase> { };

TEST_P(FailureMessages, SayWhatRanOut)
{
    // Stays in place if the row's function returns without throwing, so the comparison then fails
    // instead of passing unnoticed.
    std::string message = "(none)";
    try {
        GetParam().fail();
    } catch (...) {
        // It takes no argument and works from the exception being handled, so it has to be called
        // inside the catch block.
        message = CliMessageOfCurrentFailure();
    }
    EXPECT_EQ(message, GetParam().message);
}

// Three different exception types share one message, among them the error code std::thread reports
// when it cannot start a thread. The picture of 11586 x 11586 is within the limit for a side, but
// its 134235396 pixels exceed 134217728; 11585 x 11585, with 134212225, would still fit.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureMessages,
    testing::Values(
        FailureCase{"BitmapWithoutMemory", [] { throw EOutOfResources("Out of system resources"); }, "Out of memory"},
        FailureCase{"NoMemory", [] { throw std::bad_alloc(); }, "Out of memory"},
        FailureCase{"ThreadWithoutRoomForItsStack",
                    [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
                    "Out of memory"},
        FailureCase{"BmpAboveTheLimit", [] { throw EPictureTooLarge("Bitmap image is not valid", 11586, 11586); },
                    "Bitmap image is not valid: Picture is too large: 11586 x 11586 pixels (at most 65535 on a side "
                    "and 134217728 in all)"},
        FailureCase{"OtherFailuresAsTheyAre", [] { throw EReadError("Stream read error"); }, "Stream read error"}),
    [](const auto& info) { return std::string(info.param.name); });

// The invocation's pixel, or the usage problem.
std::string PixelOf(std::vector<std::string> arguments)
{
    // Callers give only what follows the input's name, so options such as -- can stand before X
    // and Y.
    arguments.insert(arguments.begin(), {"inspect", "in.bmp"});
    const auto parsed = ParseCommandLine(arguments);
    if (const auto* problem = std::get_if<UsageProblem>(&parsed)) return problem->text;
    const Invocation& invocation = std::get<Invocation>(parsed);
    return std::to_string(invocation.arguments.x) + "," + std::to_string(invocation.arguments.y);
}

// The largest coordinate is 65534 because 65535 columns are counted from 0. In {"-00", "-1"} the
// complaint is about Y, which shows that -00 was accepted as 0 for X. Numbers out of range are
// shown bare, other text in quotes, which makes the empty argument visible as ''.
TEST(Coordinates, AreWholeNumbersFromZeroToTheLargestSide)
{
    EXPECT_EQ(PixelOf({"0", "0"}), "0,0");
    EXPECT_EQ(PixelOf({"0000000000", "007"}), "0,7");
    EXPECT_EQ(PixelOf({"65534", "65534"}), "65534,65534");
    EXPECT_EQ(PixelOf({"--", "3", "4"}), "3,4");
    EXPECT_EQ(PixelOf({"65535", "0"}), "X must be at most 65534 (a picture has at most 65535 columns): 65535");
    EXPECT_EQ(PixelOf({"-00", "-1"}), "Y must be 0 or more (rows count from 0): -1");
    EXPECT_EQ(PixelOf({"0", "-000"}), "0,0");
    EXPECT_EQ(PixelOf({"+1", "0"}), "X must be a whole number, the column of a pixel from 0: '+1'");
    EXPECT_EQ(PixelOf({"", "0"}), "X must be a whole number, the column of a pixel from 0: ''");
    EXPECT_EQ(PixelOf({"0", "1\n"}), "Y must be a whole number, the row of a pixel from 0: '1\\n'");
    // An option that is not a number stays an option.
    EXPECT_EQ(PixelOf({"-x", "0", "0"}), "unknown option '-x'");
}

// Takes the whole argument list, command included. The fixed text for a successful parse matches
// no expected problem, so a wrongly accepted line fails its test.
std::string ProblemOf(const std::vector<std::string>& arguments)
{
    const auto parsed = ParseCommandLine(arguments);
    const auto* problem = std::get_if<UsageProblem>(&parsed);
    return problem ? problem->text : "(no problem)";
}

// steps' K, or the usage problem.
std::string CountOf(const std::string& k)
{
    // Everything except K is fixed and valid, so the result depends on K alone.
    const auto parsed = ParseCommandLine(std::vector<std::string>{"steps", "in.bmp", "0", "0", "--count", k});
    if (const auto* problem = std::get_if<UsageProblem>(&parsed)) return problem->text;
    return std::to_string(std::get<Invocation>(parsed).arguments.count);
}

// spectrum's S, or the usage problem.
std::string SourceOf(const std::string& s)
{
    const auto parsed = ParseCommandLine(std::vector<std::string>{"spectrum", s});
    if (const auto* problem = std::get_if<UsageProblem>(&parsed)) return problem->text;
    return std::to_string(std::get<Invocation>(parsed).arguments.source);
}

// X and Y above are read by the same rule: leading zeros are the number's,
// a minus sign makes it too small, however many digits make it too large.
TEST(Numbers, CountAndSourceFollowTheRuleOfXAndY)
{
    // Both prefixes end in a space and the argument follows without quotes, so an empty K leaves
    // just the prefix. The 31-digit row equals the maximum once its zeros are dropped, so the
    // number of digits cannot decide. Twenty nines exceed even an unsigned 64-bit integer, so that
    // row catches a value that wraps round.
    const std::string countWords = "--count needs a whole number from 1: ";
    const std::string tooMany = "--count must be at most 134217728 (a picture has at most 134217728 pixels): ";
    const std::vector<std::pair<std::string, std::string>> counts{
        {"1", "1"},
        {"0005", "5"},
        {"134217728", "134217728"},
        {"0000000000000000000000134217728", "134217728"},
        {"134217729", tooMany + "134217729"},
        {"99999999999999999999", tooMany + "99999999999999999999"},
        {"0", countWords + "0"},
        {"-000", countWords + "-000"},
        {"-1", countWords + "-1"},
        {"+1", countWords + "+1"},
        {"", countWords},
        {"1\n2", countWords + "1\\n2"},
    };
    for (const auto& [given, expected] : counts) EXPECT_EQ(CountOf(given), expected) << given;

    // One wording covers too small, too large and not a number. Unlike K, S may be 0, so -0 is
    // accepted here while -000 is refused for the count.
    const std::string sourceWords = "S must be a whole number from 0 to 255: ";
    const std::vector<std::pair<std::string, std::string>> sources{
        {"0", "0"},
        {"007", "7"},
        {"255", "255"},
        {"-0", "0"},
        {"256", sourceWords + "256"},
        {"99999999999999999999", sourceWords + "99999999999999999999"},
        {"-1", sourceWords + "-1"},
        {"2\x1B[31m", sourceWords + "2\\x1B[31m"},
    };
    for (const auto& [given, expected] : sources) EXPECT_EQ(SourceOf(given), expected) << given;
}

// Each row puts a control character into a different kind of argument and expects it escaped as
// ShownName does. A raw newline would split the message over two lines, and ESC [31m would change
// the terminal's colour.
TEST(UsageProblems, ShowWhatWasTypedOnOneLine)
{
    EXPECT_EQ(ProblemOf({"flip\nflop"}), "unknown command 'flip\\nflop'");
    EXPECT_EQ(ProblemOf({"help", "a\tb"}), "unknown command 'a\\tb'");
    EXPECT_EQ(ProblemOf({"matrix", "--x\n", "a.bmp", "b.bmp"}), "unknown option '--x\\n'");
    EXPECT_EQ(ProblemOf({"matrix", "--format", "p\rng", "a.bmp", "b.bmp"}),
              "unknown format 'p\\rng': use bmp, png, pbm, pgm or ppm");
    EXPECT_EQ(ProblemOf({"matrix", "a.bmp", "b\n.gif"}),
              "OUT must end in .bmp, .png, .pbm, .pgm or .ppm (or --format must name one): b\\n.gif");
    EXPECT_EQ(ProblemOf({"sample", "foo\nbar\x1B[31m", "o.bmp"}),
              "unknown picture 'foo\\nbar\\x1B[31m': use chart, light-field, grey-ramp, red-ramp or bands");
    EXPECT_EQ(ProblemOf({"steps", "in.bmp", "0", "0", "--count", "1\n2"}),
              "--count needs a whole number from 1: 1\\n2");
    EXPECT_EQ(ProblemOf({"spectrum", "1\r"}), "S must be a whole number from 0 to 255: 1\\r");
}

// A command that reads no file names none in its failure.
TEST(FailureLines, NameTheFileWhenThereIsOne)
{
    // The full stop and the newline are added here, so the message is passed without them. An
    // empty name also drops its colon.
    EXPECT_EQ(FailureLine("", "Out of memory"), "halftone-cli: Out of memory.\n");
    EXPECT_EQ(FailureLine("a\nb.bmp", "Out of memory"), "halftone-cli: a\\nb.bmp: Out of memory.\n");
}

TEST(InputNames, NamesOfStandardInputAreReadAsDash)
{
    for (const char* name : {"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
        const auto parsed = ParseCommandLine(std::vector<std::string>{"matrix", name, "out.pbm"});
        // An assertion that ends the test, because std::get on the next line would throw if the
        // parse had given a UsageProblem.
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << name;
        EXPECT_EQ(std::get<Invocation>(parsed).inputs, std::vector<std::string>{"-"}) << name;
    }
    // The second picture is typed as /dev/stdin, so the rule against standard input among several
    // pictures holds for its other names too.
    EXPECT_EQ(ProblemOf({"matrix", "--output-dir", "o", "a.bmp", "/dev/stdin"}),
              "standard input (-) cannot be one of several pictures of --output-dir");
}

TEST(OutputNames, NamesOfStandardOutputAreWrittenAsDash)
{
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        // The format is given because these names have no ending to tell it from.
        const auto parsed = ParseCommandLine(std::vector<std::string>{"matrix", "in.bmp", name, "--format", "pbm"});
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << name;
        EXPECT_EQ(std::get<Invocation>(parsed).output, "-") << name;
    }
    // Near misses that must stay as typed: another stream, a file called - in the current
    // directory, and a path that merely begins with /dev/stdout. The whole name has to match, not
    // a part of it.
    for (const char* name : {"/dev/stderr", "/dev/fd/2", "./-", "/dev/stdout/x"}) {
        const auto parsed = ParseCommandLine(std::vector<std::string>{"matrix", "in.bmp", name, "--format", "pbm"});
        ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << name;
        EXPECT_EQ(std::get<Invocation>(parsed).output, name);
    }
}

} // namespace
