// The process: checks that a window can be opened, creates the application
// object, and runs the entry. The command line is not read.
#include "WinMain.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Display.h"
#include "platform/widgets/Resources.h"

#include <cstdio>
#include <span>

// The program's icon, halftone.ico, compiled in by the build.
extern const std::span<const unsigned char> MainIconBytes;

namespace {

const ResourceRegistration mainIcon("MAINICON", MainIconBytes);
constexpr const char* ProgramName = "halftone";

} // namespace

int main(int argc, char** argv)
{
    if (const std::string reason = MissingDisplayReason(); !reason.empty()) {
        std::fputs(NoDisplayMessage(ProgramName, reason).c_str(), stderr);
        return ExitAfterStartupFailure;
    }
    TApplication application(argc, argv);
    return WinMain();
}
