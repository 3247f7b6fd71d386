#include "Job.h"

#include "CommandLine.h"
#include "InputPicture.h"
#include "Report.h"

#include "formats/PictureWriter.h"
#include "formats/WholeFile.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/FailureText.h"

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// Runs stage; a failure is reported as being about fileName. Gives false then.
bool Stage(const std::string& fileName, const std::function<void()>& stage)
{
    try {
        stage();
        return true;
    } catch (...) {
        ReportFailure(fileName, MessageOfCurrentFailure());
    }
    return false;
}

std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted.append(1, '\\').append(1, c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted.append(escaped);
        } else {
            quoted.append(1, c);
        }
    }
    return quoted + "\"";
}

void WriteResult(const Job& job, const CommandResult& result)
{
    if (job.output == StandardStream) {
        DescriptorSink out(STDOUT_FILENO);
        EncodePicture(result.picture, job.format, job.command->outputKind, out);
        out.Flush();
    } else {
        WritePictureFile(result.picture, job.output, job.format, job.command->outputKind,
                         job.outputLinks);
    }
}

} // namespace

std::string CountsText(const HalftoneComparison& counts, const Job& job)
{
    const std::string matrix = std::to_string(counts.matrixWhite);
    const std::string pixel = std::to_string(counts.pixelWhite);
    const std::string differing = std::to_string(counts.differing);
    if (job.json) {
        const std::string file = job.countsNameTheFile ? "\"file\":" + JsonString(job.input) + "," : "";
        return "{" + file + "\"matrix_white\":" + matrix + ",\"pixel_white\":" + pixel + ",\"differing\":" +
               differing + "}\n";
    }
    const std::string prefix = job.countsNameTheFile ? job.input + ": " : "";
    return prefix + "matrix white: " + matrix + "\n" + prefix + "pixel white: " + pixel + "\n" + prefix +
           "differing: " + differing + "\n";
}

int RunJob(const Job& job)
{
    const std::string inputName = InputName(job.input);
    const std::string outputName = OutputName(job.output);
    TPicture source;
    CommandResult result;
    bool shown = false;
    if (job.command->takesInput && !Stage(inputName, [&] { LoadInput(source, job.input, job.command->memoryNeed); })) return ExitFailure;
    if (!Stage(inputName, [&] {
            const NoticeSubject subject(inputName);
            shown = job.command->run(source, result);
        }))
        return ExitFailure;
    if (!shown) return ExitFailure;  // the notice has been shown
    // An icon, a metafile or an empty .bmp leaves nothing to write: IN's fault.
    if (!Stage(inputName, [&] {
            if (result.picture.Empty()) throw EInvalidGraphic(SEmptyPicture);
        }))
        return ExitFailure;
    if (!Stage(outputName, [&] { WriteResult(job, result); })) return ExitFailure;
    if (!result.counts) return ExitDone;
    const std::string counts = CountsText(*result.counts, job);
    if (job.output == StandardStream) {
        PrintToStandardError(counts);
        return ExitDone;
    }
    return Stage("standard output", [&] { PrintToStandardOutput(counts); }) ? ExitDone : ExitFailure;
}
