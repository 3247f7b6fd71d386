// What every halftone-cli command shares: loading its input as the window
// would, and reporting a failure the way the error box would word it.
#pragma once

#include "platform/graphics/Picture.h"

#include <cstdint>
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

// What a command allocates for each pixel of its input after loading it, in
// bytes, so that it can refuse at once what it could not finish: 3 for each
// 24-bit picture-sized bitmap (a conversion, a working bitmap kept as a
// result, the comparison picture), 8 for the matrix halftone's matrices, 1 for
// the black-and-white packing of a halftone (an eighth, rounded up). The
// writers themselves go row by row.
inline constexpr std::uint64_t ConvertBytesPerPixel = 3;
inline constexpr std::uint64_t MatrixBytesPerPixel = 3 + 8 + 1;
inline constexpr std::uint64_t PixelBytesPerPixel = 3 + 1;
inline constexpr std::uint64_t CompareBytesPerPixel = 3 + 8 + 3 + 1 + 3;  // both runs, their bits, the picture

// Loads path into picture through TPicture::LoadFromFile, and warns on
// standard error when the file's pixel data was cut short. Raises
// EOutOfMemory "Out of memory" when the process has no room for
// commandBytesPerPixel for each of the picture's pixels.
void LoadInput(TPicture& picture, const std::string& path, std::uint64_t commandBytesPerPixel = 0);
