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

void RequireMemoryForRun(const TBitmap& source, StepsNeed stepsNeed, SourceUse use)
{
    // A source of another depth is converted into new storage, handed over
    // or not.
    const SourceUse counted = source.BitsPerPixel() == 24 ? use : SourceUse::Kept;
    RequireMemory(HalftoneFrameNeed(source.Width(), source.Height(), stepsNeed, counted));
}

std::unique_ptr<TBitmap> SharedCopy(const TBitmap& source)
{
    auto working = std::make_unique<TBitmap>();
    working->Assign(source);
    return working;
}

// The passes read and write every row as 3-byte pixels; other formats are
// converted first. The conversion builds new storage, so the pixels shared
// with the source stay as they are.
void MakeTwentyFourBit(TBitmap& working)
{
    working.ConvertTo24Bit();
}

} // namespace

MemoryNeed HalftoneFrameNeed(std::int64_t width, std::int64_t height, StepsNeed stepsNeed, SourceUse use)
{
    // Kept: the working bitmap always gets storage of its own, a conversion
    // or the blank rows the grey pass writes from a 24-bit source.
    MemoryNeed need;
    if (use == SourceUse::Kept) need.AddBitmap(width, height, 24);
    if (stepsNeed) need.Add(stepsNeed(width, height));
    return need;
}

std::unique_ptr<TBitmap> MakeWorkingBitmap(const TBitmap& source)
{
    std::unique_ptr<TBitmap> working = SharedCopy(source);
    MakeTwentyFourBit(*working);
    return working;
}

void HandOver(std::unique_ptr<TBitmap> working, TPicture& result)
{
    result.Assign(working.get());
}

bool RunHalftoneFrame(TPicture& source, TPicture& result, CommandSteps commandSteps, StepsNeed stepsNeed, SourceUse use)
{
    TBitmap* const sourceBitmap = SourceBitmapOrNotice(source);
    if (!sourceBitmap) return false;
    // After the notice, which opens a box: nothing waits on a box.
    const std::scoped_lock oneRunAtATime(HalftoneCommandLock());
    RequireMemoryForRun(*sourceBitmap, stepsNeed, use);
    std::unique_ptr<TBitmap> working = SharedCopy(*sourceBitmap);
    // The working bitmap is now the pixels' last holder but for the source.
    if (use == SourceUse::HandedOver) source.Assign(nullptr);
    MakeTwentyFourBit(*working);
    commandSteps(*working);
    HandOver(std::move(working), result);
    return true;
}
