// Text rules shared by the error box, the notice box and the command-line tool.
// All text is UTF-8; "character" means a Unicode code point, never a byte.
#pragma once

#include <string>
#include <string_view>

// Replaces the first "%s" or "%d" of pattern with argument.
std::string FormatMessage(std::string_view pattern, std::string_view argument);

// The error box's text for a failure message: a full stop is appended when the
// message is not empty and its last character lies above "." (U+002E).
std::string ErrorBoxText(std::string_view message);

// The application title taken from the executable's path: the file name
// without its folder, cut before its first ".", every character after the
// first in lower case ("/usr/bin/HALFTONE.EXE" gives "Halftone").
std::string DefaultTitle(std::string_view executablePath);
