/*
 * Forks a child that runs the test's function and sends the resulting text back through a pipe,
 * while the parent collects it until end of file or the deadline. The parent closes its own copy
 * of the write end first, since end of file comes once no writer is left. The child is reaped
 * before the result is returned.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <fstream>
#include <sstream>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::uint64_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line "VmSize: 204800 kB" gives 204800 x 1024 = 209715200 bytes; with no such line the
        // answer is 0.
        if (line.rfind("VmSize:", 0) != 0) continue;
        std::istringstream fields(line.substr(7));
        std::uint64_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take part of the text, so the rest is sent from where the last write stopped.
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace

ChildResult RunInChild(const std::function<std::string()>& body, std::uint64_t addressSpaceRoom,
                       std::chrono::seconds deadline)
{
    int fds[2];
    if (::pipe(fds) != 0) return {false, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) return {false, "fork failed"};
    if (child == 0) {
        ::close(fds[0]);
        std::string answer;
        try {
            if (addressSpaceRoom > 0) {
                // RLIMIT_AS counts what is mapped already, so the room comes on top: 200 MiB in
                // use and 100 MiB of room make a limit of 300 MiB.
                const rlim_t limit = AddressSpaceInUse() + addressSpaceRoom;
                const rlimit both{limit, limit};
                if (::setrlimit(RLIMIT_AS, &both) != 0) throw std::runtime_error("setrlimit failed");
            }
            answer = body();
        } catch (const std::exception& e) {
            answer = std::string("exception: ") + e.what();
        }
        WriteAll(fds[1], answer);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Worked out afresh each round, so that neither interruptions nor a trickle of output
        // extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            result.finished = true; // the child closed its end: done
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (!result.finished) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A crash closes the pipe as well and so counts as finished; the exit status tells it from a
    // normal end.
    if (result.finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        result.output += " [child did not exit normally]";
    }
    return result;
}
