// The pictures the project draws itself: the test chart (samples/chart.bmp)
// and the small teaching pictures of the window's 檔案 → 示範圖, each where
// the pixel-colour halftone's fault shows plainly. halftone-cli sample NAME
// OUT writes each of them; nothing is shipped as a file but the chart.
#pragma once

#include "platform/graphics/picture/Bitmap.h"

#include <span>
#include <string_view>

struct SamplePicture {
    const char* name;        // halftone-cli's word for it
    const char* title;       // the window's, which its captions and status bar show
    const char* menuCaption; // with its mnemonic
    const char* about;       // one line for halftone-cli's help
    int width, height;
    void (*draw)(TBitmap& picture); // into a bitmap of width x height, 24 bits per pixel
};

// The chart first, then the teaching pictures, in the menu's order.
std::span<const SamplePicture> SamplePictures();
const SamplePicture* SampleNamed(std::string_view name);

// A new 24-bit bitmap with the sample drawn in it.
void DrawSample(const SamplePicture& sample, TBitmap& picture);
