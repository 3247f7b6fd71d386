// Everything halftone-cli says: failures in one form, usage errors, the
// notice, and text on standard output, whose failure is a failure too.
#pragma once

#include "CommandLine.h"

#include <string>
#include <string_view>

// Exit codes of halftone-cli.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

inline constexpr const char* ProgramName = "halftone-cli";

// How a file is named in messages: "standard input" or "standard output" for
// "-", the name as given otherwise.
std::string InputName(const std::string& file);
std::string OutputName(const std::string& file);

// The failure line: "halftone-cli: FILE: message", or "halftone-cli: message"
// when the message already names the file; the message as the window's error
// box shows it (its full-stop rule).
std::string FailureLine(const std::string& fileName, const std::string& message);

// Prints FailureLine on standard error.
void ReportFailure(const std::string& fileName, const std::string& message);

// Prints "halftone-cli: FILE: warning: text" on standard error.
void ReportWarning(const std::string& fileName, const std::string& text);

// Prints "halftone-cli: problem" and a pointer to --help on standard error;
// gives ExitUsage.
int ReportUsageProblem(const UsageProblem& problem);

// Writes text to standard output. Raises EWriteError "Stream write error:
// reason" when it cannot (a full disk, a closed pipe).
void PrintToStandardOutput(std::string_view text);

// Writes text to standard error; nothing is left to tell when that fails.
void PrintToStandardError(std::string_view text);

// Routes the halftone commands' notice to standard error as
// "halftone-cli: FILE: text", FILE being the picture that NoticeSubject names.
void RouteNoticesToStandardError();

// Names the picture that a notice is about while it lives.
class NoticeSubject {
public:
    explicit NoticeSubject(std::string fileName);
    ~NoticeSubject();
    NoticeSubject(const NoticeSubject&) = delete;
    NoticeSubject& operator=(const NoticeSubject&) = delete;

private:
    std::string previous_;
};
