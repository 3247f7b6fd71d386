// Figures that put the two halftones' tone errors side by side. A halftone's
// tone error is its local tone (LocalTone.h) minus the original's; "between"
// is the pixel-colour halftone's local tone minus the matrix halftone's.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <functional>
#include <vector>

// A tone error counts as large above this, in full tone (5 %).
inline constexpr double LargeToneError = 0.05;

struct ToneErrorFigures {
    double mean = 0;      // the mean absolute tone error, 0 .. 1
    double overLarge = 0; // the share of pixels whose absolute error exceeds LargeToneError
};

// A pixel and the difference of local tone there, TBitmap minus Matrix.
struct ToneSpot {
    int x = 0, y = 0;
    double difference = 0;
    friend bool operator==(const ToneSpot&, const ToneSpot&) = default;
};

struct ToneErrors {
    ToneErrorFigures matrix, pixelColor, between;
    // The first pixel, in raster order, where the two local tones differ
    // most in absolute value; (0, 0) with 0 when they never differ.
    ToneSpot worst;
};

// The figures of both halftones (same size as original) against original
// (any depth, its grey values as the commands compute them). Three smoothing
// passes; memory: a few dozen rows. All zeros for an empty picture.
ToneErrors MeasureToneErrors(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor);

// Takes each row of the local tone difference (pixel-colour minus matrix),
// from the top, as the figures' third pass makes it.
using DifferenceRowTaker = std::function<void(int y, const std::vector<double>& differences)>;

// The same, also handing each row of that difference to alsoTake, for a
// caller that needs it too (the spots' search): smoothed once for both.
ToneErrors MeasureToneErrors(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor,
                             const DifferenceRowTaker& alsoTake);
