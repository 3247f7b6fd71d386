// The program's entry, run once the application object exists.
#pragma once

#include <string>

// The process's exit code after the main window has closed.
inline constexpr int ExitAfterClose = 0;
// A failure while starting is not reported as success.
inline constexpr int ExitAfterStartupFailure = 1;

// Creates the main window and its workbench, runs the message loop and
// returns the exit code. A failure while starting is shown in the error box.
// A fileToLoad other than "" is loaded as the load command would load it,
// once the loop runs.
int WinMain(const std::string& fileToLoad = "");
