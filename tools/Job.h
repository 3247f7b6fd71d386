// One picture through one command: IN loaded, the command run (its frame,
// working bitmap and hand-over included), the result written to OUT whole or
// not at all, the command's figures printed.
#pragma once

#include "CommandTable.h"

#include "formats/WholeFile.h"

#include <string>

struct Job {
    const CommandEntry* command = nullptr;
    std::string input;
    std::string output; // "-" for standard output
    OutputFormat format = OutputFormat::Png;
    bool json = false;
    // Set in a batch: the printed figures then name their file.
    bool countsNameTheFile = false;
    CommandArguments arguments; // inspect's pixel
    // A batch writes only inside its folder: a link there is refused.
    LinkRule outputLinks = LinkRule::Follow;
};

// Runs the job, reporting any failure with the file it concerns; gives the
// exit code (ExitDone or ExitFailure).
int RunJob(const Job& job);

// A command's figures as printed: its lines of words, or one JSON object; in
// a batch each line or object names its file.
std::string FiguresText(const CommandResult& result, const Job& job);
