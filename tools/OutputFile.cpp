/*
 * Writes a bitmap to disk as BMP, PPM, PGM or PBM, chosen by the path's extension.
 * WritePictureFile checks the request, makes a 24-bit copy and hands it to the encoder for its
 * kind, which builds the whole file in memory before the path is opened. The encoders rely on that
 * copy: they read three bytes a pixel, blue first, without checking the depth.
 */
#include "OutputFile.h"

#include "halftone/GreyRule.h"
#include "platform/graphics/ByteWriter.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/FileBytes.h"
#include "platform/graphics/Messages.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TextRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class OutputKind { None, Bmp, Ppm, Pgm, Pbm };

constexpr std::uint32_t BmpFileHeaderBytes = 14;
constexpr std::uint32_t BmpInfoHeaderBytes = 40;
// 96 dots an inch, at 0.0254 metres an inch, is 3779.5 a metre, rounded up.
constexpr std::uint32_t PixelsPerMetre96Dpi = 3780;
// A .pbm pixel is black when its grey value lies below this.
constexpr int PbmBlackBelow = 128;

// An unknown or absent extension gives None, which WritePictureFile refuses. Letter case is
// ignored, so BMP and bmp are the same kind.
OutputKind KindOf(std::string_view path)
{
    std::string extension = PictureFileExtension(path);
    // tolower is undefined for negative values other than EOF, so each character goes in as
    // unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "bmp") return OutputKind::Bmp;
    if (extension == "ppm") return OutputKind::Ppm;
    if (extension == "pgm") return OutputKind::Pgm;
    if (extension == "pbm") return OutputKind::Pbm;
    return OutputKind::None;
}

// A grey pixel (three equal bytes) keeps its value, so black and white stay
// exactly 0 and 255; a colour pixel gets the halftone commands' grey value.
std::uint8_t GreyOf(const std::uint8_t* bgr)
{
    if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) return bgr[0];
    return GreyValue(bgr[2], bgr[1], bgr[0]);
}

std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap)
{
    const auto width = static_cast<std::uint32_t>(bitmap.Width());
    const auto height = static_cast<std::uint32_t>(bitmap.Height());
    // Rows in the file are padded to a multiple of four bytes: width 5 has 15 bytes of pixels and
    // a stride of 16.
    const std::size_t stride = BitmapImage::StrideFor(width, 24);
    const std::uint64_t imageBytes = std::uint64_t{stride} * height;
    std::vector<std::uint8_t> out;
    out.reserve(BmpFileHeaderBytes + BmpInfoHeaderBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, static_cast<std::uint32_t>(BmpFileHeaderBytes + BmpInfoHeaderBytes + imageBytes));
    PutLe32(out, 0);
    // The pixels start right after the two headers, at 14 + 40 = 54, as 24-bit pixels need no
    // palette.
    PutLe32(out, BmpFileHeaderBytes + BmpInfoHeaderBytes);
    PutLe32(out, BmpInfoHeaderBytes);
    PutLe32(out, width);
    PutLe32(out, height);  // positive: bottom row first
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);       // BI_RGB
    PutLe32(out, static_cast<std::uint32_t>(imageBytes));
    PutLe32(out, PixelsPerMetre96Dpi);
    PutLe32(out, PixelsPerMetre96Dpi);
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = bitmap.ConstScanLine(y);
        out.insert(out.end(), row, row + 3 * std::size_t{width});
        // Zeros fill the row up to stride; at width 4 the 12 bytes need none.
        out.resize(out.size() + stride - 3 * std::size_t{width}, 0);
    }
    return out;
}

// Width comes before height. The P5 and P6 kinds state their maximum value; P4 has none, and a
// reader would take the extra line for pixels.
std::string NetpbmHeader(const char* magic, const TBitmap& bitmap, bool withMaximum)
{
    return std::string(magic) + "\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n" +
           (withMaximum ? "255\n" : "");
}

// The header, then room for height rows of rowBytes each, filled by fillRow.
template <class FillRow>
std::vector<std::uint8_t> EncodeNetpbm(const std::string& header, const TBitmap& bitmap, std::size_t rowBytes,
                                       FillRow fillRow)
{
    // The size is final here: fillRow gets a bare pointer to its row and must stay within
    // rowBytes.
    std::vector<std::uint8_t> out(header.size() + rowBytes * static_cast<std::size_t>(bitmap.Height()));
    std::copy(header.begin(), header.end(), out.begin());
    std::uint8_t* target = out.data() + header.size();
    for (int y = 0; y < bitmap.Height(); ++y, target += rowBytes) fillRow(bitmap.ConstScanLine(y), target);
    return out;
}

std::vector<std::uint8_t> EncodePpm(const TBitmap& bitmap)
{
    const int width = bitmap.Width();
    return EncodeNetpbm(NetpbmHeader("P6", bitmap, true), bitmap, 3 * static_cast<std::size_t>(width),
                        [width](const std::uint8_t* row, std::uint8_t* rgb) {
                            for (int x = 0; x < width; ++x, row += 3, rgb += 3) {
                                // The bitmap holds blue, green, red; PPM wants red first.
                                rgb[0] = row[2];
                                rgb[1] = row[1];
                                rgb[2] = row[0];
                            }
                        });
}

std::vector<std::uint8_t> EncodePgm(const TBitmap& bitmap)
{
    const int width = bitmap.Width();
    return EncodeNetpbm(NetpbmHeader("P5", bitmap, true), bitmap, static_cast<std::size_t>(width),
                        [width](const std::uint8_t* row, std::uint8_t* grey) {
                            for (int x = 0; x < width; ++x) grey[x] = GreyOf(row + 3 * x);
                        });
}

// Rows of bits, eight pixels to a byte, first pixel in the high bit, 1 black.
std::vector<std::uint8_t> EncodePbm(const TBitmap& bitmap)
{
    const int width = bitmap.Width();
    return EncodeNetpbm(NetpbmHeader("P4", bitmap, false), bitmap, (static_cast<std::size_t>(width) + 7) / 8,
                        [width](const std::uint8_t* row, std::uint8_t* bits) {
                            for (int x0 = 0; x0 < width; x0 += 8) {
                                std::uint8_t byte = 0;
                                // The last byte is filled out with white: at width 10, (10 + 7) /
                                // 8 gives 2 bytes a row, and the second holds pixels 8 and 9 in
                                // its top bits, then six zeros. Testing x < width first keeps
                                // GreyOf from reading past the row's pixels.
                                for (int x = x0; x < x0 + 8; ++x) {
                                    const bool black = x < width && GreyOf(row + 3 * x) < PbmBlackBelow;
                                    byte = static_cast<std::uint8_t>(byte << 1 | black);
                                }
                                *bits++ = byte;
                            }
                        });
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw EFCreateError(FormatMessage(SFCreateError, FullPath(path)));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails late, on a full disk for
    // instance, shows in the stream state tested next.
    file.close();
    if (!file) throw EWriteError(SWriteError);
}

} // namespace

// Answers from the extension alone, by the same rule as WritePictureFile; the file itself is not
// touched.
bool IsSupportedOutputExtension(std::string_view path)
{
    return KindOf(path) != OutputKind::None;
}

void WritePictureFile(const TBitmap& bitmap, const std::string& path)
{
    const OutputKind kind = KindOf(path);
    // Both refusals come before the path is opened, so an existing file there keeps its contents.
    if (kind == OutputKind::None) throw EInvalidGraphic(FormatMessage(SUnknownExtension, PictureFileExtension(path)));
    if (bitmap.Empty()) throw EInvalidGraphic(SEmptyPicture);
    // The caller's bitmap is const, so the conversion is done on a copy.
    TBitmap picture;
    picture.Assign(bitmap);
    picture.ConvertTo24Bit();
    switch (kind) {
    case OutputKind::Bmp: WriteWholeFile(path, EncodeBmp(picture)); break;
    case OutputKind::Ppm: WriteWholeFile(path, EncodePpm(picture)); break;
    case OutputKind::Pgm: WriteWholeFile(path, EncodePgm(picture)); break;
    case OutputKind::Pbm: WriteWholeFile(path, EncodePbm(picture)); break;
    // Already refused above; the case only completes the switch.
    case OutputKind::None: break;
    }
}
