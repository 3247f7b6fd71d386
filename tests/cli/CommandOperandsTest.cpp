// Every command's operands and options as a table of what each accepts and
// what it refuses, read by the one parser. Each command has its rows; a
// command added to the table without rows fails here.
#include "tools/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

struct OperandCase {
    std::vector<std::string> arguments; // after the command's name
    bool accepted;
};

using Rows = std::vector<OperandCase>;

// IN OUT, or --output-dir DIR IN...; --json only where the command prints counts.
Rows InOutRows(bool printsCounts)
{
    return {
        {{"in.bmp", "out.png"}, true},
        {{"in.bmp", "out.bmp", "--format", "pgm"}, true},
        {{"-", "--format=png", "-"}, true},
        {{"--output-dir", "folder", "a.bmp", "b.png"}, true},
        {{"--", "-in.bmp", "out.png"}, true},
        {{"in.bmp", "out.png", "--json"}, printsCounts},
        {{}, false},
        {{"in.bmp"}, false},
        {{"in.bmp", "out.png", "extra.png"}, false},
        {{"in.bmp", "-"}, false},       // standard output needs --format
        {{"in.bmp", "out.xyz"}, false}, // no format
        {{"in.bmp", "out.png", "--format", "gif"}, false},
        {{"in.bmp", "out.png", "--format"}, false},
        {{"--output-dir", "folder"}, false},
        {{"--output-dir", "folder", "-"}, false},
        {{"--output-dir"}, false},
        {{"in.bmp", "out.png", "--count", "2"}, false},
        {{"in.bmp", "out.png", "--all"}, false},
        {{"in.bmp", "out.png", "--bogus"}, false},
    };
}

// IN X Y; X and Y from 0 to 65534; nothing written, so no --format or --output-dir.
Rows InPixelRows(bool takesCount)
{
    return {
        {{"in.bmp", "3", "4"}, true},
        {{"in.bmp", "0", "-0"}, true},
        {{"in.bmp", "65534", "65534"}, true},
        {{"in.bmp", "3", "4", "--json"}, true},
        {{"in.bmp", "65535", "0"}, false},
        {{"in.bmp", "0", "65535"}, false},
        {{"in.bmp", "-1", "0"}, false},
        {{"in.bmp", "1.5", "0"}, false},
        {{"in.bmp", "3"}, false},
        {{"in.bmp", "3", "4", "5"}, false},
        {{"in.bmp", "3", "4", "--format", "png"}, false},
        {{"--output-dir", "folder", "in.bmp", "3", "4"}, false},
        {{"in.bmp", "3", "4", "--all"}, false},
        {{"in.bmp", "3", "4", "--count", "5"}, takesCount},
        {{"in.bmp", "3", "4", "--count=1"}, takesCount},
        {{"in.bmp", "3", "4", "--count", "0"}, false},
        {{"in.bmp", "3", "4", "--count", "x"}, false},
        {{"in.bmp", "3", "4", "--count"}, false},
    };
}

// OUT alone: the command makes its own pictures.
Rows OutOnlyRows()
{
    return {
        {{"out.png"}, true},
        {{"-", "--format", "bmp"}, true},
        {{"out.png", "--json"}, true},
        {{}, false},
        {{"in.bmp", "out.png"}, false},
        {{"--output-dir", "folder", "out.png"}, false},
        {{"out.png", "--count", "2"}, false},
        {{"out.png", "--all"}, false},
    };
}

// NAME OUT: a picture the tool draws.
Rows NameOutRows()
{
    return {
        {{"chart", "out.png"}, true},
        {{"light-field", "-", "--format", "ppm"}, true},
        {{"chart"}, false},
        {{}, false},
        {{"chart", "out.png", "extra.png"}, false},
        {{"zebra", "out.png"}, false},
        {{"chart", "out.png", "--json"}, false},
        {{"--output-dir", "folder", "chart", "out.png"}, false},
        {{"chart", "out.png", "--count", "2"}, false},
        {{"chart", "out.png", "--all"}, false},
    };
}

// S [OUT], S from 0 to 255, or --all alone.
Rows SourceRows()
{
    return {
        {{"128"}, true},
        {{"0"}, true},
        {{"255"}, true},
        {{"128", "page.png"}, true},
        {{"128", "--json"}, true},
        {{"128", "-", "--format", "png"}, true},
        {{"--all"}, true},
        {{"--all", "--json"}, true},
        {{"256"}, false},
        {{"-1"}, false},
        {{}, false},
        {{"128", "page.png", "extra.png"}, false},
        {{"128", "--format", "png"}, false}, // no OUT, no picture
        {{"--all", "--format", "png"}, false},
        {{"--all", "128"}, false},
        {{"--all", "page.png"}, false},
        {{"--output-dir", "folder", "128"}, false},
        {{"128", "--count", "2"}, false},
    };
}

// IN X Y OUT.gif, or IN X Y --output-dir DIR: a count of frames (1 to 1000)
// or up to the next wrap or divergence, a frame size and a frame time.
Rows LessonRows()
{
    return {
        {{"in.bmp", "3", "4", "out.gif"}, true},
        {{"in.bmp", "3", "4", "--output-dir", "frames"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--count", "1000"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--to", "next-wrap"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--to", "next-divergence"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--size", "640x400", "--delay", "20"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--size", "3840x2160", "--delay", "60000"}, true},
        {{"in.bmp", "3", "4", "out.gif", "--json"}, true},
        {{"in.bmp", "3", "4"}, false},
        {{"in.bmp", "3", "4", "out.png"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--count", "0"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--count", "1001"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--to", "next-carry"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--count", "5", "--to", "next-wrap"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--size", "639x400"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--size", "3841x2160"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--delay", "19"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--delay", "60001"}, false},
        {{"in.bmp", "65535", "4", "out.gif"}, false},
        {{"in.bmp", "3", "4", "out.gif", "--all"}, false},
    };
}

// The rows of each command, by name.
const std::map<std::string, Rows>& RowsOfEachCommand()
{
    static const std::map<std::string, Rows> rows{
        {"convert", InOutRows(false)},    {"matrix", InOutRows(false)},    {"pixel", InOutRows(false)},
        {"compare", InOutRows(true)},     {"tone-map", InOutRows(false)},  {"wraps", InOutRows(true)},
        {"tone-response", OutOnlyRows()}, {"inspect", InPixelRows(false)}, {"steps", InPixelRows(true)},
        {"sample", NameOutRows()},        {"spectrum", SourceRows()},      {"lesson", LessonRows()},
    };
    return rows;
}

std::string Shown(const std::vector<std::string>& arguments)
{
    std::string shown;
    for (const std::string& argument : arguments) shown += " '" + argument + "'";
    return shown;
}

TEST(CommandOperands, EveryCommandHasItsRows)
{
    std::set<std::string> commands, tabled;
    for (const CommandEntry& command : Commands()) commands.insert(command.name);
    for (const auto& [name, rows] : RowsOfEachCommand()) tabled.insert(name);
    EXPECT_EQ(tabled, commands);
}

TEST(CommandOperands, EachCommandAcceptsAndRefusesAsItsRowsSay)
{
    for (const auto& [name, rows] : RowsOfEachCommand()) {
        for (const OperandCase& row : rows) {
            std::vector<std::string> arguments{name};
            arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
            const auto parsed = ParseCommandLine(arguments);
            if (row.accepted) {
                EXPECT_TRUE(std::holds_alternative<Invocation>(parsed))
                    << name << Shown(row.arguments) << " refused: " << std::get<UsageProblem>(parsed).text;
            } else {
                EXPECT_TRUE(std::holds_alternative<UsageProblem>(parsed))
                    << name << Shown(row.arguments) << " accepted";
                // A refusal points to the command's own help.
                if (const auto* problem = std::get_if<UsageProblem>(&parsed)) {
                    EXPECT_EQ(problem->command, CommandNamed(name)) << name << Shown(row.arguments);
                }
            }
        }
    }
}

} // namespace
