// Every output format and picture kind, written and read back by a decoder
// that is not the writer: the BMP loader of the picture layer, libspng, and a
// plain netpbm reading here.
#include "formats/OneBitPacking.h"
#include "formats/PictureWriter.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bgr = std::array<std::uint8_t, 3>;
using Pixels = std::vector<std::vector<Bgr>>; // [y][x], y = 0 the top row

// 13 wide: one whole byte of 1-bit pixels, a part byte, and row padding in
// every format.
constexpr int Width = 13;
// The three rows differ from each other, so a file read back upside down does not match.
constexpr int Height = 3;

// In the order blue, green, red. Nothing overflows: at x = 12, y = 2 the values are 230, 116 and
// 180. Green tells the column and red the row, so all 39 pixels have different colours and a
// swapped pixel or channel shows.
Bgr ColorAt(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 19 + y), static_cast<std::uint8_t>(200 - x * 7),
            static_cast<std::uint8_t>(y * 90)};
}

// Row 0 starts white, black, black, white, black and repeats every 5 pixels. That period does not
// fit the 8 pixels of a byte, so a shift by whole bytes changes the picture.
Bgr HalftoneAt(int x, int y)
{
    const std::uint8_t v = (x * 7 + y * 3) % 5 < 2 ? 255 : 0;
    return {v, v, v};
}

// Copies three bytes for each pixel, so it relies on SetSize without a format giving 24-bit rows.
void Draw(TBitmap& bitmap, const std::function<Bgr(int, int)>& at)
{
    bitmap.SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Bgr p = at(x, y);
            std::copy(p.begin(), p.end(), bitmap.ScanLine(y) + 3 * x);
        }
}

// Converts the bitmap in place, which is why it takes a reference that is not const. A caller that
// wants the stored depth must ask for it first.
Pixels PixelsOf(TBitmap& bitmap)
{
    bitmap.ConvertTo24Bit();
    Pixels rows(static_cast<std::size_t>(bitmap.Height()), std::vector<Bgr>(static_cast<std::size_t>(bitmap.Width())));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* p = bitmap.ConstScanLine(y) + 3 * x;
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = {p[0], p[1], p[2]};
        }
    return rows;
}

// The same layout as PixelsOf returns, so the two compare directly.
Pixels Expected(const std::function<Bgr(int, int)>& at)
{
    Pixels rows(Height, std::vector<Bgr>(Width));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = at(x, y);
    return rows;
}

std::vector<std::uint8_t> Encode(const TBitmap& bitmap, OutputFormat format, PictureKind kind)
{
    MemorySink sink;
    EncodePicture(bitmap, format, kind, sink);
    return sink.Bytes();
}

// The pixels are always widened to three bytes, so they cannot show how the file stored them. The
// depth is kept beside them: a halftone written with 24 bits instead of 1 would otherwise pass.
struct Decoded {
    Pixels pixels;
    int bitsPerPixel = 0; // as stored in the file
};

Decoded DecodeBmp(const std::vector<std::uint8_t>& bytes)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(bytes);
    Decoded d;
    // Read before PixelsOf, which turns the bitmap into 24 bits.
    d.bitsPerPixel = bitmap.BitsPerPixel();
    d.pixels = PixelsOf(bitmap);
    return d;
}

// The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a function
// with a result cannot do.
Decoded DecodePng(const std::vector<std::uint8_t>& bytes)
{
    // The context is freed by the pointer's deleter on every way out.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    EXPECT_EQ(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()), 0);
    spng_ihdr ihdr{};
    EXPECT_EQ(spng_get_ihdr(ctx.get(), &ihdr), 0);
    std::size_t size = 0;
    // libspng gives the size for the format asked for, here three bytes a pixel whatever the
    // file's own depth is.
    EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size), 0);
    std::vector<std::uint8_t> rgb(size);
    EXPECT_EQ(spng_decode_image(ctx.get(), rgb.data(), size, SPNG_FMT_RGB8, 0), 0);
    Decoded d;
    // bit_depth is the size of one sample. Truecolour has three samples, so 8 becomes 24; a
    // palette index or a grey is a single sample. An alpha channel is not reckoned with here.
    d.bitsPerPixel = ihdr.bit_depth * (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? 3 : 1);
    d.pixels.assign(ihdr.height, std::vector<Bgr>(ihdr.width));
    for (std::uint32_t y = 0; y < ihdr.height; ++y)
        for (std::uint32_t x = 0; x < ihdr.width; ++x) {
            const std::uint8_t* p = rgb.data() + 3 * (y * ihdr.width + x);
            // libspng gives red first, while Bgr wants blue first.
            d.pixels[y][x] = {p[2], p[1], p[0]};
        }
    return d;
}

// Binary P4, P5 or P6 with single-space headers, as the writers make them.
Decoded DecodeNetpbm(const std::vector<std::uint8_t>& bytes)
{
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    // P4 has no maximum in its header, so for it the value stays 1.
    int width = 0, height = 0, maximum = 1;
    in >> magic >> width >> height;
    if (magic != "P4") in >> maximum;
    // Exactly one whitespace byte ends the header. Reading on with >> would also swallow pixel
    // bytes that happen to look like whitespace.
    in.get();
    EXPECT_EQ(maximum, magic == "P4" ? 1 : 255);
    Decoded d;
    d.bitsPerPixel = magic == "P4" ? 1 : magic == "P5" ? 8 : 24;
    d.pixels.assign(static_cast<std::size_t>(height), std::vector<Bgr>(static_cast<std::size_t>(width)));
    // P4 rows are padded to whole bytes: 13 pixels take (13 + 7) / 8 = 2 bytes. P5 takes 13 bytes
    // and P6 takes 39, both without padding.
    const std::size_t rowBytes = magic == "P4" ? (static_cast<std::size_t>(width) + 7) / 8
                                               : static_cast<std::size_t>(width) * (magic == "P5" ? 1 : 3);
    std::string row(rowBytes, '\0');
    for (int y = 0; y < height; ++y) {
        in.read(row.data(), static_cast<std::streamsize>(rowBytes));
        for (int x = 0; x < width; ++x) {
            Bgr& p = d.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const auto* r = reinterpret_cast<const std::uint8_t*>(row.data());
            if (magic == "P4") {
                // The first pixel is the high bit, so x = 0 shifts by 7. In P4 a set bit means
                // black, the reverse of OneBitPicture.
                const std::uint8_t v = (r[x / 8] >> (7 - x % 8) & 1) ? 0 : 255;
                p = {v, v, v};
            } else if (magic == "P5") {
                p = {r[x], r[x], r[x]};
            } else {
                // P6 stores red first, so the channels are turned round.
                p = {r[3 * x + 2], r[3 * x + 1], r[3 * x]};
            }
        }
        // With 13 pixels, 5 bits of the last byte are used and the mask 0xFF >> 5 = 0x07 covers
        // the other 3. A width that is a multiple of 8 has no padding, and the mask would then
        // cover real pixels.
        if (magic == "P4" && width % 8) {
            EXPECT_EQ(row.back() & (0xFF >> (width % 8)), 0) << "padding bits";
        }
    }
    // Together with the fixed row size this catches a writer that pads its rows or adds anything
    // at the end.
    EXPECT_EQ(in.peek(), EOF) << "bytes after the last row";
    return d;
}

// The three netpbm formats share the default branch, since their decoder tells them apart by the
// magic in the file.
Decoded Decode(OutputFormat format, const std::vector<std::uint8_t>& bytes)
{
    switch (format) {
    case OutputFormat::Bmp: return DecodeBmp(bytes);
    case OutputFormat::Png: return DecodePng(bytes);
    default: return DecodeNetpbm(bytes);
    }
}

Bgr Grey(std::uint8_t v)
{
    return {v, v, v};
}

// One row of the table further down: what is drawn, how it is encoded, and what must come back.
// expected is worked out from the coordinates, not from the encoder's output.
struct EncoderCase {
    OutputFormat format;
    PictureKind kind;
    bool colorPicture; // else a halftone
    int bitsPerPixel;
    std::function<Bgr(int, int)> expected;
};

// GoogleTest finds this function by its name and argument type and uses it to describe a failing
// case; without it the case would be printed as raw bytes.
void PrintTo(const EncoderCase& c, std::ostream* os)
{
    *os << EntryOf(c.format).name << (c.kind == PictureKind::Color ? " colour" : " black and white")
        << (c.colorPicture ? " of a colour picture" : " of a halftone");
}

// Only the TEST_P below uses this class. The plain tests named Encoders do not get a parameter;
// the cases of the table run under the prefix EveryFormat.
class Encoders : public testing::TestWithParam<EncoderCase> { };

TEST_P(Encoders, DecodeToTheExpectedPixels)
{
    const EncoderCase& c = GetParam();
    TBitmap bitmap;
    Draw(bitmap, c.colorPicture ? ColorAt : HalftoneAt);
    const Decoded decoded = Decode(c.format, Encode(bitmap, c.format, c.kind));
    EXPECT_EQ(decoded.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(decoded.pixels, Expected(c.expected));
}

// The grey writers' rule for a colour pixel, and the 1-bit threshold on it.
Bgr GreyOfColor(int x, int y)
{
    // The temporary colour lives until the end of the whole expression, so the pointer from data()
    // is still valid inside WriterGreyOf.
    return Grey(WriterGreyOf(ColorAt(x, y).data()));
}

Bgr BlackWhiteOfColor(int x, int y)
{
    // A grey exactly at the limit is white.
    return Grey(WriterGreyOf(ColorAt(x, y).data()) < OneBitBlackBelow ? 0 : 255);
}

// PBM is 1 bit and PGM 8 bits whatever kind is asked for, and PPM keeps 24 bits for a halftone
// too. A halftone comes back unchanged everywhere, because its only values are 0 and 255.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, Encoders,
    testing::Values(EncoderCase{OutputFormat::Bmp, PictureKind::Color, true, 24, ColorAt},
                    EncoderCase{OutputFormat::Bmp, PictureKind::BlackAndWhite, false, 1, HalftoneAt},
                    EncoderCase{OutputFormat::Bmp, PictureKind::BlackAndWhite, true, 1, BlackWhiteOfColor},
                    // 39 colours: a palette of 8-bit indices.
                    EncoderCase{OutputFormat::Png, PictureKind::Color, true, 8, ColorAt},
                    EncoderCase{OutputFormat::Png, PictureKind::BlackAndWhite, false, 1, HalftoneAt},
                    EncoderCase{OutputFormat::Png, PictureKind::BlackAndWhite, true, 1, BlackWhiteOfColor},
                    EncoderCase{OutputFormat::Pbm, PictureKind::Color, true, 1, BlackWhiteOfColor},
                    EncoderCase{OutputFormat::Pbm, PictureKind::BlackAndWhite, false, 1, HalftoneAt},
                    EncoderCase{OutputFormat::Pgm, PictureKind::Color, true, 8, GreyOfColor},
                    EncoderCase{OutputFormat::Pgm, PictureKind::BlackAndWhite, false, 8, HalftoneAt},
                    EncoderCase{OutputFormat::Ppm, PictureKind::Color, true, 24, ColorAt},
                    EncoderCase{OutputFormat::Ppm, PictureKind::BlackAndWhite, false, 24, HalftoneAt}));

TEST(Encoders, PaletteBitmapIsWrittenAsItsColors)
{
    TBitmap bitmap;
    // A pixel here is one index byte, not three colour bytes, so the writer has to go through the
    // colour table to fill a 24-bit PPM.
    bitmap.SetSize(2, 1, TPixelFormat::pf8bit);
    // The default colour table is black; index 0 looks up black.
    const Decoded decoded = Decode(OutputFormat::Ppm, Encode(bitmap, OutputFormat::Ppm, PictureKind::Color));
    EXPECT_EQ(decoded.pixels, (Pixels{{Grey(0), Grey(0)}}));
}

TEST(Encoders, EmptyBitmapIsRefusedBeforeAnyByte)
{
    for (const auto& entry : OutputFormats()) {
        MemorySink sink;
        try {
            EncodePicture(TBitmap(), entry.format, PictureKind::Color, sink);
            // Records the failure and goes on, so that the remaining formats are tried as well.
            ADD_FAILURE() << entry.name;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), SEmptyPicture);
        }
        EXPECT_TRUE(sink.Bytes().empty()) << entry.name;
    }
}

// The window saves a halftone from its bits: the same file, in every format,
// as the halftone's 24-bit bitmap written black and white.
TEST(Encoders, OneBitPictureIsWrittenAsItsBitmapWouldBe)
{
    TBitmap bitmap;
    Draw(bitmap, HalftoneAt);
    OneBitPicture picture(Width, Height);
    // The three channels of a halftone pixel are equal, so looking at the first is enough.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) picture.SetWhite(x, y, HalftoneAt(x, y)[0] == 255);
    for (const auto& entry : OutputFormats()) {
        MemorySink sink;
        EncodeOneBitPicture(picture, entry.format, sink);
        EXPECT_EQ(sink.Bytes(), Encode(bitmap, entry.format, PictureKind::BlackAndWhite)) << entry.name;
    }
    MemorySink sink;
    EXPECT_THROW(EncodeOneBitPicture(OneBitPicture(), OutputFormat::Pbm, sink), EInvalidGraphic);
}

TEST(OutputFormatTable, NamesAndExtensionsIgnoreCase)
{
    EXPECT_EQ(OutputFormatNamed("PNG"), OutputFormat::Png);
    // The dot in the folder's name must not be taken for the start of the extension. The next line
    // has the same trap without any extension on the file itself.
    EXPECT_EQ(OutputFormatOfPath("/a.b/c.PbM"), OutputFormat::Pbm);
    EXPECT_EQ(OutputFormatOfPath("/a.bmp/c"), std::nullopt);
    EXPECT_EQ(OutputFormatOfPath("c.jpg"), std::nullopt);
    for (const auto& entry : OutputFormats()) EXPECT_EQ(OutputFormatNamed(entry.name), entry.format);
}

// A row of 8 pixels packs into one byte, first pixel in the high bit.
TEST(OneBitPacking, FirstPixelIsTheHighBitAndSetMeansWhite)
{
    TBitmap bitmap;
    bitmap.SetSize(9, 1);
    // The pixels left out stay black. White at 0 and 2 gives 1010 0000, which is 0xA0; pixel 8
    // opens the second byte and gives 0x80.
    for (int x : {0, 2, 8}) std::fill_n(bitmap.ScanLine(0) + 3 * x, 3, 255);
    const OneBitPicture picture = PackOneBit(bitmap);
    // An ASSERT, because the lines below read both bytes.
    ASSERT_EQ(picture.PixelBytes(), 2u);
    EXPECT_EQ(picture.Row(0)[0], 0xA0);
    EXPECT_EQ(picture.Row(0)[1], 0x80);
}

// Rows wide enough for eight pixels at a time: grey pixels of every level and
// colour pixels among them pack as each one's grey says, wherever they fall.
TEST(OneBitPacking, WideRowsOfGreysAndColorsPackPixelByPixel)
{
    // 77 is nine groups of eight and five pixels left over, so both the wide path and the end of a
    // row are tested.
    const int width = 77, height = 7;
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    std::vector<bool> white;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* const pixel = bitmap.ScanLine(y) + 3 * x;
            const auto level = static_cast<std::uint8_t>((x * 37 + y * 101) % 256);
            // Every eleventh pixel is coloured, and each row shifts the pattern by 3, so the
            // coloured pixels fall at different places within the groups of eight.
            const bool color = (x + 3 * y) % 11 == 0;
            pixel[0] = level;
            // Only green differs. 255 - level can never equal level, because 255 is odd, so such a
            // pixel is never grey by chance.
            pixel[1] = color ? static_cast<std::uint8_t>(255 - level) : level;
            pixel[2] = level;
            // The rule applied to one pixel at a time is the reference that the packed bits are
            // held against.
            white.push_back(WriterGreyOf(pixel) >= OneBitBlackBelow);
        }
    const OneBitPicture picture = PackOneBit(bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool bit = (picture.Row(y)[x / 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(bit, white[static_cast<std::size_t>(y) * width + x]) << x << ", " << y;
        }
}

// A picture of more than 16 MiB is packed by two threads, each half of its
// rows: every row packs as the rule says, the middle ones too.
TEST(OneBitPacking, ALargePicturePacksEveryRow)
{
    // 2403 * 3 = 7209 bytes, padded to a multiple of 4. The width also leaves 3 pixels in the last
    // packed byte of each row.
    const int width = 2403, height = 2400; // 7,212 bytes a row: 17.3 MB
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    // The level changes by 13 from row to row, so a row packed into the wrong place would not
    // match.
    const auto level = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) std::fill_n(bitmap.ScanLine(y) + 3 * x, 3, level(x, y));
    const OneBitPicture picture = PackOneBit(bitmap);
    // One flag for some 5.8 million pixels: the loops stop at the first difference instead of
    // reporting each one.
    bool same = true;
    for (int y = 0; y < height && same; ++y)
        for (int x = 0; x < width && same; ++x) same = picture.White(x, y) == (level(x, y) >= OneBitBlackBelow);
    EXPECT_TRUE(same);
}

// The 1-bit forms draw the line between greys 127 and 128: 128 is white.
TEST(OneBitThreshold, Grey127IsBlackAnd128IsWhiteInEveryOneBitForm)
{
    TBitmap bitmap;
    bitmap.SetSize(3, 1);
    // Three greys, 127, 128 and 129, so the line between black and white falls between the first
    // two pixels.
    for (int x = 0; x < 3; ++x) std::fill_n(bitmap.ScanLine(0) + 3 * x, 3, static_cast<std::uint8_t>(127 + x));
    const std::pair<OutputFormat, PictureKind> forms[] = {{OutputFormat::Pbm, PictureKind::Color},
                                                          {OutputFormat::Pbm, PictureKind::BlackAndWhite},
                                                          {OutputFormat::Bmp, PictureKind::BlackAndWhite},
                                                          {OutputFormat::Png, PictureKind::BlackAndWhite}};
    for (const auto& [format, kind] : forms) {
        const Decoded decoded = Decode(format, Encode(bitmap, format, kind));
        EXPECT_EQ(decoded.pixels, (Pixels{{Grey(0), Grey(255), Grey(255)}})) << EntryOf(format).name;
    }
}

// A colour PNG holds its picture's exact colours: with a palette of the
// fewest bits while 256 colours are enough (white among them, the last one
// taken), as RGB past that.
class PngColors : public testing::TestWithParam<std::pair<int, int>> { };

TEST_P(PngColors, KeepEveryColorInTheFewestBits)
{
    const auto [colors, bitsPerPixel] = GetParam();
    constexpr int PaletteWidth = 300, PaletteHeight = 2;
    const auto at = [colors](int x, int y) -> Bgr {
        // 7 shares no factor with any of the counts tested, and a row of 300 pixels is longer than
        // the largest count, 257, so every colour does occur.
        const int i = (x * 7 + y * 13) % colors;
        if (i == colors - 1) return {255, 255, 255};
        // Blue alone keeps the colours apart up to index 255, and none of them equals the white of
        // the last index. Green wraps at 256, which does no harm.
        return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i / 2)};
    };
    TBitmap bitmap;
    bitmap.SetSize(PaletteWidth, PaletteHeight);
    Pixels expected(PaletteHeight, std::vector<Bgr>(PaletteWidth));
    for (int y = 0; y < PaletteHeight; ++y)
        for (int x = 0; x < PaletteWidth; ++x) {
            const Bgr p = at(x, y);
            expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = p;
            std::copy(p.begin(), p.end(), bitmap.ScanLine(y) + 3 * x);
        }
    const Decoded decoded = DecodePng(Encode(bitmap, OutputFormat::Png, PictureKind::Color));
    EXPECT_EQ(decoded.bitsPerPixel, bitsPerPixel);
    EXPECT_EQ(decoded.pixels, expected);
}

// The counts lie on both sides of each step: 2 colours fit 1 bit, 3 need 2, 16 fit 4, and 17 need
// 8 because PNG has no palette depth between. 256 is the largest palette, and 257 goes to RGB.
INSTANTIATE_TEST_SUITE_P(Counts, PngColors,
                         testing::Values(std::pair(1, 1), std::pair(2, 1), std::pair(3, 2), std::pair(4, 2),
                                         std::pair(16, 4), std::pair(17, 8), std::pair(256, 8), std::pair(257, 24)),
                         [](const auto& info) { return std::to_string(info.param.first) + "Colors"; });

} // namespace
