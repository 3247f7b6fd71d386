#include "Job.h"

#include "CommandLine.h"
#include "FailureExplanation.h"
#include "InputPicture.h"
#include "JsonString.h"
#include "Report.h"
#include "ShownName.h"

#include "formats/PictureWriter.h"
#include "formats/WholeFile.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs stage; a failure is reported as being about fileName. Gives false then.
bool Stage(const std::string& fileName, const std::function<void()>& stage)
{
    try {
        stage();
        return true;
    } catch (...) {
        ReportFailure(fileName, CliMessageOfCurrentFailure());
    }
    return false;
}

// Whether OUT is standard output, by "-" or by another name of the file it
// has open (/dev/stdout, /dev/fd/3 opened as 3>&1): the figures then go to
// standard error, so that they never interleave with the picture.
bool PictureGoesToStandardOutput(const std::string& output)
{
    if (output == StandardStream) return true;
    const std::optional<int> descriptor = DescriptorNamed(output);
    if (!descriptor) return false;
    struct stat named {
    }, standardOutput{};
    return ::fstat(*descriptor, &named) == 0 && ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
        named.st_dev == standardOutput.st_dev && named.st_ino == standardOutput.st_ino;
}

void WriteResult(const Job& job, const CommandResult& result)
{
    if (job.output == StandardStream) {
        DescriptorSink out(STDOUT_FILENO);
        EncodePicture(result.picture, job.format, job.command->outputKind, out);
        out.Flush();
    } else {
        WritePictureFile(result.picture, job.output, job.format, job.command->outputKind, job.outputLinks);
    }
}

} // namespace

std::string FiguresText(const CommandResult& result, const Job& job)
{
    if (job.json && !result.jsonLines.empty()) return result.jsonLines;
    if (job.json) {
        const std::string file = job.countsNameTheFile ? "\"file\":" + JsonString(job.input) + "," : "";
        return "{" + file + result.jsonMembers + "}\n";
    }
    if (!job.countsNameTheFile) return result.words;
    std::string text;
    std::size_t start = 0;
    while (start < result.words.size()) {
        const std::size_t end = result.words.find('\n', start);
        text += ShownName(job.input) + ": " + result.words.substr(start, end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

int RunJob(const Job& job)
{
    const std::string inputName = InputName(job.input);
    const std::string outputName = OutputName(job.output);
    TPicture source;
    CommandResult result;
    bool shown = false;
    // A command that looks at one pixel needs IN's rows down to it only.
    const std::int32_t topRows = job.command->readsDownToItsRow ? job.arguments.y + 1 : 0;
    if (TakesInput(*job.command) &&
        !Stage(inputName, [&] { LoadInput(source, job.input, job.command->memoryNeed, topRows); }))
        return ExitFailure;
    if (!Stage(inputName, [&] {
            const NoticeSubject subject(inputName);
            shown = job.command->run(source, job.arguments, result);
        }))
        return ExitFailure;
    if (!shown) return ExitFailure; // the notice has been shown
    const bool printsFigures = job.json ? !result.jsonMembers.empty() : !result.words.empty();
    // inspect, and spectrum without OUT, print and write nothing.
    // lesson writes its own files as it runs.
    if (job.command->operands == Operands::InPixel || job.command->operands == Operands::Lesson ||
        (job.command->operands == Operands::Source && job.output.empty()))
        return Stage("standard output", [&] { PrintToStandardOutput(FiguresText(result, job)); }) ? ExitDone
                                                                                                  : ExitFailure;
    // An icon, a metafile or an empty .bmp leaves nothing to write: IN's fault.
    if (!Stage(inputName, [&] {
            if (result.picture.Empty()) throw EInvalidGraphic(SEmptyPicture);
        }))
        return ExitFailure;
    if (!Stage(outputName, [&] { WriteResult(job, result); })) return ExitFailure;
    if (!printsFigures) return ExitDone;
    const std::string counts = FiguresText(result, job);
    if (PictureGoesToStandardOutput(job.output)) {
        PrintToStandardError(counts);
        return ExitDone;
    }
    return Stage("standard output", [&] { PrintToStandardOutput(counts); }) ? ExitDone : ExitFailure;
}
