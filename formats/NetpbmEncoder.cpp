/*
 * Writes binary netpbm files through one shared routine, which sends the text header and then one
 * row at a time to the sink. Each encoder supplies a header, a row size in bytes and a lambda that
 * fills row y. Only a single row buffer is held, whatever the picture's height.
 */
#include "NetpbmEncoder.h"

#include "OneBitPacking.h"

#include <string>
#include <vector>

namespace {

std::string Header(const char* magic, int width, int height, bool withMaximum)
{
    // For a 4 x 2 picture, P6 gives "P6\n4 2\n255\n", while P4 stops after the size line because
    // bitmaps carry no maximum value.
    return std::string(magic) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
        (withMaximum ? "255\n" : "");
}

// The header, then each row filled by fillRow into a buffer of rowBytes.
template <class FillRow>
void WriteRows(const std::string& header, int height, std::size_t rowBytes, FillRow fillRow, ByteSink& sink)
{
    sink.Write(header);
    // The buffer is reused without clearing, so fillRow must set all rowBytes bytes or the
    // previous row's values would be written again.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        sink.Write(row);
    }
}

} // namespace

void EncodePpm(const TBitmap& bitmap24, ByteSink& sink)
{
    const int width = bitmap24.Width();
    WriteRows(
        Header("P6", width, bitmap24.Height(), true), bitmap24.Height(), 3 * static_cast<std::size_t>(width),
        [&](int y, std::uint8_t* rgb) {
            const std::uint8_t* bgr = bitmap24.ConstRow24Bit(y);
            for (int x = 0; x < width; ++x, bgr += 3, rgb += 3) {
                rgb[0] = bgr[2];
                rgb[1] = bgr[1];
                rgb[2] = bgr[0];
            }
        },
        sink);
}

void EncodePgm(const TBitmap& bitmap24, ByteSink& sink)
{
    const int width = bitmap24.Width();
    WriteRows(
        Header("P5", width, bitmap24.Height(), true), bitmap24.Height(), static_cast<std::size_t>(width),
        [&](int y, std::uint8_t* grey) {
            const std::uint8_t* bgr = bitmap24.ConstRow24Bit(y);
            for (int x = 0; x < width; ++x) grey[x] = WriterGreyOf(bgr + 3 * static_cast<std::size_t>(x));
        },
        sink);
}

void EncodePbm(const OneBitPicture& picture, ByteSink& sink)
{
    const std::size_t rowBytes = picture.PixelBytes();
    WriteRows(
        Header("P4", picture.Width(), picture.Height(), false), picture.Height(), rowBytes,
        [&](int y, std::uint8_t* bits) {
            const std::uint8_t* white = picture.Row(y);
            // Inverting also turns the zero padding into ones, hence the mask below. At width 10,
            // rest is 2 and 0xFF << 6 cut to a byte is 0xC0, which keeps the last byte's top two
            // bits.
            for (std::size_t i = 0; i < rowBytes; ++i) bits[i] = static_cast<std::uint8_t>(~white[i]);
            // Padding bits stay 0, as the format asks.
            if (const int rest = picture.Width() % 8)
                bits[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - rest));
        },
        sink);
}
