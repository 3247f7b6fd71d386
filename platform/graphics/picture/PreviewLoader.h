// Loading the open dialog's preview off the window's thread: one worker
// thread loads the file last asked for, and gives up a load as soon as a newer
// one is asked for (the reader checks a cancel flag between rows).
#pragma once

#include "Graphic.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Above this many pixels a bitmap's preview is decoded from every n-th row
// and column only, n the smallest that brings it within PreviewSampledPixels.
inline constexpr std::int64_t PreviewWholeUpToPixels = std::int64_t{16} << 20;
inline constexpr std::int64_t PreviewSampledPixels = std::int64_t{4} << 20;

// What the preview shows of one file.
struct PicturePreview {
    std::uint64_t request = 0; // the number Load gave the request
    std::string path;
    // The picture to draw, bitmaps in 24 bits per pixel; nullptr when there
    // is nothing to show (any failure, an empty bitmap).
    std::unique_ptr<TGraphic> graphic;
    // The picture's own size, which a sampled bitmap is smaller than.
    int width = 0;
    int height = 0;
};

// The preview of path (request and path left for the caller to fill in):
// loaded by the picture rules (kind by extension, opening never waits), a
// large bitmap sampled. Failures give an empty preview; a set cancel flag
// raises LoadCancelled.
PicturePreview LoadPicturePreview(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// The step that brings a width x height picture within the preview's pixels.
int PreviewStep(std::int64_t width, std::int64_t height);

class PreviewLoader {
public:
    // Called on the worker thread with each finished preview that no newer
    // request has overtaken. It must hand the preview over to where it is
    // shown, and not call back into the loader.
    using Delivery = std::function<void(PicturePreview)>;

    explicit PreviewLoader(Delivery deliver);
    // Gives up the current load and waits for the worker to end.
    ~PreviewLoader();
    PreviewLoader(const PreviewLoader&) = delete;
    PreviewLoader& operator=(const PreviewLoader&) = delete;

    // Asks for path's preview, giving up any earlier request; returns the
    // request's number, which its delivery carries.
    std::uint64_t Load(std::string path);
    // Gives up the current request; nothing more is delivered for it.
    void Cancel();

private:
    void Work();

    Delivery deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> pending_; // guarded by mutex_
    std::uint64_t requests_ = 0;         // guarded by mutex_
    bool stopping_ = false;              // guarded by mutex_
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
