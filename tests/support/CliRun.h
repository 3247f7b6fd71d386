// Running halftone-cli as a user would, in a child process: its arguments,
// what it reads on standard input, and limits set in the child only.
#pragma once

#include "TempDir.h"

#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

struct CliRun {
    int exitCode = -1; // -1 when a signal ended it
    std::string out, err;
};

struct CliOptions {
    std::optional<std::string> standardInput;    // a file, else /dev/null
    std::optional<std::string> standardOutput;   // a file or device, else captured
    bool appendToStandardOutput = false;         // standardOutput opened as `>>` opens it, not `>`
    std::optional<off_t> fileSizeLimit;          // bytes; the signal is left as halftone-cli sets it
    std::optional<rlim_t> addressSpaceLimit;     // bytes of address space the tool may take in all
    std::optional<std::pair<uid_t, gid_t>> user; // run as this user and group (the test runs as root)
    std::string program;                         // another copy of halftone-cli, else the built one
    std::string workingFolder;                   // else the test's own
    std::string controlGroup;                    // a group's folder to run in (MemoryGroup.h)
};

CliRun Cli(const TempDir& dir, const std::vector<std::string>& arguments, const CliOptions& options = {});

std::string ReadText(const std::string& path);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
