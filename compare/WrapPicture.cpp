#include "WrapPicture.h"

#include <algorithm>
#include <string>

namespace {

constexpr int KeyWidth = 560, KeyHeight = 92;
constexpr int KeyGap = 8; // between the picture and its key, as the tone map's legend

void PutRow(std::uint8_t* pixel, Rgb color)
{
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

void DrawPictureRows(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    for (int y = 0; y < pixelColor.Height(); ++y) {
        std::uint8_t* const row = picture.ScanLine(y);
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
    if (HasMark(marks, WrapKind::Negative)) return MarkNegative;
    const bool borrowed = HasMark(marks, WrapKind::Borrowed), carried = HasMark(marks, WrapKind::Carried);
    if (borrowed && carried) return MarkBoth;
    if (borrowed) return MarkTBitmapLighter;
    if (carried) return MarkTBitmapDarker;
    return std::nullopt;
}

void DrawWrapPicture(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    picture.SetSize(0, 0);
    if (pixelColor.Empty()) return;
    picture.SetSize(pixelColor.Width(), pixelColor.Height());
    DrawPictureRows(pixelColor, wraps, picture);
}

void DrawWrapKey(TBitmap& key)
{
    SetFilled(key, KeyWidth, KeyHeight, RgbWhite);
    const std::string title = "WHERE THE TBITMAP RED BYTE WRAPPED";
    DrawText(key, (KeyWidth - TextWidth(title, 2)) / 2, 0, title, LegendInk, 2);
    struct Entry {
        Rgb color;
        const char* words;
    };
    const Entry entries[] = {
        {MarkTBitmapLighter, "BORROW: BELOW 0, TURNS LIGHT"},
        {MarkTBitmapDarker, "CARRY: PAST 255, TURNS DARK"},
        {MarkBoth, "BOTH"},
        {MarkNegative, "NEGATIVE COLOUR, STORED BLACK"},
        {FadedBlack, "BLACK PIXEL OF THE TBITMAP RESULT"},
    };
    int column = 0, row = 0;
    for (const Entry& entry : entries) {
        const int left = 12 + column * (KeyWidth / 2), top = 26 + row * 20;
        FillRectangle(key, left, top, 14, 14, entry.color);
        DrawLine(key, left, top, left + 13, top, LegendInk);
        DrawLine(key, left, top + 13, left + 13, top + 13, LegendInk);
        DrawLine(key, left, top, left, top + 13, LegendInk);
        DrawLine(key, left + 13, top, left + 13, top + 13, LegendInk);
        DrawText(key, left + 20, top + 1, entry.words, LegendInk, 1);
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
}

void DrawWrapPictureWithKey(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture)
{
    TBitmap key;
    DrawWrapKey(key);
    const int width = std::max(pixelColor.Width(), key.Width());
    SetFilled(picture, width, pixelColor.Height() + KeyGap + key.Height(), RgbWhite);
    DrawPictureRows(pixelColor, wraps, picture);
    for (int y = 0; y < key.Height(); ++y)
        std::copy_n(key.ConstScanLine(y), 3 * static_cast<std::size_t>(key.Width()),
                    picture.ScanLine(pixelColor.Height() + KeyGap + y));
}

std::vector<WrapMarks> ReduceWrapMarks(const WrapObservation& wraps, int factor)
{
    if (factor < 1) factor = 1;
    const int across = (wraps.width + factor - 1) / factor, down = (wraps.height + factor - 1) / factor;
    std::vector<WrapMarks> reduced(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    for (int y = 0; y < wraps.height; ++y) {
        WrapMarks* const out = reduced.data() + static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(across);
        const WrapMarks* const in =
            wraps.marks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wraps.width);
        for (int x = 0; x < wraps.width; ++x) out[x / factor] |= in[x];
    }
    return reduced;
}

WrapMarks WrapMarksUnder(const WrapObservation& wraps, int left, int top, int width, int height)
{
    const int x0 = std::max(left, 0), x1 = std::min(left + width, wraps.width);
    const int y0 = std::max(top, 0), y1 = std::min(top + height, wraps.height);
    WrapMarks marks = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) marks |= wraps.MarksAt(x, y);
    return marks;
}
