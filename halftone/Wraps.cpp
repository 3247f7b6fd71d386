#include "Wraps.h"

#include "PixelColorDiffusion.h"
#include "PlainPixelColors.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/CheckedSize.h"

#include <algorithm>

namespace {

class WrapWatcher : public PixelColorWatcherBase {
public:
    WrapWatcher(WrapObservation& observation, PixelColorCheckpoints* checkpoints)
        : observation_(observation)
        , checkpoints_(checkpoints)
    {
    }

    void Share(int x, int y, TColor before, TColor after) noexcept
    {
        const WrapKind kind = ClassifyShare(before, after);
        observation_.counts.Add(kind);
        observation_.marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(observation_.width) +
                           static_cast<std::size_t>(x)] |= static_cast<WrapMarks>(kind);
    }

    void RowStarts(int y, const TColor* row, int width)
    {
        StopIfCancelled();
        if (checkpoints_ && y % PixelColorCheckpoints::Spacing == 0)
            checkpoints_->rows.insert(checkpoints_->rows.end(), row, row + width);
    }

private:
    WrapObservation& observation_;
    PixelColorCheckpoints* checkpoints_;
};

} // namespace

void CountMarkedPixels(WrapObservation& observation)
{
    const auto count = [&](WrapKind kind) -> std::int64_t {
        return std::count_if(observation.marks.begin(), observation.marks.end(),
                             [kind](WrapMarks m) { return HasMark(m, kind); });
    };
    observation.pixelsCarried = count(WrapKind::Carried);
    observation.pixelsBorrowed = count(WrapKind::Borrowed);
    observation.pixelsNegative = count(WrapKind::Negative);
}

MemoryNeed WrapObservationNeed(std::int64_t width, std::int64_t height)
{
    return MemoryNeed().AddBitmap(width, height, 24).AddPerPixel(width, height, WrapObservationBytesPerPixel);
}

WrapObservation ObserveWraps(const TBitmap& source, PixelColorCheckpoints* checkpoints)
{
    WrapObservation observation;
    if (checkpoints) *checkpoints = PixelColorCheckpoints{source.Width(), {}};
    if (source.Empty()) return observation;
    TBitmap rgb;
    rgb.Assign(source);
    rgb.ConvertTo24Bit();
    observation.width = rgb.Width();
    observation.height = rgb.Height();
    // Zeroed a row at a time: on a large picture the first touch of so many
    // pages takes a while, and a cancelled job should not wait for it.
    observation.marks.reserve(RequireSize(rgb.Width(), rgb.Height(), sizeof(WrapMarks)));
    for (int y = 0; y < rgb.Height(); ++y) {
        StopIfCancelled();
        observation.marks.insert(observation.marks.end(), static_cast<std::size_t>(rgb.Width()), 0);
    }
    WrapWatcher watcher(observation, checkpoints);
    PlainPixelColors<WrapWatcher> pixels(rgb, 0, rgb.Height(), watcher);
    DiffuseOnPixelColors(pixels);
    CountMarkedPixels(observation);
    return observation;
}
