// The process: reads the command line, checks that a window can be opened,
// creates the application object, and runs the entry.
#include "CommandLine.h"
#include "WinMain.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Display.h"
#include "platform/widgets/Resources.h"

#include <csignal>
#include <cstdio>
#include <span>

// The program's icon, halftone.ico, compiled in by the build.
extern const std::span<const unsigned char> MainIconBytes;

namespace {

const ResourceRegistration mainIcon("MAINICON", MainIconBytes);
constexpr const char* ProgramName = "halftone";
// The application id, which the desktop entry and the metadata are named by.
constexpr const char* DesktopFileName = "org.halftone.Halftone";
constexpr int ExitUsage = 2;

// Prints what the command line asked for (help, version or its problem) and
// gives the exit code.
int Report(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::Action::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Action::UsageError:
        std::fprintf(stderr, "%s: %s\nusage: %s [FILE]   (see %s --help)\n", ProgramName, line.problem.c_str(),
                     ProgramName, ProgramName);
        return ExitUsage;
    case CommandLine::Action::Run: break;
    }
    return 0;
}

// A pipe that the user saves into and whose reader leaves gives the write a
// failure to report (EPIPE), not the end of the window.
void KeepRunningWhenAPipeCloses()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv)
{
    KeepRunningWhenAPipeCloses();
    // --help and --version need no display; the rest is read once the window
    // system has taken its own options (-platform, -style, ...) out.
    const CommandLine early = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version) return Report(early);
    if (const std::string reason = MissingDisplayReason(); !reason.empty()) {
        std::fputs(NoDisplayMessage(ProgramName, reason).c_str(), stderr);
        return ExitAfterStartupFailure;
    }
    TApplication application(argc, argv);
    application.SetDesktopFileName(DesktopFileName);
    const CommandLine line = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action != CommandLine::Action::Run) return Report(line);
    return WinMain(line.file);
}
