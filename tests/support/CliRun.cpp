/*
 * Forks, turns the child into the command-line tool with the requested redirections, limits and
 * user, and waits for it to end. Output passes through files in the test's folder, which are read
 * once the tool has ended and then removed, so the next run there starts without them.
 */
#include "CliRun.h"

#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as empty text, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

namespace {

// Runs in the forked child and never returns: it becomes the tool, or exits with 126 when a
// checked step of the setup fails and 127 when exec does. _exit leaves the test's buffers and exit
// handlers, copied by fork, alone.
[[noreturn]] void BecomeCli(const TempDir& dir, const std::vector<std::string>& arguments, const CliOptions& options)
{
    const auto redirect = [](const std::string& path, int flags, int target) {
        const int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0 || ::dup2(fd, target) < 0) ::_exit(126);
        ::close(fd);
    };
    redirect(options.standardInput.value_or("/dev/null"), O_RDONLY, STDIN_FILENO);
    redirect(options.standardOutput.value_or(dir / "stdout.txt"),
             O_WRONLY | O_CREAT | (options.appendToStandardOutput ? O_APPEND : O_TRUNC), STDOUT_FILENO);
    redirect(dir / "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    // The redirections are opened before this, so their relative paths start from the test's
    // folder; a relative program path starts from the new one.
    if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) ::_exit(126);
    if (!options.controlGroup.empty()) {
        // This is the child's own id, so the test process stays outside the group.
        const std::string pid = std::to_string(::getpid());
        const int procs = ::open((options.controlGroup + "/cgroup.procs").c_str(), O_WRONLY);
        if (procs < 0 || ::write(procs, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) ::_exit(126);
        ::close(procs);
    }
    if (options.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.addressSpaceLimit) {
        const rlimit limit{*options.addressSpaceLimit, *options.addressSpaceLimit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    // The order matters: once setuid has given up root, the groups could no longer be changed. The
    // control group is joined earlier for the same reason.
    if (options.user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(options.user->second) != 0 || ::setuid(options.user->first) != 0))
        ::_exit(126);
    const char* program = options.program.empty() ? HALFTONE_CLI : options.program.c_str();
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A generous guard against a hang: the alarm outlives exec and ends the
    // tool, which the test then sees as ended by a signal.
    ::alarm(120);
    ::execv(program, argv.data());
    ::_exit(127);
}

} // namespace

CliRun Cli(const TempDir& dir, const std::vector<std::string>& arguments, const CliOptions& options)
{
    const pid_t child = ::fork();
    if (child == 0) BecomeCli(dir, arguments, options);
    int status = 0;
    CliRun run;
    // When fork or the wait fails, the run keeps its defaults: exit code -1 and no text.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!options.standardOutput) run.out = ReadText(dir / "stdout.txt");
    run.err = ReadText(dir / "stderr.txt");
    ::unlink((dir / "stdout.txt").c_str());
    ::unlink((dir / "stderr.txt").c_str());
    return run;
}
