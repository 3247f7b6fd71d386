#include "ToneErrors.h"

#include "LocalTone.h"

#include "halftone/GreyRule.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Sums |error| and counts the large ones, row by row.
class ErrorTally {
public:
    void Add(const std::vector<double>& errors)
    {
        for (const double error : errors) {
            const double size = std::abs(error);
            sum_ += size;
            large_ += size > LargeToneError;
        }
        pixels_ += static_cast<std::int64_t>(errors.size());
    }
    ToneErrorFigures Figures() const
    {
        if (pixels_ == 0) return {};
        return {sum_ / static_cast<double>(pixels_), static_cast<double>(large_) / static_cast<double>(pixels_)};
    }

private:
    double sum_ = 0; // added row by row in raster order, the same in every build
    std::int64_t large_ = 0, pixels_ = 0;
};

// The original's grey values, a row at a time, read as the commands read a
// picture of any depth (converted as their frame converts it).
class GreyLevels {
public:
    explicit GreyLevels(const TBitmap& original)
        : original_(original)
        , unwritten_(original.UnwrittenColor())
        , scratch_(3 * static_cast<std::size_t>(original.Width()))
    {
    }
    void Row(int y, std::int32_t* levels)
    {
        const std::uint8_t* const row = original_.RowAs24Bit(y, scratch_.data(), unwritten_);
        for (int x = 0; x < original_.Width(); ++x) {
            const std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            levels[x] = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
        }
    }

private:
    const TBitmap& original_;
    TColor unwritten_;
    std::vector<std::uint8_t> scratch_;
};

// A halftone's tone error: its levels as 255 for white, the original's as its
// grey value, both over a full level of 255.
ToneErrorFigures HalftoneToneError(const TBitmap& original, const OneBitPicture& halftone)
{
    ErrorTally tally;
    GreyLevels greys(original);
    std::vector<std::int32_t> white(static_cast<std::size_t>(original.Width()));
    ForEachLocalToneRow<255>(
        original.Width(), original.Height(), 255.0,
        [&](int y, std::int32_t* levels) {
            greys.Row(y, levels);
            UnpackWhite(halftone, y, white.data());
            for (std::size_t x = 0; x < white.size(); ++x) levels[x] = 255 * white[x] - levels[x];
        },
        [&](int, const std::vector<double>& errors) { tally.Add(errors); });
    return tally.Figures();
}

} // namespace

ToneErrors MeasureToneErrors(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    return MeasureToneErrors(original, matrix, pixelColor, nullptr);
}

ToneErrors MeasureToneErrors(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor,
                             const DifferenceRowTaker& alsoTake)
{
    ToneErrors errors;
    if (original.Empty() || matrix.Empty()) return errors;
    errors.matrix = HalftoneToneError(original, matrix);
    errors.pixelColor = HalftoneToneError(original, pixelColor);
    ErrorTally between;
    double largest = -1;
    ForEachLocalToneDifferenceRow(matrix, pixelColor, [&](int y, const std::vector<double>& differences) {
        between.Add(differences);
        for (std::size_t x = 0; x < differences.size(); ++x) {
            if (std::abs(differences[x]) > largest) {
                largest = std::abs(differences[x]);
                errors.worst = {static_cast<int>(x), y, differences[x]};
            }
        }
        if (alsoTake) alsoTake(y, differences);
    });
    errors.between = between.Figures();
    return errors;
}
