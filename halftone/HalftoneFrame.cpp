#include "HalftoneFrame.h"

#include "CommandLock.h"

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Notices.h"

TBitmap* SourceBitmapOrNotice(TPicture& source)
{
    TBitmap* const bitmap = source.Bitmap();
    if (bitmap->Empty()) {
        ShowMessage(NoPictureNotice);
        return nullptr;
    }
    return bitmap;
}

namespace {

void RequireMemoryForRun(const TBitmap& source, std::uint64_t stepBytesPerPixel)
{
    RequireMemory(HalftoneFrameNeed(source.Width(), source.Height(), stepBytesPerPixel));
}

} // namespace

MemoryNeed HalftoneFrameNeed(std::int64_t width, std::int64_t height, std::uint64_t stepBytesPerPixel)
{
    // The working bitmap always gets storage of its own: a conversion, or the
    // blank rows the grey pass writes from a 24-bit source.
    return MemoryNeed().AddBitmap(width, height, 24).AddPerPixel(width, height, stepBytesPerPixel);
}

std::unique_ptr<TBitmap> MakeWorkingBitmap(const TBitmap& source)
{
    auto working = std::make_unique<TBitmap>();
    working->Assign(source);
    // The passes read and write every row as 3-byte pixels; other formats
    // are converted first. The conversion builds new storage, so the shared
    // source pixels stay as they are.
    working->ConvertTo24Bit();
    return working;
}

void HandOver(std::unique_ptr<TBitmap> working, TPicture& result)
{
    result.Assign(working.get());
}

bool RunHalftoneFrame(TPicture& source, TPicture& result, CommandSteps commandSteps, std::uint64_t stepBytesPerPixel)
{
    TBitmap* const sourceBitmap = SourceBitmapOrNotice(source);
    if (!sourceBitmap) return false;
    // After the notice, which opens a box: nothing waits on a box.
    const std::scoped_lock oneRunAtATime(HalftoneCommandLock());
    RequireMemoryForRun(*sourceBitmap, stepBytesPerPixel);
    std::unique_ptr<TBitmap> working = MakeWorkingBitmap(*sourceBitmap);
    commandSteps(*working);
    HandOver(std::move(working), result);
    return true;
}
