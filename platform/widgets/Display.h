// Whether the program can open a window here, asked before the window
// system is touched: without a display the toolkit would abort the process.
#pragma once

#include <string>
#include <string_view>

// Why no display can be reached, or "" when one can (or when the window
// system is not X, which cannot be checked here).
std::string MissingDisplayReason();

// What to tell the user who started program without a display.
std::string NoDisplayMessage(std::string_view program, std::string_view reason);
