// Work that would hold up the window (the wrap observation, the decision
// trace, the tone figures) runs on a thread of its own while the window goes
// on answering; its result comes back to the main thread's message loop. The
// wait cursor shows for as long as any job runs. A job touches only what it
// was handed: copies made on the main thread, or pictures nobody changes.
//
// A job nobody waits for any more (a new load made it useless, the window
// closes) is cancelled: its thread answers to a flag of its own, which the
// long passes look at once a row (Cancellation.h), so it ends within a row
// and its result or failure goes nowhere.
#pragma once

#include "workbench/base/WaitCursor.h"

#include "platform/graphics/foundation/Cancellation.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class BackgroundJobs {
public:
    using JobId = int;

    BackgroundJobs() = default;
    // Cancels the jobs still running and waits for them to stop; their
    // results go nowhere.
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Runs work on its own thread, then done(result) on the main thread, or
    // failed(exception) when work raised one; neither once it is cancelled.
    template <class Result>
    JobId Start(std::function<Result()> work, std::function<void(Result)> done,
                std::function<void(std::exception_ptr)> failed)
    {
        auto outcome = std::make_shared<Outcome<Result>>();
        return Launch(
            [outcome, work = std::move(work)] {
                try {
                    outcome->result.emplace(work());
                } catch (const ECancelled&) {
                    // Stopped on request: Finished delivers nothing.
                } catch (...) {
                    outcome->failure = std::current_exception();
                }
            },
            [outcome, done = std::move(done), failed = std::move(failed)] {
                if (outcome->failure)
                    failed(outcome->failure);
                else if (outcome->result)
                    done(std::move(*outcome->result));
            });
    }

    // Asks the job to stop; it ends within a row of its pass. Nothing is
    // delivered for it, even when it had already finished. A job that has
    // gone is no matter.
    void Cancel(JobId id);

    // Whether a job runs, a cancelled one still stopping too.
    bool Busy() const { return !running_.empty(); }

private:
    template <class Result>
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    struct Job {
        JobId id = 0;
        std::shared_ptr<Cancellation> cancellation;
        std::thread thread;
    };
    JobId Launch(std::function<void()> work, std::function<void()> finish);
    void Finished(JobId id, const std::function<void()>& finish);

    QObject context_; // where the results are delivered; goes after the threads are joined
    std::vector<Job> running_;
    JobId nextId_ = 0;
    std::optional<WaitCursor> wait_;
};
