// The lists of commands and output formats that the manual page, the README
// and the bash completion spell out by hand, checked against the tables that
// halftone-cli parses and prints its help from.
#include "tools/CommandTable.h"

#include "formats/OutputFormats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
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

// Every first capture of pattern in text.
Names Matches(const std::string& text, const std::string& pattern)
{
    Names names;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The words of a shell script's line: local NAME="word word ...".
Names ShellList(const std::string& script, const std::string& name)
{
    std::smatch match;
    if (!std::regex_search(script, match, std::regex("local " + name + R"re(="([^"]*)")re"))) return {};
    std::istringstream words(match[1].str());
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// A man page's tagged paragraphs: ".TP" then ".B name".
Names TaggedParagraphs(const std::string& section)
{
    return Matches(section, R"(\n\.TP\n\.B ([a-z-]+)\n)");
}

TEST(CliLists, ManualPageListsEveryCommandAndFormat)
{
    const std::string page = ReadSource("docs/man/halftone-cli.1");
    EXPECT_EQ(TaggedParagraphs(Section(page, ".SH COMMANDS", ".SH ")), CommandNames());
    EXPECT_EQ(TaggedParagraphs(Section(page, ".SH FORMATS", ".SH ")), FormatNames());
}

TEST(CliLists, ReadmeListsEveryCommandAndFormat)
{
    const std::string section = Section(ReadSource("README.md"), "## The command-line tool", "## ");
    EXPECT_EQ(Matches(section, R"(\nhalftone-cli ([a-z-]+) )"), CommandNames());
    EXPECT_EQ(Matches(section, R"(\n\| `([a-z]+)` \|)"), FormatNames());
}

TEST(CliLists, BashCompletionOffersEveryCommandAndFormat)
{
    const std::string completion = ReadSource("tools/completion/halftone-cli");
    EXPECT_EQ(ShellList(completion, "commands"), CommandNames());
    EXPECT_EQ(ShellList(completion, "formats"), FormatNames());
}

} // namespace
