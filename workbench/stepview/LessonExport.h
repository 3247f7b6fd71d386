// 檔案 → 匯出逐步…: a lesson of the step view written off the window's
// thread, as an animated GIF, numbered PNG frames (the frames halftone-cli
// lesson writes, from the same code) or a PDF handout, one step a page, its
// words as text (Qt's own PDF writer drawing through the window's painter
// canvas). A cancel or a failure leaves nothing half-written.
#pragma once

#include "halftone/DecisionTrace.h"
#include "halftone/Wraps.h"
#include "steps/Lesson.h"
#include "steps/LessonFiles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum class LessonFormat { Gif, PngFrames, Pdf };

struct LessonExportChoice {
    LessonRequest request;
    LessonFormat format = LessonFormat::Gif;
    std::string path; // the file, or the folder of PNG frames
};

// One step a page, the view drawn at the request's size in points, its
// words as text. Gives false when cancelled (nothing left behind).
bool WriteLessonPdf(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& path,
                    const LessonRequest& request, const LessonProgress& progress = {});

class LessonExport {
public:
    // Checks the request at once (raises Exception with its message).
    LessonExport(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                 LessonExportChoice choice);
    // Stops the work and waits for it.
    ~LessonExport();
    LessonExport(const LessonExport&) = delete;
    LessonExport& operator=(const LessonExport&) = delete;

    void Start();
    void Cancel() { cancel_ = true; }
    bool Finished() const { return finished_; }
    std::int64_t Done() const { return done_; }
    std::int64_t Total() const { return static_cast<std::int64_t>(steps_.size()); }
    // Once finished: whether it was cancelled, or why it failed.
    bool Cancelled() const { return cancelled_; }
    std::optional<std::string> Failure() const;

private:
    void Run();

    std::shared_ptr<const DecisionTrace> trace_;
    std::shared_ptr<const WrapObservation> wraps_;
    LessonExportChoice choice_;
    std::vector<RasterPlace> steps_;
    std::atomic<bool> cancel_{false}, finished_{false}, cancelled_{false};
    std::atomic<std::int64_t> done_{0};
    mutable std::mutex failureLock_;
    std::optional<std::string> failure_;
    std::thread worker_;
};
