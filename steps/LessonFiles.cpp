/*
 * Writes a lesson's pixels out as one animated GIF or as a folder of PNG frames. Both writers run
 * the same loop: draw a frame, encode it, report progress, and throw Cancelled if the callback
 * says stop. Each catches Cancelled itself and returns false, while other exceptions go on to the
 * caller. Since LessonFrames draws every frame into the same bitmap, a frame has to be handed to
 * its encoder before the next one is drawn.
 */
#include "LessonFiles.h"

#include "formats/GifEncoder.h"
#include "formats/PngEncoder.h"
#include "formats/WholeFile.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/foundation/TextRules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

[[noreturn]] void CannotCreate(const std::string& path, const std::string& reason)
{
    throw EFCreateError(FormatMessage(SFCreateError, FullPath(path)) + ": " + reason);
}

// Thrown through a writer to leave it at a cancel.
struct Cancelled { };

std::vector<GifColor> ExactColors()
{
    std::vector<GifColor> colors;
    for (const Rgb& c : StepDrawingColors()) colors.push_back({c.red, c.green, c.blue});
    return colors;
}

} // namespace

std::string LessonFrameName(std::int64_t index)
{
    // Room for the longest result: 6 characters of prefix, up to 20 for the number and its sign, 4
    // of extension and the closing zero make 31.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04lld.png", static_cast<long long>(index + 1));
    return name;
}

bool WriteLessonGif(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& path, int delayMs,
                    const LessonProgress& progress)
{
    try {
        // A cancel leaves the callback by an exception because a normal return would tell
        // WriteFileWhole that the file is complete.
        WriteFileWhole(path, [&](ByteSink& sink) {
            const std::vector<GifColor> exact = ExactColors();
            std::unique_ptr<GifAnimation> animation;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const TBitmap& frame = frames.Draw(steps[i]);
                // Made at the first frame, which supplies the size.
                if (!animation)
                    animation = std::make_unique<GifAnimation>(sink, frame.Width(), frame.Height(), delayMs, exact);
                animation->Add(frame);
                // An empty progress function means nobody is listening. The last frame is reported
                // too, so even then a cancel still counts.
                if (progress && !progress(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(steps.size())))
                    throw Cancelled{};
            }
            // With no steps no animation was ever made.
            if (animation) animation->Finish();
        });
    } catch (const Cancelled&) {
        return false;
    }
    return true;
}

bool WriteLessonFrames(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& folder,
                       const LessonProgress& progress)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target(folder);
    // An existing folder is accepted as the target; anything else of that name is refused before
    // any drawing.
    if (fs::exists(target, error) && !fs::is_directory(target, error)) CannotCreate(folder, std::strerror(ENOTDIR));
    // A fresh folder beside the target, so that a cancel or a failure never
    // leaves some frames of this lesson among those of another.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string partialName = ".";
    // For "out/lesson" and process 42 this gives "out/.lesson.partial-42". The process number
    // keeps two running exports apart.
    partialName.append(target.filename().string()).append(".partial-").append(std::to_string(::getpid()));
    const fs::path partial = parent / partialName;
    // Clears what an earlier run with the same process number may have left, since
    // create_directory gives false for a folder that exists.
    fs::remove_all(partial, error);
    if (!fs::create_directory(partial, error)) CannotCreate(partial.string(), error.message());
    try {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const TBitmap& frame = frames.Draw(steps[i]);
            WriteFileWhole((partial / LessonFrameName(static_cast<std::int64_t>(i))).string(),
                           [&](ByteSink& sink) { EncodePng24(frame, sink); });
            if (progress && !progress(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(steps.size())))
                throw Cancelled{};
        }
        // The target is first touched here, after the last chance to cancel, so a cancelled export
        // leaves it as it was.
        if (!fs::exists(target, error) && !fs::create_directory(target, error)) CannotCreate(folder, error.message());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string name = LessonFrameName(static_cast<std::int64_t>(i));
            // A rename replaces a frame of the same name already in the target.
            fs::rename(partial / name, target / name, error);
            if (error) CannotCreate((target / name).string(), error.message());
        }
    } catch (const Cancelled&) {
        fs::remove_all(partial, error);
        return false;
    } catch (...) {
        // Passing error keeps a failed clean-up from throwing a filesystem error in place of the
        // one being passed on.
        fs::remove_all(partial, error);
        throw;
    }
    fs::remove_all(partial, error);
    return true;
}
