// halftone-cli as a user runs it: convert's output for every kind of BMP
// input, the output formats, exit codes and messages.
#include "tests/support/CliRun.h"
#include "tests/support/ChildProcess.h"

#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using Bgr = std::array<std::uint8_t, 3>;

// The pixels of an uncompressed 24-bit, 40-byte-header, bottom-up .bmp, top
// row first, after checking that the file is exactly that.
std::vector<std::vector<Bgr>> Parse24BitBmp(const std::vector<std::uint8_t>& f)
{
    // Puts a little-endian number together byte by byte, so the host's byte order plays no part.
    // at() throws past the end, so a file that is too short fails the test instead of having other
    // memory read.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(f.at(at) | f.at(at + 1) << 8 | f.at(at + 2) << 16 | f.at(at + 3) << 24);
    };
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(f.at(at) | f.at(at + 1) << 8); };
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return the rows. After a failed check the parsing therefore goes on.
    EXPECT_EQ(f.at(0), 'B');
    EXPECT_EQ(f.at(1), 'M');
    EXPECT_EQ(u32(2), f.size());
    // 54 is the 14-byte file header plus the 40-byte info header: the pixels follow at once, with
    // no palette or masks between.
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);
    const auto width = static_cast<int>(u32(18));
    // Read as signed because a negative height marks a top-down file. The check below reports one,
    // as the row arithmetic assumes bottom-up order.
    const auto height = static_cast<int32_t>(u32(22));
    EXPECT_GT(height, 0);
    // Each row is padded to a multiple of four bytes. For width 7: 21 + 3 = 24, and 24 / 4 x 4 =
    // 24 bytes, three of them padding.
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    EXPECT_EQ(f.size(), 54 + stride * static_cast<std::size_t>(height));
    std::vector<std::vector<Bgr>> rows(static_cast<std::size_t>(height),
                                       std::vector<Bgr>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file stores the bottom row first: with height 5, row 0 of the result starts at
            // 54 + 4 x stride.
            const std::size_t at =
                54 + static_cast<std::size_t>(height - 1 - y) * stride + 3 * static_cast<std::size_t>(x);
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = {f.at(at), f.at(at + 1), f.at(at + 2)};
        }
    return rows;
}

std::uint8_t Scale(std::uint32_t raw, std::uint32_t mask)
{
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const double max = mask >> shift;
    return static_cast<std::uint8_t>(std::lround(((raw & mask) >> shift) * 255.0 / max));
}

// One BMP input and what each of its pixels must become.
struct Variant {
    const char* name;
    std::function<BmpRecipe()> recipe;
    // y counts from the top of the picture, however the file stores its rows, to match what
    // Parse24BitBmp gives.
    std::function<Bgr(int x, int y)> expected;
};

// A width of 7 leaves row padding at 1, 8, 16 and 24 bits, and a half-used last byte at 4 bits. A
// width unlike the height brings swapped axes to light.
constexpr int W = 7, H = 5;

// Entries are in blue, green, red order. The first and third values wrap past 255 (entry 16 starts
// with 257, stored as 1), but the second, 255 - i, differs for every i up to 255, so a wrong index
// shows as a wrong colour.
std::vector<std::array<std::uint8_t, 3>> Palette(int n)
{
    std::vector<std::array<std::uint8_t, 3>> p;
    for (int i = 0; i < n; ++i)
        p.push_back({static_cast<std::uint8_t>(i * 16 + 1), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 7)});
    return p;
}

// A fixed scramble of the position, so that the recipe and the expected pixel can each work it out
// and agree. The unsigned arithmetic wraps by definition. Raw(0, 1, 8) is 40503 + 17 = 40520, and
// 40520 modulo 256 is 72.
std::uint32_t Raw(int x, int y, int bits)
{
    const std::uint32_t v = static_cast<std::uint32_t>(x * 2654435761u + y * 40503u + 17u);
    // 32 bits are handled apart, because shifting a 32-bit 1 by 32 is undefined.
    return bits >= 32 ? v : v % (1u << bits);
}

BmpRecipe Uncompressed(std::uint32_t headerSize, int bpp, std::uint32_t compression, BmpMasks masks, bool topDown)
{
    BmpRecipe s;
    s.headerSize = headerSize;
    s.width = W;
    // A negative height declares top-down rows, and PackRows gets the same flag below. The two
    // must agree, or the picture comes out upside down.
    s.height = topDown ? -H : H;
    s.bitsPerPixel = static_cast<std::uint16_t>(bpp);
    s.compression = compression;
    s.masks = masks;
    // Up to 8 bits a pixel is an index, so the palette holds an entry for each value Raw can give:
    // 16 entries at 4 bits.
    if (bpp <= 8) s.palette = Palette(1 << bpp);
    s.pixelData = PackRows(
        W, H, bpp, [bpp](int x, int y) { return Raw(x, y, bpp); }, topDown);
    return s;
}

// The expected pixels depend neither on headerSize nor on topDown: the same picture must come out
// whatever the header and the row order.
Variant PaletteVariant(const char* name, std::uint32_t headerSize, int bpp, bool topDown = false)
{
    return {name, [=] { return Uncompressed(headerSize, bpp, kBiRgb, {}, topDown); },
            [=](int x, int y) {
                const auto e = Palette(1 << bpp)[Raw(x, y, bpp)];
                return Bgr{e[0], e[1], e[2]};
            }};
}

// masks is what the file stores, meaning what a reader has to make of it. They differ where the
// file stores none (16 bits without masks means 5-5-5) and where it stores an alpha mask, which
// must not alter the colours.
Variant MaskVariant(const char* name, std::uint32_t headerSize, int bpp, std::uint32_t compression, BmpMasks masks,
                    BmpMasks meaning, bool topDown = false)
{
    return {name, [=] { return Uncompressed(headerSize, bpp, compression, masks, topDown); },
            [=](int x, int y) {
                const std::uint32_t raw = Raw(x, y, bpp);
                return Bgr{Scale(raw, meaning.blue), Scale(raw, meaning.green), Scale(raw, meaning.red)};
            }};
}

Variant TrueColorVariant(const char* name, std::uint32_t headerSize, bool topDown)
{
    return {name, [=] { return Uncompressed(headerSize, 24, kBiRgb, {}, topDown); },
            [](int x, int y) {
                const std::uint32_t raw = Raw(x, y, 24);
                // The low byte is blue: 0x030201 is blue 1, green 2, red 3.
                return Bgr{static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
                           static_cast<std::uint8_t>(raw >> 16)};
            }};
}

// RLE8: a run of 3 of index 2, an absolute run of 3 (padded), end of line,
// a delta, one pixel of index 5, end of bitmap. Everything else is skipped.
Variant Rle8Variant()
{
    return {"Rle8",
            [] {
                BmpRecipe s;
                s.width = W;
                s.height = H;
                s.bitsPerPixel = 8;
                s.compression = kBiRle8;
                s.palette = Palette(8);
                // Zero here would mean the full 256 entries of an 8-bit picture, and this palette
                // has eight.
                s.colorsUsed = 8;
                // Piece by piece: 3 2 is the run; 0 3 4 6 7 0 the absolute run with its padding
                // byte; 0 0 ends the line; 0 2 2 1 moves two right and one up; 1 5 is the single
                // pixel; 0 1 ends the bitmap. The line end leads to column 0 of the second row
                // from the bottom, the delta to column 2 of the third, which is y = H - 3.
                s.pixelData = {3, 2, 0, 3, 4, 6, 7, 0, 0, 0, 0, 2, 2, 1, 1, 5, 0, 1};
                return s;
            },
            [](int x, int y) {
                // Stays -1 for a pixel that the data skips. Such a pixel must come out black, not
                // as palette entry 0, which is (1, 255, 0).
                int index = -1;
                if (y == H - 1 && x < 3) index = 2;
                if (y == H - 1 && x >= 3 && x < 6) index = std::array{4, 6, 7}[static_cast<std::size_t>(x - 3)];
                if (y == H - 3 && x == 2) index = 5;
                if (index < 0) return Bgr{0, 0, 0};
                const auto e = Palette(8)[static_cast<std::size_t>(index)];
                return Bgr{e[0], e[1], e[2]};
            }};
}

Variant Rle4Variant()
{
    return {"Rle4",
            [] {
                BmpRecipe s;
                s.width = W;
                s.height = H;
                s.bitsPerPixel = 4;
                s.compression = kBiRle4;
                s.palette = Palette(16);
                // 5 0x3A is a run of five that alternates the two nibbles: 3, 10, 3, 10, 3. 0 0
                // ends the line. 0 3 0x12 0x30 is an absolute run of 1, 2, 3; its last nibble is
                // filler, and its two bytes need no padding. 0 1 ends the bitmap and leaves the
                // other pixels unset.
                s.pixelData = {5, 0x3A, 0, 0, 0, 3, 0x12, 0x30, 0, 1};
                return s;
            },
            [](int x, int y) {
                int index = -1;
                if (y == H - 1 && x < 5) index = x % 2 == 0 ? 3 : 10;
                if (y == H - 2 && x < 3) index = x + 1;
                if (index < 0) return Bgr{0, 0, 0};
                const auto e = Palette(16)[static_cast<std::size_t>(index)];
                return Bgr{e[0], e[1], e[2]};
            }};
}

// Header sizes 12, 40, 56, 64, 108 and 124 each occur at least once. A new kind needs a name of
// its own, since the name becomes part of the test's name.
std::vector<Variant> AllVariants()
{
    return {
        PaletteVariant("OneBit", 40, 1),
        PaletteVariant("FourBit", 40, 4),
        PaletteVariant("EightBit", 40, 8),
        PaletteVariant("EightBitTopDown", 40, 8, true),
        PaletteVariant("CoreEightBit", 12, 8),
        PaletteVariant("Os2FourBit", 64, 4),
        PaletteVariant("V5OneBit", 124, 1),
        TrueColorVariant("TwentyFourBit", 40, false),
        TrueColorVariant("TwentyFourBitTopDown", 40, true),
        TrueColorVariant("CoreTwentyFourBit", 12, false),
        TrueColorVariant("V4TwentyFourBit", 108, false),
        MaskVariant("SixteenBit555", 40, 16, kBiRgb, {}, {0x7C00, 0x03E0, 0x001F, 0}),
        MaskVariant("SixteenBit565", 40, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F, 0}, {0xF800, 0x07E0, 0x001F, 0}),
        MaskVariant("SixteenBit444Shifted", 56, 16, kBiBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000},
                    {0x0F00, 0x00F0, 0x000F, 0}, true),
        MaskVariant("ThirtyTwoBit", 40, 32, kBiRgb, {}, {0xFF0000, 0xFF00, 0xFF, 0}),
        MaskVariant("ThirtyTwoBitTenTenTen", 40, 32, kBiBitfields, {0x3FF00000, 0xFFC00, 0x3FF, 0},
                    {0x3FF00000, 0xFFC00, 0x3FF, 0}),
        MaskVariant("ThirtyTwoBitAlpha", 40, 32, kBiAlphaBitfields, {0xFF00, 0xFF0000, 0xFF000000, 0xFF},
                    {0xFF00, 0xFF0000, 0xFF000000, 0}),
        Rle8Variant(),
        Rle4Variant(),
    };
}

class ConvertVariants : public testing::TestWithParam<Variant> { };

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << v.name;
}

TEST_P(ConvertVariants, WritesEveryPixelAsItsFormatDefines)
{
    const Variant& v = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", WriteBmp(v.recipe()));
    const CliRun run = Cli(dir, {"convert", dir / "in.bmp", dir / "out.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The pixels that the two RLE inputs leave out are legal, so not even a warning may appear.
    EXPECT_EQ(run.err, "");
    const auto rows = Parse24BitBmp(ReadBytes(dir / "out.bmp"));
    // The sizes are asserted before the loop, which indexes by W and H and would otherwise run
    // past the end of a smaller picture.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(H));
    ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], v.expected(x, y))
                << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(EveryBmpKind, ConvertVariants, testing::ValuesIn(AllVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

// A 2 x 2 picture: white, black, mid grey, pure red.
std::vector<std::uint8_t> FourPixels()
{
    return MakeBmp24(2, 2, [](int x, int y) {
        const Bgr pixels[2][2] = {{Bgr{255, 255, 255}, Bgr{0, 0, 0}}, {Bgr{130, 130, 130}, Bgr{0, 0, 255}}};
        return pixels[y][x];
    });
}

TEST(ConvertOutputs, NetpbmFilesHoldTheExpectedBytes)
{
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", FourPixels());
    ASSERT_EQ(Cli(dir, {"convert", dir / "in.bmp", dir / "out.ppm"}).exitCode, 0);
    // The ending in capitals has to choose the same format as .pgm.
    ASSERT_EQ(Cli(dir, {"convert", dir / "in.bmp", dir / "out.PGM"}).exitCode, 0);
    // Each .pbm row is packed from the high bit down and filled to a whole byte, a set bit meaning
    // black. White, black is 01 and six filler bits, 0x40; grey 130 and red 76 give the same byte.
    ASSERT_EQ(Cli(dir, {"convert", dir / "in.bmp", dir / "out.pbm"}).exitCode, 0);

    // The lengths are given because the data holds zero bytes, at which a plain C string would
    // end. Red comes first in a .ppm, so the last pixel is FF 00 00 here and not 00 00 FF.
    EXPECT_EQ(ReadText(dir / "out.ppm"),
              std::string("P6\n2 2\n255\n") + std::string("\xFF\xFF\xFF\x00\x00\x00\x82\x82\x82\xFF\x00\x00", 12));
    // Grey pixels keep their value; red gets 255 x 0.299 truncated = 76.
    EXPECT_EQ(ReadText(dir / "out.PGM"), std::string("P5\n2 2\n255\n") + std::string("\xFF\x00\x82\x4C", 4));
    // Black where the grey value is below 128: the black and the red pixel.
    EXPECT_EQ(ReadText(dir / "out.pbm"), std::string("P4\n2 2\n") + std::string("\x40\x40", 2));
}

TEST(ConvertOutputs, TwentyFourBitInputIsCopiedByteForByte)
{
    TempDir dir;
    // Five pixels take 15 bytes, so each row has one byte of padding and the file is 54 + 3 x 16 =
    // 102 bytes.
    const auto input = MakeBmp24(5, 3, [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80), 7};
    });
    WriteFileBytes(dir / "in.bmp", input);
    ASSERT_EQ(Cli(dir, {"convert", dir / "in.bmp", dir / "out.bmp"}).exitCode, 0);
    const auto output = ReadBytes(dir / "out.bmp");
    ASSERT_EQ(output.size(), input.size());
    // Takes in the row padding but leaves out the headers. The call does not know where output
    // ends, so the size check above has to come first.
    EXPECT_TRUE(std::equal(input.begin() + 54, input.end(), output.begin() + 54));
}

struct FailureCase {
    const char* name;
    std::function<std::vector<std::string>(const TempDir&)> arguments;
    int exitCode;
    std::function<std::string(const TempDir&)> stderrText; // exact, or empty to only require some text
    const char* standardInput = nullptr;                   // a file in the test's folder
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliFailures : public testing::TestWithParam<FailureCase> { };

TEST_P(CliFailures, ExitCodeAndMessage)
{
    const FailureCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "good.bmp", FourPixels());
    WriteFileBytes(dir / "text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', ' ', '!', '\n'});
    // The same text under three endings: a named file is read by its ending, so each one must fail
    // with its own format's message.
    WriteFileBytes(dir / "text.png", ReadBytes(dir / "text.bmp"));
    WriteFileBytes(dir / "text.jpg", ReadBytes(dir / "text.bmp"));
    WriteFileBytes(dir / "five.bmp", {'B', 'M', 0, 0, 0});
    WriteFileBytes(dir / "empty.bmp", {});
    WriteFileBytes(dir / "notes.txt", {'h', 'i'});
    CliOptions options;
    if (c.standardInput) options.standardInput = dir / c.standardInput;
    const CliRun run = Cli(dir, c.arguments(dir), options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    // An empty expectation asks for some message on standard error without fixing its words;
    // kUsage below gives one.
    const std::string expected = c.stderrText(dir);
    if (expected.empty())
        EXPECT_NE(run.err, "");
    else
        EXPECT_EQ(run.err, expected);
    // Every case is a failure, so out.bmp must be absent even where it was named as OUT.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

const auto kUsage = [](const TempDir&) { return std::string(); };

using Args = std::vector<std::string>;

// A usage error: the problem, then where to read more.
std::function<std::string(const TempDir&)> Usage(const std::string& problem, const std::string& command)
{
    // command brings its own trailing space: "convert " gives 'halftone-cli convert --help', and
    // "" gives 'halftone-cli --help' without a double space. Without that space the two words
    // would run together.
    return [=](const TempDir&) {
        return "halftone-cli: " + problem + "\nTry 'halftone-cli " + command + "--help' for more information.\n";
    };
}

std::function<std::string(const TempDir&)> Says(const std::string& text)
{
    return [=](const TempDir&) { return text; };
}

// Exit code 2 marks a command line that is refused, 1 a picture that could not be read or an
// output that could not be created.
INSTANTIATE_TEST_SUITE_P(
    Convert, CliFailures,
    testing::Values(
        FailureCase{"NoCommand", [](const TempDir&) { return Args{}; }, 2, Usage("missing command", "")},
        FailureCase{"UnknownCommand",
                    [](const TempDir& d) {
                        return Args{"flip", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("unknown command 'flip'", "")},
        FailureCase{"OneArgument",
                    [](const TempDir& d) {
                        return Args{"convert", d / "good.bmp"};
                    },
                    2, Usage("missing OUT", "convert ")},
        FailureCase{"ThreeArguments",
                    [](const TempDir& d) {
                        return Args{"convert", d / "good.bmp", d / "out.bmp", "x"};
                    },
                    2, kUsage},
        FailureCase{"UnknownOutputKind",
                    [](const TempDir& d) {
                        return Args{"convert", d / "good.bmp", d / "out.gif"};
                    },
                    2,
                    [](const TempDir& d) {
                        // The problem holds a path, which is known once the folder exists, so
                        // Usage is called in here and its result is called at once with d.
                        return Usage("OUT must end in .bmp, .png, .pbm, .pgm or .ppm (or --format must name one): " +
                                         d / "out.gif",
                                     "convert ")(d);
                    }},
        FailureCase{"UnknownFormat",
                    [](const TempDir& d) {
                        // The format is refused although OUT ends in .bmp, so a bad --format is
                        // not passed over in favour of the ending. The value is joined with an
                        // equals sign here; SpectrumFormatWithoutOut gives it as the next
                        // argument.
                        return Args{"matrix", "--format=gif", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("unknown format 'gif': use bmp, png, pbm, pgm or ppm", "matrix ")},
        FailureCase{"FormatWithoutValue",
                    [](const TempDir& d) {
                        return Args{"matrix", d / "good.bmp", d / "out.bmp", "--format"};
                    },
                    2, Usage("--format needs a value: bmp, png, pbm, pgm or ppm", "matrix ")},
        FailureCase{"StandardOutputWithoutFormat",
                    [](const TempDir& d) {
                        return Args{"matrix", d / "good.bmp", "-"};
                    },
                    2, Usage("standard output (-) needs --format: bmp, png, pbm, pgm or ppm", "matrix ")},
        FailureCase{"JsonWithoutCounts",
                    [](const TempDir& d) {
                        return Args{"pixel", "--json", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("--json is for the commands that print counts, not pixel", "pixel ")},
        FailureCase{"UnknownOption",
                    [](const TempDir& d) {
                        return Args{"convert", "-x", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("unknown option '-x'", "convert ")},
        FailureCase{"StandardInputInABatch",
                    [](const TempDir& d) {
                        return Args{"matrix", "--output-dir", d / "o", "-", d / "good.bmp"};
                    },
                    2, Usage("standard input (-) cannot be one of several pictures of --output-dir", "matrix ")},
        FailureCase{"ToneResponseTakesNoInput",
                    [](const TempDir& d) {
                        return Args{"tone-response", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("tone-response takes OUT alone", "tone-response ")},
        FailureCase{"SpectrumWithoutSource", [](const TempDir&) { return Args{"spectrum"}; }, 2,
                    Usage("spectrum takes S [OUT], or --all", "spectrum ")},
        FailureCase{"SpectrumSourcePast255",
                    [](const TempDir&) {
                        // 256 is the first value past a byte. The message is the same as for a
                        // word that is no number, tested next.
                        return Args{"spectrum", "256"};
                    },
                    2, Usage("S must be a whole number from 0 to 255: 256", "spectrum ")},
        FailureCase{"SpectrumSourceNotANumber",
                    [](const TempDir&) {
                        return Args{"spectrum", "grey"};
                    },
                    2, Usage("S must be a whole number from 0 to 255: grey", "spectrum ")},
        FailureCase{"SpectrumAllWithASource",
                    [](const TempDir&) {
                        return Args{"spectrum", "--all", "5"};
                    },
                    2, Usage("spectrum --all takes no S or OUT: it prints its figures", "spectrum ")},
        FailureCase{"SpectrumFormatWithoutOut",
                    [](const TempDir&) {
                        return Args{"spectrum", "--format", "png", "5"};
                    },
                    2, Usage("--format needs OUT: spectrum S writes no picture", "spectrum ")},
        FailureCase{"AllIsForSpectrumOnly",
                    [](const TempDir& d) {
                        return Args{"matrix", "--all", d / "good.bmp", d / "out.bmp"};
                    },
                    2, Usage("unknown option '--all'", "matrix ")},
        FailureCase{"BatchWithoutInput",
                    [](const TempDir& d) {
                        return Args{"matrix", "--output-dir", d / "o"};
                    },
                    2, Usage("missing IN: --output-dir takes one or more pictures", "matrix ")},
        // Failures: "halftone-cli: FILE: message", or "halftone-cli: message"
        // where the message names the file; the error box's full stop.
        FailureCase{"MissingInput",
                    [](const TempDir& d) {
                        return Args{"convert", d / "missing.bmp", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: Cannot open file " + d / "missing.bmp" + ": No such file or directory.\n";
                    }},
        FailureCase{"MissingPng",
                    [](const TempDir& d) {
                        return Args{"matrix", d / "missing.PNG", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: Cannot open file " + d / "missing.PNG" + ": No such file or directory.\n";
                    }},
        FailureCase{"TextExtension",
                    [](const TempDir& d) {
                        return Args{"convert", d / "notes.txt", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: " + d / "notes.txt" + ": Unknown picture file extension (.txt)\n";
                    }},
        FailureCase{
            "NotABitmap",
            [](const TempDir& d) {
                return Args{"convert", d / "text.bmp", d / "out.bmp"};
            },
            1, [](const TempDir& d) { return "halftone-cli: " + d / "text.bmp" + ": Bitmap image is not valid.\n"; }},
        FailureCase{"NotAPng",
                    [](const TempDir& d) {
                        return Args{"convert", d / "text.png", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: " + d / "text.png" +
                            ": PNG image is not valid: it does not start with the PNG signature.\n";
                    }},
        FailureCase{"NotAJpeg",
                    [](const TempDir& d) {
                        return Args{"convert", d / "text.jpg", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: " + d / "text.jpg" +
                            ": JPEG image is not valid: Not a JPEG file: starts with 0x6e 0x6f.\n";
                    }},
        FailureCase{"NoPictureOnStandardInput",
                    [](const TempDir& d) {
                        // Standard input has no name to take an ending from, so the kind has to
                        // come from the contents, and this text fits none of the three.
                        return Args{"convert", "-", d / "out.bmp"};
                    },
                    1, Says("halftone-cli: standard input: Not a BMP, PNG or JPEG picture.\n"), "text.bmp"},
        FailureCase{"BitmapOnStandardInputCutInHeader",
                    [](const TempDir& d) {
                        // The leading BM is enough for the five bytes to be taken for a bitmap,
                        // and reading then fails inside the header, with the same words as for the
                        // named file in the next case.
                        return Args{"convert", "-", d / "out.bmp"};
                    },
                    1, Says("halftone-cli: standard input: Stream read error.\n"), "five.bmp"},
        FailureCase{"FiveBytes",
                    [](const TempDir& d) {
                        return Args{"convert", d / "five.bmp", d / "out.bmp"};
                    },
                    1, [](const TempDir& d) { return "halftone-cli: " + d / "five.bmp" + ": Stream read error.\n"; }},
        FailureCase{"EmptyPicture",
                    [](const TempDir& d) {
                        return Args{"convert", d / "empty.bmp", d / "out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: " + d / "empty.bmp" +
                            ": The picture is empty: there is nothing to write.\n";
                    }},
        FailureCase{"NoticeForAnEmptyPicture",
                    [](const TempDir& d) {
                        // The same empty file gives a different message under matrix than under
                        // convert; the two cases hold both in place.
                        return Args{"matrix", d / "empty.bmp", d / "out.bmp"};
                    },
                    1, [](const TempDir& d) { return "halftone-cli: " + d / "empty.bmp" + ": 請載入圖檔!!\n"; }},
        FailureCase{"OutputFolderMissing",
                    [](const TempDir& d) {
                        return Args{"convert", d / "good.bmp", d / "no/out.bmp"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: Cannot create file " + d / "no/out.bmp" +
                            ": No such file or directory.\n";
                    }},
        FailureCase{"OutputIsAFolder",
                    [](const TempDir& d) {
                        // The folder's own path is refused as a usage error, code 2. The next
                        // case, a folder whose name ends in .png, gets as far as creating the file
                        // and fails with 1.
                        return Args{"pixel", d / "good.bmp", d.Path().string()};
                    },
                    2, kUsage},
        FailureCase{"OutputIsAFolderNamedLikeAPicture",
                    [](const TempDir& d) {
                        // Made here because the arguments are built before Cli starts the command,
                        // and FailureCase has no separate step for making files.
                        std::filesystem::create_directory(d / "dir.png");
                        return Args{"pixel", d / "good.bmp", d / "dir.png"};
                    },
                    1,
                    [](const TempDir& d) {
                        return "halftone-cli: Cannot create file " + d / "dir.png" + ": Is a directory.\n";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelp, DocumentsEveryCommandAndExitsZero)
{
    TempDir dir;
    const CliRun run = Cli(dir, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"convert", "matrix", "pixel", "compare", "bmp", "png", "ppm", "pgm", "pbm", "--output-dir",
                             "--format", "--json"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

TEST(CliHelp, EveryCommandHasItsOwnHelp)
{
    TempDir dir;
    // Each command is paired with words from its own help, so one general text for all of them
    // would fail.
    const std::pair<const char*, const char*> commands[] = {{"convert", "24 bits per pixel"},
                                                            {"matrix", "integer matrices"},
                                                            {"pixel", "packed pixel"},
                                                            {"compare", "differing"}};
    for (const auto& [command, words] : commands) {
        // Three ways to ask. In the last one the help must win over the rest: a.bmp does not exist
        // and OUT is missing.
        for (const Args& arguments : {Args{command, "--help"}, Args{"help", command}, Args{command, "a.bmp", "-h"}}) {
            const CliRun run = Cli(dir, arguments);
            EXPECT_EQ(run.exitCode, 0) << command;
            EXPECT_EQ(run.out.rfind(std::string("usage: halftone-cli ") + command, 0), 0u) << run.out;
            EXPECT_NE(run.out.find(words), std::string::npos) << command;
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(CliHelp, VersionIsOneLine)
{
    TempDir dir;
    const CliRun run = Cli(dir, {"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string("halftone-cli ") + HALFTONE_VERSION + "\n");
}

TEST(CliCutShort, WarnsOnStandardErrorAndStillWritesThePicture)
{
    TempDir dir;
    auto input = MakeBmp24(4, 5, [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9};
    });
    input.resize(54 + 2 * 12 + 5); // two whole rows and a part of the third
    WriteFileBytes(dir / "short.bmp", input);
    for (const char* command : {"convert", "matrix"}) {
        const CliRun run = Cli(dir, {command, dir / "short.bmp", dir / "out.ppm"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_EQ(run.err,
                  "halftone-cli: " + dir / "short.bmp" + ": warning: pixel data cut short, 3 of 5 rows missing\n")
            << command;
        // 11 bytes of header and 3 x 4 x 5 = 60 of pixels make 71: the picture keeps its full
        // size, with the missing rows written too.
        EXPECT_EQ(ReadText(dir / "out.ppm").size(), std::string("P6\n4 5\n255\n").size() + 3 * 4 * 5) << command;
    }
}

TEST(CliMemory, ACommandThatWouldNotFitFailsAtOnceAndWritesNothing)
{
    if (UnderSanitizer) GTEST_SKIP() << "a limit on address space breaks the sanitizer's own reservations";
    TempDir dir;
    BmpRecipe header; // 8192 x 8192 at 24 bits: 192 MiB that the file does not hold
    header.width = 8192;
    header.height = 8192;
    WriteFileBytes(dir / "large.bmp", WriteBmp(header));
    const auto Quoted = [](const std::string& text) { return "'" + text + "'"; }; // the test's paths hold no quote
    for (const char* command : {"matrix", "compare"}) {
        // 320 MiB of address space: room for the picture (192 MiB), not for
        // the command (the matrices take 140 MiB more).
        const std::string line = "ulimit -v 327680; exec " + Quoted(HALFTONE_CLI) + " " + command + " " +
            Quoted(dir / "large.bmp") + " " + Quoted(dir / "out.bmp") + " >" + Quoted(dir / "stdout.txt") + " 2>" +
            Quoted(dir / "stderr.txt");
        // The limit is set in the shell that system starts, so the test's own process keeps its
        // memory. exec then replaces that shell, and the status is halftone-cli's own.
        const int status = std::system(line.c_str());
        // -1 stands for an end by a signal, so a crash cannot pass for exit code 1.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << command;
        // The order matters: the warning shows that the picture was read, the error that the
        // command was refused after that.
        EXPECT_EQ(ReadText(dir / "stderr.txt"),
                  "halftone-cli: " + dir / "large.bmp" +
                      ": warning: pixel data cut short, 8192 of 8192 rows missing\n"
                      "halftone-cli: " +
                      dir / "large.bmp" + ": Out of memory.\n")
            << command;
        EXPECT_EQ(ReadText(dir / "stdout.txt"), "") << command;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp")) << command;
    }
}

// The pictures of the window's 示範圖, written as the window draws them: the
// chart is the file the project ships, the teaching pictures' source bytes
// are the ones their names promise.
TEST(CliSample, WritesTheChartAndTheTeachingPictures)
{
    TempDir dir;
    const CliRun chart = Cli(dir, {"sample", "chart", dir / "chart.bmp"});
    ASSERT_EQ(chart.exitCode, 0) << chart.err;
    // Compared byte for byte, so a change to how the chart is drawn needs a new samples/chart.bmp
    // as well.
    EXPECT_EQ(ReadBytes(dir / "chart.bmp"), ReadBytes(std::string(HALFTONE_SOURCE) + "/samples/chart.bmp"));

    ASSERT_EQ(Cli(dir, {"sample", "light-field", dir / "field.bmp"}).exitCode, 0);
    const auto field = Parse24BitBmp(ReadBytes(dir / "field.bmp"));
    ASSERT_EQ(field.size(), 48u);
    ASSERT_EQ(field[0].size(), 64u);
    EXPECT_EQ(field[0][0], (Bgr{245, 245, 245}));
    // Indexed row first. These four checks sit on the dark square's first and last pixel and just
    // outside it, below and to the right.
    EXPECT_EQ(field[16][20], (Bgr{64, 64, 64}));
    EXPECT_EQ(field[31][43], (Bgr{64, 64, 64}));
    EXPECT_EQ(field[32][43], (Bgr{245, 245, 245}));
    EXPECT_EQ(field[31][44], (Bgr{245, 245, 245}));
    // Every pixel: the dark square is columns 20 to 43 and rows 16 to 31,
    // 24 x 16 in the middle of the 64 x 48 field, nothing else dark.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Both ends are included: 43 - 20 + 1 = 24 columns and 31 - 16 + 1 = 16 rows.
            const bool dark = x >= 20 && x <= 43 && y >= 16 && y <= 31;
            const std::uint8_t v = dark ? 64 : 245;
            EXPECT_EQ(field[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], (Bgr{v, v, v}))
                << "(" << x << ", " << y << ")";
        }

    ASSERT_EQ(Cli(dir, {"sample", "red-ramp", dir / "red.bmp"}).exitCode, 0);
    const auto red = Parse24BitBmp(ReadBytes(dir / "red.bmp"));
    EXPECT_EQ(red[0][0], (Bgr{0, 0, 255}));
    EXPECT_EQ(red[47][255], (Bgr{255, 255, 255}));
    ASSERT_EQ(Cli(dir, {"sample", "grey-ramp", dir / "grey.bmp"}).exitCode, 0);
    const auto grey = Parse24BitBmp(ReadBytes(dir / "grey.bmp"));
    EXPECT_EQ(grey[5][77], (Bgr{77, 77, 77}));
    // Column x is source x on every row, red column x is (x, x, 255).
    for (const std::size_t y : {0u, 47u})
        for (int x = 0; x < 256; ++x) {
            const auto v = static_cast<std::uint8_t>(x);
            EXPECT_EQ(grey[y][static_cast<std::size_t>(x)], (Bgr{v, v, v})) << x;
            EXPECT_EQ(red[y][static_cast<std::size_t>(x)], (Bgr{v, v, 255})) << x;
        }
    ASSERT_EQ(Cli(dir, {"sample", "bands", dir / "bands.pgm"}).exitCode, 0);
    // Source 231 over 13, 64 x 32: a grey pixel keeps its value in a .pgm.
    const std::string pgm = ReadText(dir / "bands.pgm");
    // 13 is the length of the header, newlines included: 3 for "P5", 6 for "64 32" and 4 for
    // "255". After it come 2048 grey bytes.
    ASSERT_EQ(pgm.size(), 13u + 64 * 32);
    EXPECT_EQ(pgm.substr(0, 13), "P5\n64 32\n255\n");
    // 0xE7 is 231 and 0x0D is 13; each band is 16 of the 32 rows. With the length asserted above,
    // what follows the first band is exactly the second.
    EXPECT_EQ(pgm.substr(13, 64 * 16), std::string(64 * 16, '\xE7'));
    EXPECT_EQ(pgm.substr(13 + 64 * 16), std::string(64 * 16, '\x0D'));

    const CliRun unknown = Cli(dir, {"sample", "zebra", dir / "z.bmp"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.rfind("halftone-cli: unknown picture 'zebra': use chart, light-field, grey-ramp, red-ramp "
                                "or bands\n",
                                0),
              0u)
        << unknown.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "z.bmp"));
}

// Runs halftone-cli under a limit on its address space, as `ulimit -v` sets
// it; gives its exit code and standard error.
std::pair<int, std::string> UnderAddressLimit(const TempDir& dir, std::uint64_t kilobytes, const std::string& command,
                                              const std::string& in)
{
    const auto Quoted = [](const std::string& text) { return "'" + text + "'"; }; // the test's paths hold no quote
    const std::string line = "ulimit -v " + std::to_string(kilobytes) + "; exec " + Quoted(HALFTONE_CLI) + " " +
        command + " " + Quoted(in) + " " + Quoted(dir / "out.bmp") + " >/dev/null 2>" + Quoted(dir / "stderr.txt");
    const int status = std::system(line.c_str());
    // Each run writes stderr.txt anew, so the text belongs to this run alone. -1 stands for an end
    // by a signal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "stderr.txt")};
}

// Wherever memory runs out, the command either finishes or says so, in the
// one message: the commands' checks before they allocate and the failure of
// an allocation itself (a bitmap's "Out of system resources", a thread that
// has no room for its stack) alike.
TEST(CliMemory, AtTheEdgeOfTheAddressSpaceOutOfMemorySaysSo)
{
    if (UnderSanitizer) GTEST_SKIP() << "a limit on address space breaks the sanitizer's own reservations";
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", MakeBmp24(2048, 2048, [](int x, int y) {
                       return Bgr{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ y), 90};
                   }));
    constexpr std::uint64_t Step = 512; // KiB
    for (const char* command : {"tone-map", "compare"}) {
        SCOPED_TRACE(command);
        // The smallest limit, to a step, at which the command finishes.
        std::uint64_t fails = 16 * 1024, finishes = 4 * 1024 * 1024;
        ASSERT_EQ(UnderAddressLimit(dir, finishes, command, dir / "in.bmp").first, 0);
        // Halves the gap until it is at most 512 KiB: from 4177920 that takes 13 runs for each
        // command.
        while (finishes - fails > Step) {
            const std::uint64_t middle = (fails + finishes) / 2;
            (UnderAddressLimit(dir, middle, command, dir / "in.bmp").first == 0 ? finishes : fails) = middle;
        }
        int refused = 0;
        // Tries 24 limits, from 12 MiB below the one found up to one step under it. The
        // subtraction cannot wrap: finishes stays above 16384, and 24 steps are 12288.
        for (std::uint64_t limit = finishes - 24 * Step; limit < finishes; limit += Step) {
            const auto [exitCode, err] = UnderAddressLimit(dir, limit, command, dir / "in.bmp");
            // A run under a lower limit than finishes may still succeed, and that is allowed: what
            // is tested is how a refused run ends.
            if (exitCode == 0) continue;
            ++refused;
            // UnderAddressLimit gives -1 for an end by a signal, so an abort fails here.
            EXPECT_EQ(exitCode, 1) << limit << " KiB";
            EXPECT_EQ(err, "halftone-cli: " + dir / "in.bmp" + ": Out of memory.\n") << limit << " KiB";
        }
        // Without a single refusal the loop would have checked nothing.
        EXPECT_GT(refused, 0);
    }
}

} // namespace
