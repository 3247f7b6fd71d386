// Several pictures with --output-dir: each written to the folder under its
// own name with the format's extension, spread over worker processes (the
// halftone commands keep program-wide state, so one process runs one command
// at a time).
#pragma once

#include "CommandLine.h"

#include <optional>
#include <string>
#include <vector>

// OUT of each IN: DIR/NAME.EXT, NAME being IN's file name without its last
// extension. Gives the problem when two INs would share an OUT.
std::optional<UsageProblem> PlanOutputs(const Invocation& invocation, std::vector<std::string>& outputs);

// Runs every picture of invocation (inputs, outputDir) on up to workers
// processes; gives ExitFailure when any failed, each failure reported with
// its file. A progress bar is drawn while standard error is a terminal.
int RunBatch(const Invocation& invocation, int workers);

// The processors this process may run on.
int AvailableProcessors();
