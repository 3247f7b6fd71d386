// Animated GIF through giflib (Debian's libgif): frames of 24-bit bitmaps,
// each with a colour table of its own, looping, written to a ByteSink as
// they come so that memory is a frame's whatever their number.
//
// A frame of at most 256 colours is kept exactly. A frame with more (the
// blended edges of smoothed glyphs and lines) keeps exactly the colours it
// is told to keep, then its most common other colours up to 256; every
// other pixel takes the nearest colour of that table.
#pragma once

#include "ByteSink.h"

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

struct GifColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};

class GifAnimation {
public:
    // Starts an animation of width x height frames, each shown delayMs
    // (rounded to the format's hundredths of a second), looping for ever.
    GifAnimation(ByteSink& sink, int width, int height, int delayMs, std::span<const GifColor> exact);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Appends frame (24 bits per pixel, the animation's size).
    void Add(const TBitmap& frame);
    // Ends the file; raises EWriteError when the sink fails.
    void Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};
