// halftone-cli: the command-line companion of the halftone window program.
#include "Batch.h"
#include "CommandLine.h"
#include "HelpText.h"
#include "Job.h"
#include "Report.h"

#include "formats/WholeFile.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <csignal>
#include <string>
#include <vector>

namespace {

int Help(const Invocation& invocation)
{
    try {
        PrintToStandardOutput(invocation.command ? CommandHelp(*invocation.command) : ProgramHelp());
        return ExitDone;
    } catch (const Exception& failure) {
        ReportFailure("standard output", failure.Message());
        return ExitFailure;
    }
}

int Version()
{
    try {
        PrintToStandardOutput(VersionLine());
        return ExitDone;
    } catch (const Exception& failure) {
        ReportFailure("standard output", failure.Message());
        return ExitFailure;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A write past a file-size limit then fails with its reason instead of
    // ending the process with a temporary file left behind; a closed pipe on
    // standard output is a failed write too.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    RemoveTemporaryFileOnSignals();
    RouteNoticesToStandardError();

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = ParseCommandLine(arguments);
    if (const auto* problem = std::get_if<UsageProblem>(&parsed)) return ReportUsageProblem(*problem);
    const Invocation& invocation = std::get<Invocation>(parsed);
    switch (invocation.action) {
    case Invocation::Action::Help: return Help(invocation);
    case Invocation::Action::Version: return Version();
    case Invocation::Action::Run: break;
    }
    if (invocation.outputDir && invocation.command->operands != Operands::Lesson)
        return RunBatch(invocation, AvailableProcessors());
    const std::string input = invocation.inputs.empty() ? std::string() : invocation.inputs[0];
    return RunJob(Job{invocation.command, input, invocation.output, invocation.format, invocation.json, false,
                      invocation.arguments});
}
