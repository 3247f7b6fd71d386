// Work that would hold up the window (the wrap observation, the decision
// trace, the tone figures) runs on a thread of its own while the window goes
// on answering; its result comes back to the main thread's message loop. The
// wait cursor shows for as long as any job runs. A job touches only what it
// was handed: copies made on the main thread, or pictures nobody changes.
#pragma once

#include "WaitCursor.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class BackgroundJobs {
public:
    BackgroundJobs() = default;
    // Waits for the jobs still running; their results go nowhere.
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Runs work on its own thread, then done(result) on the main thread, or
    // failed(exception) when work raised one.
    template <class Result>
    void Start(std::function<Result()> work, std::function<void(Result)> done,
               std::function<void(std::exception_ptr)> failed)
    {
        auto outcome = std::make_shared<Outcome<Result>>();
        Launch(
            [outcome, work = std::move(work)] {
                try {
                    outcome->result.emplace(work());
                } catch (...) {
                    outcome->failure = std::current_exception();
                }
            },
            [outcome, done = std::move(done), failed = std::move(failed)] {
                if (outcome->failure)
                    failed(outcome->failure);
                else
                    done(std::move(*outcome->result));
            });
    }

    bool Busy() const { return !running_.empty(); }

private:
    template <class Result>
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    struct Job {
        int id = 0;
        std::thread thread;
    };
    void Launch(std::function<void()> work, std::function<void()> finish);
    void Finished(int id, const std::function<void()>& finish);

    QObject context_; // where the results are delivered; goes after the threads are joined
    std::vector<Job> running_;
    int nextId_ = 0;
    std::optional<WaitCursor> wait_;
};
