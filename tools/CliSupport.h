// What every halftone-cli command shares: loading its input as the window
// would, and reporting a failure the way the error box would word it.
#pragma once

#include "platform/graphics/Picture.h"

#include <functional>
#include <string>

// Exit codes of halftone-cli.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// Runs body; an Exception (or std::bad_alloc) is printed on standard error as
// the error box would show it and gives ExitFailure.
int RunReportingFailures(const std::function<int()>& body);

// Prints "halftone-cli: " and problem, then a pointer to --help, on standard
// error; gives ExitUsage.
int UsageError(const std::string& problem);

// The --help text of the convert command.
extern const char* const ConvertHelp;

// Loads path into picture through TPicture::LoadFromFile, and warns on
// standard error when the file's pixel data was cut short.
void LoadInput(TPicture& picture, const std::string& path);
