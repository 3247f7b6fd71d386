/*
 * A job's thread runs work, then posts Finished to the thread of context_, which joins it and runs
 * finish. running_ has no lock, so Launch belongs on that thread too.
 */
#include "BackgroundJobs.h"

#include <QMetaObject>

#include <algorithm>

BackgroundJobs::~BackgroundJobs()
{
    // Joined before context_ is destroyed, since a running thread still posts to it.
    for (Job& job : running_) job.thread.join();
}

void BackgroundJobs::Launch(std::function<void()> work, std::function<void()> finish)
{
    const int id = ++nextId_;
    if (!wait_) wait_.emplace();
    QObject* const context = &context_;
    running_.push_back(Job{id, std::thread([this, id, context, work = std::move(work), finish = std::move(finish)] {
                               work();
                               // Queued: runs on the main thread, unless the jobs have gone by then.
                               QMetaObject::invokeMethod(
                                   context, [this, id, finish] { Finished(id, finish); }, Qt::QueuedConnection);
                           })});
}

void BackgroundJobs::Finished(int id, const std::function<void()>& finish)
{
    const auto job = std::find_if(running_.begin(), running_.end(), [id](const Job& j) { return j.id == id; });
    if (job != running_.end()) {
        job->thread.join();
        running_.erase(job);
    }
    // Comes before finish, which may launch another job.
    if (running_.empty()) wait_.reset();
    finish();
}
