/*
 * Loads previews on one worker thread that sleeps until a path is pending. Load and Cancel change
 * the pending path, the request number and the cancel flag together under the mutex, and Work
 * takes them over under the same mutex. Loading itself runs unlocked, so a newer request can raise
 * the flag meanwhile. Before delivery the flag is tested once more.
 */
#include "PreviewLoader.h"

#include "Bitmap.h"
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "Picture.h"

#include <cmath>

namespace {

PicturePreview BitmapPreview(const ByteSource& file, const std::atomic<bool>* cancel)
{
    PicturePreview preview;
    if (file.Size() == 0) return preview; // an empty bitmap shows nothing
    const BmpLayout layout = ReadBmpHeaders(file);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(ReadBmp(file, BmpReadOptions{MaxBmpPixels, PreviewStep(layout.width, layout.height), cancel}));
    // Converted here, so that the window's thread only copies rows.
    bitmap->ConvertTo24Bit();
    preview.width = layout.width;
    preview.height = layout.height;
    preview.graphic = std::move(bitmap);
    return preview;
}

} // namespace

int PreviewStep(std::int64_t width, std::int64_t height)
{
    // 8000 x 6000 is 48,000,000 pixels, above the whole-picture limit of 16,777,216. The square
    // root of 48,000,000 / 4,194,304 is about 3.4, so the search starts at 3. That gives 2667 x
    // 2000, still too many, and step 4 gives 2000 x 1500, which fits. Divisions round up because a
    // partial last step still yields a row or column.
    if (width * height <= PreviewWholeUpToPixels) return 1;
    int step = static_cast<int>(std::sqrt(static_cast<double>(width * height) / PreviewSampledPixels));
    if (step < 1) step = 1;
    while (((width + step - 1) / step) * ((height + step - 1) / step) > PreviewSampledPixels) ++step;
    return step;
}

PicturePreview LoadPicturePreview(const std::string& path, const std::atomic<bool>* cancel)
{
    PicturePreview preview;
    try {
        std::unique_ptr<TGraphic> graphic = NewGraphicForExtension(PictureFileExtension(path));
        if (!graphic) return preview;
        const OpenedFile file(path);
        if (dynamic_cast<TBitmap*>(graphic.get())) {
            preview = BitmapPreview(file, cancel);
        } else {
            graphic->LoadFromSource(file);
            preview.width = graphic->Width();
            preview.height = graphic->Height();
            preview.graphic = std::move(graphic);
        }
    } catch (const Exception&) {
        // Only the Exception family is caught, so LoadCancelled must stay outside it to reach
        // Work.
        return {}; // a preview never reports a failure
    }
    if (preview.graphic && preview.graphic->Empty()) return {};
    return preview;
}

// The thread starts during initialisation, so worker_ has to remain the last member declared: Work
// uses the mutex, the condition variable and the flags at once.
PreviewLoader::PreviewLoader(Delivery deliver)
    : deliver_(std::move(deliver))
    , worker_([this] { Work(); })
{
}

PreviewLoader::~PreviewLoader()
{
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and falling asleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
        cancel_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

std::uint64_t PreviewLoader::Load(std::string path)
{
    std::uint64_t request = 0;
    {
        const std::lock_guard lock(mutex_);
        // A path still waiting is overwritten, so of several quick calls only the last is loaded.
        pending_ = std::move(path);
        request = ++requests_;
        cancel_ = true; // the load under way, if any, is overtaken
    }
    wake_.notify_one();
    return request;
}

void PreviewLoader::Cancel()
{
    const std::lock_guard lock(mutex_);
    pending_.reset();
    ++requests_;
    cancel_ = true;
}

void PreviewLoader::Work()
{
    for (;;) {
        std::string path;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            path = std::move(*pending_);
            pending_.reset();
            // A pending path means that Load was the last to change requests_, since Cancel clears
            // the path; the number therefore belongs to this path.
            request = requests_;
            // Cleared under the lock that takes the path; done later, it could wipe out the signal
            // of a newer request.
            cancel_ = false;
        }
        PicturePreview preview;
        try {
            preview = LoadPicturePreview(path, &cancel_);
        } catch (const LoadCancelled&) {
            continue;
        } catch (const std::exception&) {
            // Anything else (memory the system refused) shows nothing.
        }
        preview.request = request;
        preview.path = path;
        {
            // Delivered under the lock, so that a request made meanwhile
            // either overtakes it here or comes after it: never both.
            const std::lock_guard lock(mutex_);
            // A load may finish without noticing the flag. The mutex is not recursive, so deliver_
            // must not call Load or Cancel.
            if (cancel_ || stopping_) continue;
            deliver_(std::move(preview));
        }
    }
}
