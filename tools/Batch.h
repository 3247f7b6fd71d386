// Several pictures with --output-dir: each written to the folder under its
// own name with the format's extension, spread over worker processes (the
// halftone commands keep program-wide state, so one process runs one command
// at a time).
#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// OUT of each IN: DIR/NAME.EXT, NAME being IN's file name without its last
// extension. Gives the problem when two INs would share an OUT.
std::optional<UsageProblem> PlanOutputs(const Invocation& invocation, std::vector<std::string>& outputs);

// Runs every picture of invocation (inputs, outputDir) on up to workers
// processes; gives ExitFailure when any failed, each failure reported with
// its file. A progress bar is drawn while standard error is a terminal. The
// workers share sharedMemory bytes (the system's room, SystemMemoryRoom,
// unless a test gives less): a picture refused memory because the others
// held it runs again once they are done, alone.
int RunBatch(const Invocation& invocation, int workers, std::optional<std::uint64_t> sharedMemory = std::nullopt);

// The processors this process may run on.
int AvailableProcessors();
