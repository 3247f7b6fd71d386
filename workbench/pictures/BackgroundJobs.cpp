/*
 * Runs each job on its own thread and brings its end back to the main thread through a queued
 * call. Launch enters the job in running_ and shows the wait cursor; Finished joins the thread,
 * removes the entry and, unless the job was cancelled, hands over the outcome.
 */
#include "BackgroundJobs.h"

#include <QMetaObject>

#include <algorithm>

BackgroundJobs::~BackgroundJobs()
{
    // Flags every job before the first join, so that they wind down together rather than one after
    // another.
    for (Job& job : running_) job.cancellation->Cancel();
    for (Job& job : running_) job.thread.join();
}

BackgroundJobs::JobId BackgroundJobs::Launch(std::function<void()> work, std::function<void()> finish)
{
    const JobId id = ++nextId_;
    if (!wait_) wait_.emplace();
    auto cancellation = std::make_shared<Cancellation>();
    QObject* const context = &context_;
    std::thread thread([this, id, context, cancellation, work = std::move(work), finish = std::move(finish)] {
        {
            const CancelledBy watched(cancellation.get());
            work();
        }
        // Queued: runs on the main thread, unless the jobs have gone by then.
        QMetaObject::invokeMethod(
            context, [this, id, finish] { Finished(id, finish); }, Qt::QueuedConnection);
    });
    // The thread may already be done, but Finished waits for the message loop and so finds this
    // entry.
    running_.push_back(Job{id, std::move(cancellation), std::move(thread)});
    return id;
}

void BackgroundJobs::Cancel(JobId id)
{
    const auto job = std::find_if(running_.begin(), running_.end(), [id](const Job& j) { return j.id == id; });
    if (job != running_.end()) job->cancellation->Cancel();
}

void BackgroundJobs::Finished(JobId id, const std::function<void()>& finish)
{
    const auto job = std::find_if(running_.begin(), running_.end(), [id](const Job& j) { return j.id == id; });
    bool cancelled = false;
    if (job != running_.end()) {
        job->thread.join();
        cancelled = job->cancellation->Cancelled();
        running_.erase(job);
    }
    if (running_.empty()) wait_.reset();
    if (!cancelled) finish();
}
