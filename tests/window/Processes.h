// Child processes for the real-window test, each with a deadline: nothing
// here waits without one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct Environment {
    std::vector<std::string> set;   // NAME=value entries added or replaced
    std::vector<std::string> unset; // names removed
};

// Starts argv[0] (looked up in PATH) with this process's environment changed
// as given; standard output and error go to outputPath when it is not empty.
pid_t Spawn(const std::vector<std::string>& argv, const Environment& environment = {},
            const std::string& outputPath = "", int keepOpenFd = -1);

// The exit code once the child has ended within timeout (-signal when a
// signal ended it), or nothing.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);

// Ends the child: a polite request first, then by force.
void Stop(pid_t pid);

struct CommandResult {
    std::optional<int> exitCode; // nothing when the deadline passed
    std::string output;          // standard output and error
};

// Runs a command to its end or its deadline.
CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& environment,
                         std::chrono::milliseconds timeout);

// True when program is found in PATH.
bool ProgramAvailable(const std::string& program);
