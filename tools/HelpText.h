// halftone-cli's --help texts, made from the command and format tables.
#pragma once

#include "CommandTable.h"

#include <string>

// The whole tool: usage, every command, options, formats, exit status.
std::string ProgramHelp();

// One command: its usage, description and options.
std::string CommandHelp(const CommandEntry& command);

// "halftone-cli VERSION"
std::string VersionLine();
