// One picture through one command: IN loaded, the command run (its frame,
// working bitmap and hand-over included), the result written to OUT whole or
// not at all, compare's counts printed.
#pragma once

#include "CommandTable.h"

#include "formats/WholeFile.h"

#include <string>

struct Job {
    const CommandEntry* command = nullptr;
    std::string input;
    std::string output;  // "-" for standard output
    OutputFormat format = OutputFormat::Png;
    bool json = false;
    // Set in a batch: compare's counts then name their file.
    bool countsNameTheFile = false;
    // A batch writes only inside its folder: a link there is refused.
    LinkRule outputLinks = LinkRule::Follow;
};

// Runs the job, reporting any failure with the file it concerns; gives the
// exit code (ExitDone or ExitFailure).
int RunJob(const Job& job);

// compare's counts as printed: three lines, or one JSON object; in a batch
// each names its file.
std::string CountsText(const HalftoneComparison& counts, const Job& job);
