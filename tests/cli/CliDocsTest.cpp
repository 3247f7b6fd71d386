// The lists of commands and output formats that the manual page, the README
// and docs/command-line.md spell out by hand, checked against the tables that
// halftone-cli parses and prints its help from.
#include "tools/CommandTable.h"

#include "formats/OutputFormats.h"
#include "samples/SamplePictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <set>
#include <sstream>
#include <string>

namespace {

using Names = std::set<std::string>;

std::string ReadSource(const std::string& path)
{
    std::ifstream in(std::string(HALFTONE_SOURCE) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Names CommandNames()
{
    Names names;
    for (const auto& command : Commands()) names.insert(command.name);
    return names;
}

Names SampleNames()
{
    Names names;
    for (const auto& sample : SamplePictures()) names.insert(sample.name);
    return names;
}

Names FormatNames()
{
    Names names;
    for (const auto& format : OutputFormats()) names.insert(format.name);
    return names;
}

// The text from the line that starts with heading to the next line that
// starts with nextHeading.
std::string Section(const std::string& text, const std::string& heading, const std::string& nextHeading)
{
    const auto start = text.find("\n" + heading);
    EXPECT_NE(start, std::string::npos) << heading;
    if (start == std::string::npos) return {};
    const auto end = text.find("\n" + nextHeading, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The lines of text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first word after prefix on every line that starts with prefix, up to
// one of the stop characters.
Names WordsAfter(const std::string& text, const std::string& prefix, const std::string& stops = " ")
{
    Names names;
    for (const std::string& line : Lines(text))
        if (line.rfind(prefix, 0) == 0)
            names.insert(line.substr(prefix.size(), line.find_first_of(stops, prefix.size()) - prefix.size()));
    return names;
}

// A man page's tagged paragraphs: ".TP" then ".B name".
Names TaggedParagraphs(const std::string& section)
{
    Names names;
    const std::vector<std::string> lines = Lines(section);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == ".TP" && lines[i + 1].rfind(".B ", 0) == 0) names.insert(lines[i + 1].substr(3));
    return names;
}

// The words of a shell script's line: local NAME="word word ...".
Names ShellList(const std::string& script, const std::string& name)
{
    const Names lists = WordsAfter(script, "    local " + name + "=\"", "\"");
    if (lists.size() != 1) return {};
    std::istringstream words(*lists.begin());
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

TEST(CliLists, ManualPageListsEveryCommandAndFormat)
{
    const std::string page = ReadSource("docs/man/halftone-cli.1");
    EXPECT_EQ(TaggedParagraphs(Section(page, ".SH COMMANDS", ".SH ")), CommandNames());
    EXPECT_EQ(TaggedParagraphs(Section(page, ".SH FORMATS", ".SH ")), FormatNames());
}

TEST(CliLists, ReadmeListsEveryCommand)
{
    const std::string section = Section(ReadSource("README.md"), "## The command-line tool", "## ");
    Names commands = WordsAfter(section, "halftone-cli ");
    commands.erase("COMMAND");
    EXPECT_EQ(commands, CommandNames());
}

TEST(CliLists, CommandLineManualListsEveryCommandAndFormat)
{
    const std::string manual = ReadSource("docs/command-line.md");
    Names commands = WordsAfter(manual.substr(0, manual.find("\n```\n\n")), "halftone-cli ");
    commands.erase("COMMAND");
    EXPECT_EQ(commands, CommandNames());
    EXPECT_EQ(WordsAfter(manual, "| `", "`"), FormatNames());
}

// The completion reads the commands, options, formats and pictures from the
// tool's help (tests/desktop/check-completion.sh completes every command
// through it): a list written into it would go stale.
TEST(CliLists, BashCompletionHoldsNoListOfItsOwn)
{
    const std::string completion = ReadSource("tools/completion/halftone-cli");
    for (const char* list : {"commands", "formats", "samples"})
        EXPECT_TRUE(ShellList(completion, list).empty()) << list;
    for (const std::string& name : CommandNames())
        if (name != "sample") {
            EXPECT_EQ(completion.find(name), std::string::npos) << name;
        }
    for (const std::string& name : SampleNames()) EXPECT_EQ(completion.find(name), std::string::npos) << name;
}

TEST(CliLists, EverySamplePictureIsNamedInTheManualPage)
{
    const std::string page = Section(ReadSource("docs/man/halftone-cli.1"), ".TP\n.B sample", ".SH ");
    for (const std::string& name : SampleNames()) {
        std::string bold = ".B ";
        for (const char c : name) bold += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(bold + "\n"), std::string::npos) << name;
    }
}

} // namespace
