// The window program's command line: halftone [FILE], --help, --version.
// Read before any window is opened, so that --help and --version work
// without a display.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string file;    // to load once the window is open; "" for none
    std::string problem; // for a usage error
};

CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The --help text.
std::string HelpText();
// The --version line.
std::string VersionText();
