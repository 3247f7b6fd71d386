// Pictures built in code for the halftone tests, and ways to read results.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/Notices.h"
#include "platform/graphics/picture/Picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bgr = std::array<std::uint8_t, 3>; // blue, green, red: the order in a row

// A 24-bit picture whose pixel (x, y) is bgrAt(x, y).
inline void FillPicture(TPicture& picture, int width, int height, const std::function<Bgr(int x, int y)>& bgrAt)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const Bgr bgr = bgrAt(x, y);
            row[3 * x] = bgr[0];
            row[3 * x + 1] = bgr[1];
            row[3 * x + 2] = bgr[2];
        }
    }
    picture.Assign(&bitmap);
}

// A picture whose neutral source pixel (v, v, v) has grey value v - 1; so
// greyAt gives the grey value the grey pass will produce (0 stays 0 from v = 0).
inline Bgr NeutralForGrey(int grey)
{
    const auto v = static_cast<std::uint8_t>(grey + 1);
    return {v, v, v};
}

inline void FillWithGreys(TPicture& picture, int width, int height, const std::function<int(int x, int y)>& greyAt)
{
    FillPicture(picture, width, height, [&](int x, int y) { return NeutralForGrey(greyAt(x, y)); });
}

// Dark, black and light blocks with some noise, neutral grey: light areas
// beside dark ones, where every kind of wrap happens.
inline void FillPhotoLike(TPicture& picture, int width, int height)
{
    FillPicture(picture, width, height, [](int x, int y) {
        std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
        hash ^= hash >> 13;
        const int block = (x / 9 + 2 * (y / 7)) % 4;
        const int base = block == 0 ? 0 : block == 1 ? 12 : block == 2 ? 235 : 120;
        const int v = base == 0 ? 0 : std::clamp(base + static_cast<int>(hash % 21) - 10, 0, 255);
        const auto level = static_cast<std::uint8_t>(v);
        return Bgr{level, level, level};
    });
}

// A result as rows of 'W' and 'B' ('?' for a pixel that is neither).
inline std::vector<std::string> BlackWhiteRows(TPicture& picture)
{
    TBitmap& bitmap = *picture.Bitmap();
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ConstScanLine(y);
        std::string text;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* p = row + 3 * x;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            text += black ? 'B' : white ? 'W' : '?';
        }
        rows.push_back(text);
    }
    return rows;
}

inline long CountOf(const std::vector<std::string>& rows, char c)
{
    long count = 0;
    for (const std::string& row : rows)
        for (char p : row) count += p == c;
    return count;
}

// The picture's pixel bytes, row by row, to compare pictures whole.
inline std::vector<std::uint8_t> PixelBytes(TPicture& picture)
{
    TBitmap& bitmap = *picture.Bitmap();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ConstScanLine(y);
        bytes.insert(bytes.end(), row, row + 3 * static_cast<std::size_t>(bitmap.Width()));
    }
    return bytes;
}

// Records the notices shown while it lives.
class NoticeRecorder {
public:
    NoticeRecorder()
        : previous_(SetNoticeHandler([this](const std::string& text) { notices.push_back(text); }))
    {
    }
    ~NoticeRecorder() { SetNoticeHandler(std::move(previous_)); }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    std::vector<std::string> notices;

private:
    NoticeHandler previous_;
};

// A deterministic photo-like picture: smooth gradients with some texture.
inline Bgr PhotoLike(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int noise = static_cast<int>(h & 31) - 16;
    auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {clamp((x * 255) / 97 % 256 / 2 + 60 + noise), clamp(((x + y) * 3) % 256 + noise),
            clamp((y * 5 + x) % 256 + noise)};
}
