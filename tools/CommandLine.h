// halftone-cli's one argument parser: every command, option and check of the
// command line goes through ParseCommandLine.
#pragma once

#include "CommandTable.h"

#include "formats/OutputFormats.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The name that stands for standard input (as IN) or output (as OUT).
inline constexpr const char* StandardStream = "-";

struct Invocation {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    const CommandEntry* command = nullptr; // with Help: that command's help, or nullptr for all
    std::vector<std::string> inputs;       // one without --output-dir
    std::string output;                    // OUT without --output-dir
    std::optional<std::string> outputDir;
    OutputFormat format = OutputFormat::Png; // resolved from --format, OUT's extension or the batch default
    bool json = false;
    CommandArguments arguments; // inspect's and steps' X and Y, --count, sample's NAME
};

struct UsageProblem {
    std::string text;
    const CommandEntry* command = nullptr; // points the reader to this command's --help
};

// arguments are those after the program's name.
std::variant<Invocation, UsageProblem> ParseCommandLine(std::span<const std::string> arguments);

// "chart, light-field, ... or bands": the pictures sample draws.
std::string SampleNamesList();

// "bmp, png, pbm, pgm or ppm" from the format table, each name after prefix.
std::string FormatNamesList(std::string_view prefix = "");
