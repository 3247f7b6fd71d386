/*
 * Turns a WrapObservation into pictures and figures: the halftone with its wrapped pixels
 * coloured, a key with the counts, and smaller or partial views of the marks. WrapViewMark decides
 * which single mark stands for a pixel's flags, and colour, shape and counts all go through it, so
 * picture and key agree. The reducing functions work on the raw flags instead, before that choice
 * is made.
 */
#include "WrapPicture.h"

#include "FontFiles.h"
#include "KeyWords.h"
#include "MarkKeys.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr int KeyGap = 8;     // between the picture and its key, as the tone map's legend
constexpr int KeyPadding = 8; // around the key's words
constexpr int LineGap = 4;    // between two lines of the key

// Writes a single pixel, in the blue, green, red byte order of a 24-bit bitmap.
void PutRow(std::uint8_t* pixel, Rgb color)
{
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

// The picture must already have at least the halftone's size, and the observation must cover the
// same pixels. A mark hides the halftone's own colour; unmarked black is drawn faded so that the
// marks stand out.
void DrawPictureRows(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    for (int y = 0; y < pixelColor.Height(); ++y) {
        std::uint8_t* const row = picture.Row24Bit(y);
        for (int x = 0; x < pixelColor.Width(); ++x) {
            const std::optional<Rgb> mark = WrapMarkColor(wraps.MarksAt(x, y));
            PutRow(row + 3 * static_cast<std::size_t>(x),
                   mark                         ? *mark
                       : pixelColor.White(x, y) ? RgbWhite
                                                : FadedBlack);
        }
    }
}

} // namespace

std::optional<Rgb> WrapMarkColor(WrapMarks marks)
{
    const std::optional<Mark> mark = WrapViewMark(marks);
    if (!mark) return std::nullopt;
    return MarkOf(*mark).color;
}

MarkShape WrapMarkShape(WrapMarks marks)
{
    const std::optional<Mark> mark = WrapViewMark(marks);
    return mark ? MarkOf(*mark).shape : MarkShape::None;
}

WrapMarkCounts CountWrapMarks(const WrapObservation& wraps)
{
    WrapMarkCounts counts;
    // Widened before multiplying, so that the product of a large picture's sides does not overflow
    // an int.
    counts.pixels = static_cast<std::int64_t>(wraps.width) * wraps.height;
    for (const WrapMarks marks : wraps.marks) {
        const std::optional<Mark> mark = WrapViewMark(marks);
        if (!mark) continue;
        // A pixel adds to one count at most, even when several flags are set, so the counts can be
        // summed without counting a pixel twice.
        switch (*mark) {
        case Mark::Negative: ++counts.negative; break;
        case Mark::CarryAndBorrow: ++counts.both; break;
        case Mark::Borrow: ++counts.lighter; break;
        case Mark::Carry: ++counts.darker; break;
        default: break;
        }
    }
    return counts;
}

std::string MarkShareText(std::int64_t count, std::int64_t pixels)
{
    const double percent = pixels > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(pixels) : 0;
    // Keeps a rare mark from reading as none: 3 of 10,000 pixels are 0.03 %, which would print as
    // 0.0 %, while a count of 0 does print so.
    if (count > 0 && percent < 0.05) return "< 0.1 %";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", percent);
    return text;
}

void DrawWrapPicture(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    // Emptied first, so that an empty halftone leaves an empty picture and not the previous one.
    picture.SetSize(0, 0);
    if (pixelColor.Empty()) return;
    picture.SetSize(pixelColor.Width(), pixelColor.Height());
    DrawPictureRows(pixelColor, wraps, picture);
}

void DrawWrapKey(const WrapObservation& wraps, TBitmap& key)
{
    const TextPainter text(WindowFontPixels);
    const WrapMarkCounts counts = CountWrapMarks(wraps);
    const std::vector<KeyEntry> entries = WrapKeyLines(&counts);
    const int line = text.LineHeight() + LineGap;
    const int swatch = text.LineHeight();
    int width = text.Width(key_words::WrapTitle);
    for (const KeyEntry& entry : entries) width = std::max(width, swatch + 6 + text.Width(entry.words));
    // One line for the title and one for each entry: with a line height of 16, line is 20, and
    // four entries give 16 + 5 x 20 = 116 pixels.
    SetFilled(key, width + 2 * KeyPadding, 2 * KeyPadding + (1 + static_cast<int>(entries.size())) * line, RgbWhite);
    text.Draw(key, KeyPadding, KeyPadding, key_words::WrapTitle, LegendInk);
    int top = KeyPadding + line;
    for (const KeyEntry& entry : entries) {
        FillRectangle(key, KeyPadding, top, swatch, swatch, entry.color);
        DrawMarkShape(key, KeyPadding, top, swatch, entry.shape, ShapeInk(entry.color));
        DrawFrame(key, KeyPadding, top, swatch, swatch, LegendInk);
        text.Draw(key, KeyPadding + swatch + 6, top, entry.words, LegendInk);
        top += line;
    }
}

void DrawWrapPictureWithKey(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    TBitmap key;
    DrawWrapKey(wraps, key);
    const int width = std::max(pixelColor.Width(), key.Width());
    // Sizes and whitens the whole area before anything is drawn, as the halftone and the key can
    // differ in width and neither fills what the other leaves over. Under a halftone 40 pixels
    // high the key starts at row 48.
    SetFilled(picture, width, pixelColor.Height() + KeyGap + key.Height(), RgbWhite);
    DrawPictureRows(pixelColor, wraps, picture);
    for (int y = 0; y < key.Height(); ++y)
        std::copy_n(key.ConstRow24Bit(y), 3 * static_cast<std::size_t>(key.Width()),
                    picture.Row24Bit(pixelColor.Height() + KeyGap + y));
}

std::vector<WrapMarks> ReduceWrapMarks(const WrapObservation& wraps, int factor)
{
    if (factor < 1) factor = 1;
    // Rounds up, so that a partial block at the edge keeps a cell: 10 pixels at factor 4 give 3
    // cells, the last covering pixels 8 and 9.
    const int across = (wraps.width + factor - 1) / factor, down = (wraps.height + factor - 1) / factor;
    std::vector<WrapMarks> reduced(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    for (int y = 0; y < wraps.height; ++y) {
        WrapMarks* const out = reduced.data() + static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(across);
        const WrapMarks* const in =
            wraps.marks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wraps.width);
        // Flags are joined by OR, so a single wrapped pixel still shows in its reduced cell.
        for (int x = 0; x < wraps.width; ++x) out[x / factor] |= in[x];
    }
    return reduced;
}

WrapMarks WrapMarksUnder(const WrapObservation& wraps, int left, int top, int width, int height)
{
    // Clips the rectangle to the picture, right and bottom edges excluded: left -3 with width 5
    // leaves columns 0 and 1. A rectangle wholly outside leaves nothing to loop over and gives 0.
    const int x0 = std::max(left, 0), x1 = std::min(left + width, wraps.width);
    const int y0 = std::max(top, 0), y1 = std::min(top + height, wraps.height);
    WrapMarks marks = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) marks |= wraps.MarksAt(x, y);
    return marks;
}
