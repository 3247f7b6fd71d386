#include "Report.h"

#include "ShownName.h"

#include "formats/WholeFile.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/Notices.h"
#include "platform/graphics/foundation/TextRules.h"

#include <unistd.h>

namespace {

std::string& CurrentNoticeSubject()
{
    static std::string subject;
    return subject;
}

// A message that holds a line break ("System Error.  Code: 8.\r\n...")
// reads as one line here, so that every line of the tool's output starts
// with its name.
std::string OnOneLine(std::string text)
{
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!line.empty() && line.back() != ' ') line.push_back(' ');
            continue;
        }
        line.push_back(text[i]);
    }
    return line;
}

} // namespace

std::string InputName(const std::string& file)
{
    return file == StandardStream ? "standard input" : file;
}

std::string OutputName(const std::string& file)
{
    return file == StandardStream ? "standard output" : file;
}

std::string FailureLine(const std::string& fileName, const std::string& message)
{
    // The picture layer names a file by its full path ("Cannot open file %s");
    // that name is shown escaped, the rest of the message on one line.
    const std::string text = ErrorBoxText(message);
    const std::string path = fileName.empty() ? std::string() : FullPath(fileName);
    const std::size_t at = path.empty() ? std::string::npos : text.find(path);
    std::string line = std::string(ProgramName) + ": ";
    // A command that reads no file (spectrum, sample) has no name to show.
    if (fileName.empty()) return line + OnOneLine(text) + "\n";
    if (at == std::string::npos) return line + ShownName(fileName) + ": " + OnOneLine(text) + "\n";
    return line + OnOneLine(text.substr(0, at)) + ShownName(path) + OnOneLine(text.substr(at + path.size())) + "\n";
}

void ReportFailure(const std::string& fileName, const std::string& message)
{
    PrintToStandardError(FailureLine(fileName, message));
}

void ReportWarning(const std::string& fileName, const std::string& text)
{
    PrintToStandardError(std::string(ProgramName) + ": " + ShownName(fileName) + ": warning: " + text + "\n");
}

int ReportUsageProblem(const UsageProblem& problem)
{
    const std::string help = problem.command ? std::string(ProgramName) + " " + problem.command->name + " --help"
                                             : std::string(ProgramName) + " --help";
    PrintToStandardError(std::string(ProgramName) + ": " + problem.text + "\nTry '" + help +
                         "' for more information.\n");
    return ExitUsage;
}

void PrintToStandardOutput(std::string_view text)
{
    DescriptorSink out(STDOUT_FILENO);
    out.Write(text);
    out.Flush();
}

void PrintToStandardError(std::string_view text)
{
    try {
        DescriptorSink err(STDERR_FILENO);
        err.Write(text);
        err.Flush();
    } catch (...) {
    }
}

void RouteNoticesToStandardError()
{
    SetNoticeHandler([](const std::string& text) {
        const std::string& subject = CurrentNoticeSubject();
        PrintToStandardError(std::string(ProgramName) + ": " + (subject.empty() ? "" : subject + ": ") + text + "\n");
    });
}

NoticeSubject::NoticeSubject(std::string fileName)
    : previous_(std::move(CurrentNoticeSubject()))
{
    CurrentNoticeSubject() = std::move(fileName);
}

NoticeSubject::~NoticeSubject()
{
    CurrentNoticeSubject() = std::move(previous_);
}
