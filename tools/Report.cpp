#include "Report.h"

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

// The picture layer names a file by its full path ("Cannot open file %s").
bool Names(const std::string& message, const std::string& fileName)
{
    return !fileName.empty() && message.find(FullPath(fileName)) != std::string::npos;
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
    std::string line = std::string(ProgramName) + ": ";
    if (!Names(message, fileName)) line.append(fileName).append(": ");
    return line.append(OnOneLine(ErrorBoxText(message))).append("\n");
}

void ReportFailure(const std::string& fileName, const std::string& message)
{
    PrintToStandardError(FailureLine(fileName, message));
}

void ReportWarning(const std::string& fileName, const std::string& text)
{
    PrintToStandardError(std::string(ProgramName) + ": " + fileName + ": warning: " + text + "\n");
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
