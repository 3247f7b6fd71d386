/*
 * Starts child processes with fork and exec and polls for their end against a steady-clock
 * deadline. RunCommand ties the parts together: Spawn sends the child's output to a temporary
 * file, WaitForExit polls, Stop ends a child that gave no exit code, and the file is read back
 * last. A child's status can be collected once only, so a pid whose code WaitForExit has returned
 * must not be waited for again.
 */
#include "Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> ChangedEnvironment(const Environment& change)
{
    std::vector<std::string> result;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = nameOf(text);
        bool drop = false;
        for (const auto& unset : change.unset) drop = drop || unset == name;
        // An inherited entry gives way to a set one of the same name: with DISPLAY=:0 inherited
        // and DISPLAY=:5 set, only DISPLAY=:5 remains.
        for (const auto& set : change.set) drop = drop || nameOf(set) == name;
        if (!drop) result.push_back(text);
    }
    result.insert(result.end(), change.set.begin(), change.set.end());
    return result;
}

// The pointers borrow from strings, which must outlive them unchanged; exec needs the closing
// null.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const Environment& environment, const std::string& outputPath,
            int keepOpenFd)
{
    // Built before the fork, since allocating in the child could hang on a lock another thread
    // held.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = ChangedEnvironment(environment);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    setpgid(0, 0);
    const int output =
        outputPath.empty() ? open("/dev/null", O_WRONLY) : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output >= 0) {
        // Both streams share one file offset, so neither overwrites the other.
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
    }
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0) dup2(input, STDIN_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpenFd) close(fd);
    execvpe(argp[0], argp.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // Exit code 3 gives 3; death by SIGKILL gives -9.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Stop(pid_t pid)
{
    // kill() takes 0 or a negative pid as a group of processes, or as all of them.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitForExit(pid, std::chrono::seconds(3))) return;
    kill(pid, SIGKILL);
    // Collects the killed child, so that no zombie stays.
    WaitForExit(pid, std::chrono::seconds(3));
}

CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& environment,
                         std::chrono::milliseconds timeout)
{
    char pattern[] = "/tmp/halftone-command-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    const pid_t pid = Spawn(argv, environment, pattern);
    CommandResult result;
    result.exitCode = WaitForExit(pid, timeout);
    // exitCode stays empty after Stop, which tells the caller there was no normal end.
    if (!result.exitCode) Stop(pid);
    std::ifstream file(pattern);
    std::ostringstream text;
    text << file.rdbuf();
    result.output = text.str();
    std::filesystem::remove(pattern);
    return result;
}

bool ProgramAvailable(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}
