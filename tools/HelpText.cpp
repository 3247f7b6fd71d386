/*
 * Builds the texts for --help and --version and returns them as strings. The general help and a
 * command's own help share the usage and options builders; a null command pointer asks the options
 * builder for the whole tool's list. Commands, samples and output formats come from their tables,
 * so a new entry there shows up here, while the option wording is written out by hand and has to
 * be kept in step with what the options do.
 */
#include "HelpText.h"

#include "Report.h"

#include "formats/OutputFormats.h"
#include "samples/SamplePictures.h"

#include <sstream>
#include <string_view>

#ifndef HALFTONE_VERSION
#error "HALFTONE_VERSION: the build gives the project's version"
#endif

namespace {

// Columns a line may fill, indent included; the lines broken by hand below are not checked against
// it.
constexpr std::size_t TextWidth = 78;

// text broken into lines of at most TextWidth, each after indent.
std::string Wrapped(std::string_view text, std::size_t indent)
{
    // Reading word by word folds each run of blanks and line breaks into one space, so breaks in
    // the text are lost; blank text gives an empty string.
    std::istringstream words{std::string(text)};
    std::string out, line, word;
    while (words >> word) {
        // The 1 is the space before word. With indent 15 and 59 characters in line, a word of 3
        // makes 78 and still fits; one of 4 starts a new line. A word too long for a line stands
        // alone and runs over, as an empty line is not flushed.
        if (!line.empty() && indent + line.size() + 1 + word.size() > TextWidth) {
            out.append(indent, ' ').append(line).append("\n");
            line.clear();
        }
        line.append(line.empty() ? "" : " ").append(word);
    }
    if (!line.empty()) out.append(indent, ' ').append(line).append("\n");
    return out;
}

// A text already at width or beyond comes back unchanged, with no blank after it, so a column must
// be wider than its longest name.
std::string Padded(std::string text, std::size_t width)
{
    // The test also keeps the unsigned subtraction from wrapping round.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Each form but the last returns at once, so an Operands value not tested here gets the IN OUT
// usage. takesCount matters to the InPixel form alone. A second line starts with seven blanks, the
// length of "usage: ", to stand under the first.
std::string UsageLines(const std::string& command, Operands operands = Operands::InOut, bool takesCount = false)
{
    const std::string name = std::string(ProgramName) + " " + command;
    if (operands == Operands::OutOnly) return "usage: " + name + " [OPTIONS] OUT\n";
    if (operands == Operands::NameOut) return "usage: " + name + " [OPTIONS] NAME OUT\n";
    if (operands == Operands::InPixel)
        return "usage: " + name + " [--json]" + (takesCount ? " [--count K]" : "") + " IN X Y\n";
    if (operands == Operands::Lesson)
        return "usage: " + name +
            " [--json] [--count K | --to next-wrap|next-divergence] [--size WxH] [--delay MS] IN X Y OUT.gif\n       " +
            name + " [OPTIONS] --output-dir DIR IN X Y\n";
    if (operands == Operands::Source)
        return "usage: " + name + " [--json] [--format FORMAT] S [OUT]\n       " + name + " --all [--json]\n";
    return "usage: " + name + " [OPTIONS] IN OUT\n       " + name + " [OPTIONS] --output-dir DIR IN...\n";
}

// The pictures sample draws, each with a line about it.
std::string SamplesText()
{
    std::string text = "Pictures (NAME):\n";
    for (const SamplePicture& sample : SamplePictures()) {
        std::string lines = Wrapped(sample.about, 15);
        // The first line's indent makes way for the name: 2 blanks and 13 columns are the same 15,
        // so the description keeps its column on each line.
        lines.replace(0, 15, "  " + Padded(sample.name, 13));
        text += lines;
    }
    return text;
}

// With a null command the options of all commands are listed, and notes such as (lesson) say where
// one applies; for a single command these notes are left out. The tests ask for null first, which
// also keeps a null pointer from being read.
std::string OptionsText(const CommandEntry* command)
{
    std::string text = "Options:\n";
    const bool writes = !command || (command->operands != Operands::InPixel && command->operands != Operands::Lesson);
    if (writes)
        text += "  --format FORMAT   write FORMAT (" + FormatNamesList() +
            ") whatever OUT's\n"
            "                    extension; needed when OUT is - (standard output)\n";
    if (!command || command->operands == Operands::InOut)
        text += "  --output-dir DIR  write each IN to DIR under its own name with the format's\n"
                "                    extension (png unless --format says otherwise), on all\n"
                "                    processors; two INs that would share a name, and an OUT\n"
                "                    that would replace an IN, are refused\n";
    if (!command || command->operands == Operands::Source)
        text += "  --all             every source value's low-frequency shares" +
            std::string(command ? "" : " (spectrum)") + "\n";
    if (!command || command->printsCounts) {
        // Left without a line break, as the batch note may carry the sentence on; the append after
        // that note ends the line in either case.
        text += command ? (command->takesCount ? "  --json            print the figures as one JSON object a line"
                                               : "  --json            print the figures as one JSON object")
                        : "  --json            print the figures as one JSON object (compare, tone-response,\n"
                          "                    wraps, inspect, spectrum; steps: one a line)";
        if (!command || command->operands == Operands::InOut)
            text += command ? "; in a batch, each byte\n                    of a file's name that is not UTF-8 as "
                              "\\uDCXX (XX the byte)"
                            : ";\n                    in a batch, each byte of a file's name that is not UTF-8\n"
                              "                    as \\uDCXX (XX the byte)";
        text += "\n";
    }
    if (!command || command->takesCount)
        text += command && command->operands == Operands::Lesson
            ? "  --count K         K frames, 10 unless given, at most 1000\n"
            : "  --count K         print K steps, 1 unless given" + std::string(command ? "" : " (steps)") + "\n";
    // A lesson's --output-dir holds frames, unlike the batch option of that name above, so it is
    // described only in the lesson's own help.
    if (!command || command->operands == Operands::Lesson)
        text += "  --to WHERE        next-wrap or next-divergence: frames up to that step" +
            std::string(command ? "" : " (lesson)") +
            "\n"
            "  --size WxH        the frames' size, 1024x768 unless given\n"
            "  --delay MS        each frame's time in the animation, 500 unless given\n" +
            (command ? "  --output-dir DIR  PNG frames frame-0001.png... in DIR instead of OUT.gif\n" : "");
    text += "  -h, --help        show this help\n";
    return text;
}

std::string FilesText()
{
    std::string text = "IN: .bmp, .ico, .wmf and .emf files load as the window loads them; .png,\n"
                       ".jpg and .jpeg files are decoded to 24 bits per pixel (transparency over\n"
                       "white, the EXIF orientation applied). - (or /dev/stdin) reads standard\n"
                       "input, the kind known by its first bytes. OUT: - (or /dev/stdout) writes\n"
                       "standard output.\n\n";
    text += "Output formats, by --format or OUT's extension (letter case ignored):\n";
    for (const auto& entry : OutputFormats()) {
        std::string forms = Wrapped(std::string("a picture: ") + entry.colorForm, 7);
        // As with the samples, 2 blanks and a name padded to 5 replace the indent of 7; the
        // halftone line below keeps its blanks.
        forms.replace(0, 7, "  " + Padded(entry.name, 5));
        text.append(forms).append(Wrapped(std::string("a halftone: ") + entry.blackWhiteForm, 7));
    }
    return text;
}

} // namespace

std::string ProgramHelp()
{
    std::string text = std::string(ProgramName) +
        ": the command-line companion of halftone. It loads IN, runs one of the\n"
        "window's commands on it and writes OUT.\n\n";
    // The default operands give the IN OUT usage; commands with other operands show theirs in
    // their own help.
    text += UsageLines("COMMAND");
    text += "       " + std::string(ProgramName) + " COMMAND --help\n       " + ProgramName +
        " --help | --version\n\nCommands:\n";
    for (const auto& command : Commands())
        text.append("  ").append(Padded(command.name, 15)).append(command.summary).append("\n");
    text.append("\n").append(OptionsText(nullptr)).append("\n").append(FilesText());
    text += "\nWithout a bitmap in IN (an empty .bmp) the halftone commands print the notice\n"
            "on standard error and exit 1, writing nothing.\n"
            "\nExit status: 0 done; 1 failure, reported as \"" +
        std::string(ProgramName) +
        ": FILE: message\"\nwith the message as the window's error box shows it; 2 usage error.\n";
    return text;
}

std::string CommandHelp(const CommandEntry& command)
{
    std::string text =
        UsageLines(command.name, command.operands, command.takesCount) + "\n" + Wrapped(command.description, 0) + "\n";
    // Only a command that takes a NAME needs the list of names.
    if (command.operands == Operands::NameOut) text += SamplesText() + "\n";
    return text + OptionsText(&command);
}

std::string VersionLine()
{
    // The build must define HALFTONE_VERSION as quoted text, since a bare number such as 1.2 could
    // not be joined to a string.
    return std::string(ProgramName) + " " + HALFTONE_VERSION + "\n";
}
