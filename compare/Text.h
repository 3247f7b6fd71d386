// Words on the pictures compare/ draws (keys, the plot), in the window's
// own font and language: glyphs drawn by FreeType from the files fontconfig
// gives for the window's font (FontFiles.h), each glyph from the first file
// that has it, as the window takes its Chinese from a second font too. The
// window saves pictures drawn here, so a saved key and the one halftone-cli
// writes are the same pixels.
#pragma once

#include "Raster.h"

#include <memory>
#include <string_view>
#include <vector>

class TextPainter {
public:
    // The window's font at a character height of pixels (the window's own
    // text: WindowFontPixels, times the screen's device pixel ratio). Raises
    // EInvalidGraphic when no font can be found or read.
    explicit TextPainter(int pixels);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    int Pixels() const;
    // A line's height, and how far its baseline lies below its top.
    int LineHeight() const;
    int Ascent() const;
    // The width of utf8 drawn in one line.
    int Width(std::string_view utf8) const;

    // Draws utf8 in one line, the line's top-left corner at (left, top),
    // blended over what the bitmap holds; what falls outside is cut. With
    // fewer levels than 256, each pixel's coverage is rounded to one of
    // that many (so that a picture keeps to few colours).
    void Draw(TBitmap& bitmap, int left, int top, std::string_view utf8, Rgb ink, int levels = 256) const;
    // The same turned a quarter anticlockwise (read from bottom to top): the
    // line's top runs along x = left, its start at y = bottom.
    void DrawUpwards(TBitmap& bitmap, int left, int bottom, std::string_view utf8, Rgb ink) const;

private:
    struct Line {
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage; // width x height, 255 = all ink
    };
    Line Render(std::string_view utf8) const;

    struct Faces;
    std::unique_ptr<Faces> faces_;
};
