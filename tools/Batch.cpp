#include "Batch.h"

#include "Job.h"
#include "Report.h"
#include "ShownName.h"

#include "formats/OutputFormats.h"
#include "formats/WholeFile.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/SharedMemoryBudget.h"

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one worker said and how it ended.
struct Outcome {
    bool finished = false;
    int exitCode = ExitFailure;
    std::string out;
};

// A running worker: its pipes for standard output and standard error.
struct Worker {
    std::size_t job = 0;
    int out = -1;
    int err = -1;
    std::string errText;
    int budgetSlot = 0; // its entry in the shared memory budget
};

class ProgressBar {
public:
    ProgressBar(std::size_t total)
        : total_(total)
        , shown_(::isatty(STDERR_FILENO) == 1)
    {
    }

    void Draw(std::size_t done) const
    {
        if (!shown_) return;
        constexpr std::size_t Width = 30;
        const std::size_t filled = total_ ? done * Width / total_ : Width;
        PrintToStandardError("\r[" + std::string(filled, '#') + std::string(Width - filled, ' ') + "] " +
                             std::to_string(done) + "/" + std::to_string(total_));
    }
    // Clears the bar's line so that a message starts at its beginning.
    void Clear() const
    {
        if (shown_) PrintToStandardError("\r\033[K");
    }

private:
    std::size_t total_;
    bool shown_;
};

// Reads what the non-blocking pipe holds now; false once the worker has
// closed its end (or the pipe failed).
bool Drain(int descriptor, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The batch ends whole, however its parent ends. The workers the parent is
// running, kept where its signal handler can read them without locks: a
// slot is complete before its pid is set, and the main code changes slots
// only with the ending signals blocked.
struct WorkerSlot {
    volatile pid_t pid;
    char temporary[PATH_MAX]; // the temporary file it writes first
};
constexpr std::size_t MaxWorkers = 256;
WorkerSlot workerSlots[MaxWorkers];

constexpr std::array EndingSignals{SIGINT, SIGTERM, SIGHUP};

// Blocks the ending signals while it lives.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signalNumber : EndingSignals) sigaddset(&set, signalNumber);
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// The parent's end: the same signal to every worker, each waited for and its
// temporary file removed (should it have died before its own cleanup), then
// the parent ends by the signal, so that its caller sees it.
extern "C" void EndWorkersAndStop(int signalNumber)
{
    // A handler leaves errno as it found it: where the signal is delivered
    // only once the handler returns (under a sanitizer), the code it
    // interrupted goes on for that moment.
    const int interruptedErrno = errno;
    for (WorkerSlot& slot : workerSlots)
        if (slot.pid > 0) ::kill(slot.pid, signalNumber);
    for (WorkerSlot& slot : workerSlots) {
        if (slot.pid <= 0) continue;
        while (::waitpid(slot.pid, nullptr, 0) < 0 && errno == EINTR) { }
        ::unlink(slot.temporary);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    errno = interruptedErrno;
}

void ForwardEndingSignalsToWorkers()
{
    struct sigaction action { };
    action.sa_handler = EndWorkersAndStop;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : EndingSignals) sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : EndingSignals) ::sigaction(signalNumber, &action, nullptr);
}

// In a new worker: the kernel sends it SIGTERM when the parent ends, even by
// SIGKILL. A parent that ended before that was asked is seen at once.
void EndWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(ExitFailure);
}

[[noreturn]] void RunInWorker(const Job& job, pid_t parent, int out, int err, SharedMemoryBudget* budget,
                              int budgetSlot)
{
    EndWithParent(parent);
    if (budget) budget->JoinAsWorker(budgetSlot);
    // The parent's handlers are not the worker's: it removes its own
    // temporary file and ends.
    RemoveTemporaryFileOnSignals();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    ::_exit(RunJob(job));
}

class WorkerPool {
public:
    WorkerPool(const std::vector<Job>& jobs, int workers, std::uint64_t sharedMemory)
        : jobs_(jobs)
        , workers_(std::max(1, workers))
        , outcomes_(jobs.size())
        , progress_(jobs.size())
        , budget_(SharedMemoryBudget::Create(sharedMemory, workers_))
        , budgetSlotsBusy_(static_cast<std::size_t>(workers_), false)
    {
    }

    int Run()
    {
        progress_.Draw(0);
        while (next_ < jobs_.size() || !running_.empty() || !waitingForRoom_.empty()) {
            StartWhatMayRun();
            WaitForOutput();
        }
        progress_.Clear();
        PrintFinishedOutput();
        return failed_ ? ExitFailure : ExitDone;
    }

private:
    // Fresh pictures on every free worker; a picture refused memory because
    // the others held it runs once they are done, alone, with the whole
    // budget (refused then, it is out of memory indeed).
    void StartWhatMayRun()
    {
        if (runningAlone_) return;
        while (running_.size() < static_cast<std::size_t>(workers_) && next_ < jobs_.size()) Start(next_++);
        if (running_.empty() && !waitingForRoom_.empty()) {
            const std::size_t job = waitingForRoom_.front();
            waitingForRoom_.erase(waitingForRoom_.begin());
            runningAlone_ = Start(job);
        }
    }

    // Gives whether the worker started.
    bool Start(std::size_t job)
    {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return StartFailed(job, errno);
        if (::pipe2(err, O_CLOEXEC) != 0) {
            const int error = errno;
            ::close(out[0]);
            ::close(out[1]);
            return StartFailed(job, error);
        }
        const int budgetSlot = FreeBudgetSlot();
        const pid_t parent = ::getpid();
        const EndingSignalsBlocked blocked;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
            ::close(err[0]);
            RunInWorker(jobs_[job], parent, out[1], err[1], budget_.get(), budgetSlot);
        }
        if (pid > 0) NoteWorker(pid, jobs_[job].output);
        ::close(out[1]);
        ::close(err[1]);
        if (pid < 0) {
            const int error = errno;
            ::close(out[0]);
            ::close(err[0]);
            return StartFailed(job, error);
        }
        ::fcntl(out[0], F_SETFL, O_NONBLOCK);
        ::fcntl(err[0], F_SETFL, O_NONBLOCK);
        running_[pid] = Worker{job, out[0], err[0], {}, budgetSlot};
        budgetSlotsBusy_[static_cast<std::size_t>(budgetSlot)] = true;
        return true;
    }

    bool StartFailed(std::size_t job, int error)
    {
        Finish(job, ExitFailure,
               FailureLine(InputName(jobs_[job].input), std::string("Cannot start a worker: ") + std::strerror(error)));
        return false;
    }

    int FreeBudgetSlot() const
    {
        const auto free = std::find(budgetSlotsBusy_.begin(), budgetSlotsBusy_.end(), false);
        return static_cast<int>(free - budgetSlotsBusy_.begin());
    }

    // The worker's entry in the shared budget is cleared; gives whether it
    // was refused memory only because the others held it.
    bool ReleaseBudget(const Worker& worker)
    {
        budgetSlotsBusy_[static_cast<std::size_t>(worker.budgetSlot)] = false;
        return budget_ && budget_->Release(worker.budgetSlot);
    }

    void WaitForOutput()
    {
        std::vector<pollfd> watched;
        for (const auto& [pid, worker] : running_) {
            if (worker.out >= 0) watched.push_back({worker.out, POLLIN, 0});
            if (worker.err >= 0) watched.push_back({worker.err, POLLIN, 0});
        }
        if (!watched.empty() && ::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
        for (auto it = running_.begin(); it != running_.end();) {
            Worker& worker = it->second;
            if (worker.out >= 0 && !Drain(worker.out, outcomes_[worker.job].out)) Close(worker.out);
            if (worker.err >= 0 && !Drain(worker.err, worker.errText)) Close(worker.err);
            if (worker.out >= 0 || worker.err >= 0) {
                ++it;
                continue;
            }
            int status = 0;
            while (::waitpid(it->first, &status, 0) < 0 && errno == EINTR) { }
            ForgetWorker(it->first);
            const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : ExitFailure;
            runningAlone_ = false; // the one that ran alone has ended, if one did
            if (ReleaseBudget(worker) && exitCode != ExitDone) {
                // What it said is dropped: it says it again when it runs.
                outcomes_[worker.job].out.clear();
                waitingForRoom_.push_back(worker.job);
                it = running_.erase(it);
                continue;
            }
            // A worker killed outright could not remove its temporary file.
            if (WIFSIGNALED(status)) ::unlink(TemporaryNameFor(jobs_[worker.job].output, it->first).c_str());
            std::string errText = std::move(worker.errText);
            if (WIFSIGNALED(status))
                errText +=
                    FailureLine(jobs_[worker.job].input, std::string("worker ended by ") + strsignal(WTERMSIG(status)));
            Finish(worker.job, exitCode, errText);
            it = running_.erase(it);
        }
    }

    static void NoteWorker(pid_t pid, const std::string& output)
    {
        const std::string temporary = TemporaryNameFor(output, pid);
        for (WorkerSlot& slot : workerSlots) {
            if (slot.pid != 0) continue;
            const std::size_t length = std::min(temporary.size(), sizeof slot.temporary - 1);
            std::memcpy(slot.temporary, temporary.data(), length);
            slot.temporary[length] = '\0';
            slot.pid = pid;
            return;
        }
    }

    static void ForgetWorker(pid_t pid)
    {
        const EndingSignalsBlocked blocked;
        for (WorkerSlot& slot : workerSlots)
            if (slot.pid == pid) slot.pid = 0;
    }

    static void Close(int& descriptor)
    {
        ::close(descriptor);
        descriptor = -1;
    }

    void Finish(std::size_t job, int exitCode, const std::string& errText)
    {
        outcomes_[job].finished = true;
        outcomes_[job].exitCode = exitCode;
        if (exitCode != ExitDone) failed_ = true;
        ++done_;
        if (!errText.empty()) {
            progress_.Clear();
            PrintToStandardError(errText);
        }
        progress_.Draw(done_);
        PrintFinishedOutput();
    }

    // Standard output keeps the order of the INs, whatever order they finish in.
    void PrintFinishedOutput()
    {
        while (printed_ < outcomes_.size() && outcomes_[printed_].finished) {
            const std::string& text = outcomes_[printed_++].out;
            if (text.empty() || outputFailed_) continue;
            try {
                PrintToStandardOutput(text);
            } catch (const Exception& failure) {
                outputFailed_ = true;
                failed_ = true;
                progress_.Clear();
                ReportFailure("standard output", failure.Message());
            }
        }
    }

    const std::vector<Job>& jobs_;
    int workers_;
    std::vector<Outcome> outcomes_;
    ProgressBar progress_;
    std::unique_ptr<SharedMemoryBudget> budget_; // nullptr: each worker sees the whole room
    std::vector<bool> budgetSlotsBusy_;
    std::vector<std::size_t> waitingForRoom_;
    bool runningAlone_ = false;
    std::map<pid_t, Worker> running_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    std::size_t printed_ = 0;
    bool failed_ = false;
    bool outputFailed_ = false;
};

// A name in a usage problem: between quotes, shown on one line.
std::string Quoted(const std::string& name)
{
    std::string quoted(1, '\'');
    return quoted.append(ShownName(name)).append(1, '\'');
}

// The file a name leads to, every symbolic link and ".." resolved: what
// reading it reads.
std::string FileReadThrough(const std::string& name)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(FullPath(name), error);
    return error ? FullPath(name) : resolved.string();
}

// The file that writing output would replace: the entry in its folder, for
// the rename replaces that entry and a batch refuses to follow a link there.
std::string FileAnOutputReplaces(const std::string& output)
{
    const fs::path path = FullPath(output);
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    return error ? path.string() : (folder / path.filename()).string();
}

std::map<std::string, std::string> InputsByFile(const std::vector<std::string>& inputs)
{
    std::map<std::string, std::string> byFile;
    for (const std::string& input : inputs) byFile.emplace(FileReadThrough(input), input);
    return byFile;
}

std::string ReplacedInputProblem(const std::string& replaced, const std::string& writer)
{
    const std::string by = replaced == writer ? "its own output" : "the output of " + Quoted(writer);
    return Quoted(replaced) + " would be replaced by " + by +
        "; nothing was written (choose another --output-dir or --format)";
}

} // namespace

int AvailableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<UsageProblem> PlanOutputs(const Invocation& invocation, std::vector<std::string>& outputs)
{
    const fs::path folder = *invocation.outputDir;
    const std::string extension = std::string(".") + EntryOf(invocation.format).name;
    // OUT's full path -> the IN that claims it. Workers run side by side, so
    // this also keeps one picture's OUT from being another's IN: that IN
    // would claim the same OUT for itself.
    std::map<std::string, std::string> claimedBy;
    const std::map<std::string, std::string> inputsByFile = InputsByFile(invocation.inputs);
    outputs.clear();
    for (const std::string& input : invocation.inputs) {
        const fs::path name = fs::path(input).filename();
        if (name.empty() || name == "." || name == "..")
            return UsageProblem{Quoted(input) + " names no file", invocation.command};
        const std::string output = (folder / name.stem()).string() + extension;
        const auto [claim, fresh] = claimedBy.emplace(FullPath(output), input);
        if (!fresh)
            return UsageProblem{Quoted(claim->second) + " and " + Quoted(input) + " would both be written to " +
                                    ShownName(output) + "; nothing was written",
                                invocation.command};
        if (const auto replaced = inputsByFile.find(FileAnOutputReplaces(output)); replaced != inputsByFile.end())
            return UsageProblem{ReplacedInputProblem(replaced->second, input), invocation.command};
        outputs.push_back(output);
    }
    return std::nullopt;
}

int RunBatch(const Invocation& invocation, int workers, std::optional<std::uint64_t> sharedMemory)
{
    std::vector<std::string> outputs;
    if (const auto problem = PlanOutputs(invocation, outputs)) return ReportUsageProblem(*problem);
    std::error_code error;
    fs::create_directories(*invocation.outputDir, error);
    if (error) {
        ReportFailure(*invocation.outputDir,
                      "Cannot create folder " + FullPath(*invocation.outputDir) + ": " + error.message());
        return ExitFailure;
    }
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        jobs.push_back(Job{invocation.command,
                           invocation.inputs[i],
                           outputs[i],
                           invocation.format,
                           invocation.json,
                           true,
                           {},
                           LinkRule::Refuse});
    ForwardEndingSignalsToWorkers();
    const int workerCount = std::min({workers, static_cast<int>(jobs.size()), static_cast<int>(MaxWorkers)});
    return WorkerPool(jobs, workerCount, sharedMemory.value_or(SystemMemoryRoom())).Run();
}
