// Files the BMP reader refuses, each with its failure and exact message, and
// the limits that keep hostile headers from allocating anything large.
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// ReadError stands for a file that ends before something its headers call for; InvalidBitmap for
// content that is present but refused.
enum class Failure { ReadError, InvalidBitmap };

// One refused file. The name becomes part of the test's name, so it must be unique within its
// suite and made of letters and digits.
struct FailureCase {
    const char* name;
    // A function and not the bytes, so a file is built when its test runs and not while the list
    // of cases is set up.
    std::function<std::vector<std::uint8_t>()> file;
    Failure failure;
};

// A small 24-bit picture as the starting point for the broken ones. A negative height means
// top-down rows, so the row count passed to PackRows is its absolute value.
BmpRecipe Valid24(int width = 2, int height = 2)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.pixelData =
        PackRows(width, std::abs(height), 24, [](int x, int y) { return static_cast<std::uint32_t>(x + 7 * y); });
    return recipe;
}

// Builds a file that differs from the valid one by the given change. The pixel data is packed
// before the change and is not packed again, so a case that raises the size or depth still has the
// 16 bytes of a 2x2 picture and must be refused on its headers.
std::function<std::vector<std::uint8_t>()> With(const std::function<void(BmpRecipe&)>& change)
{
    // Captures the change by value, because the returned function runs long after the argument is
    // gone.
    return [change] {
        BmpRecipe recipe = Valid24();
        change(recipe);
        return WriteBmp(recipe);
    };
}

// For files too short or too odd for a recipe. The text comes from a string literal, so it ends at
// the first zero byte.
std::function<std::vector<std::uint8_t>()> Bytes(std::string text)
{
    return [text] { return std::vector<std::uint8_t>(text.begin(), text.end()); };
}

// GoogleTest finds this by argument type when it prints a parameter; without it a failing case
// would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class BmpFailures : public testing::TestWithParam<FailureCase> { };

// Each branch catches the expected type alone. Another exception leaves the body and GoogleTest
// reports it as a failure, so a wrong kind of refusal cannot pass.
TEST_P(BmpFailures, RaisesItsFailureWithTheExactMessage)
{
    const FailureCase& c = GetParam();
    // Built outside the try blocks, so that an error while making the file is not taken for the
    // reader's refusal.
    const std::vector<std::uint8_t> file = c.file();
    if (c.failure == Failure::ReadError) {
        try {
            ReadBmp(file);
            FAIL() << "no failure";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
    } else {
        try {
            ReadBmp(file);
            FAIL() << "no failure";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Bitmap image is not valid");
        }
    }
}

// The file header is 14 bytes. With 5 or 13 the file ends inside it and the read fails; the text
// of exactly 14 bytes fills it, so there the signature is judged.
INSTANTIATE_TEST_SUITE_P(FileHeader, BmpFailures,
                         testing::Values(FailureCase{"FiveBytes", Bytes("BM\1\2\3"), Failure::ReadError},
                                         FailureCase{"ThirteenBytes", Bytes("BM34567890123"), Failure::ReadError},
                                         FailureCase{"TextOfFourteenBytes", Bytes("just some text"),
                                                     Failure::InvalidBitmap},
                                         FailureCase{"LowerCaseSignature", With([](BmpRecipe& s) {
                                                         // The comparison must respect case.
                                                         s.signature = {'b', 'm'};
                                                     }),
                                                     Failure::InvalidBitmap},
                                         FailureCase{"OtherSignature", With([](BmpRecipe& s) {
                                                         // The first letter is right, so the second has to be
                                                         // compared too.
                                                         s.signature = {'B', 'A'};
                                                     }),
                                                     Failure::InvalidBitmap}),
                         [](const auto& info) { return std::string(info.param.name); });

// truncateTo counts from the start of the file, and the first 14 bytes are the file header.
// Cutting at 16 leaves two bytes of the four-byte header size; 14 + 39 stops one byte short of a
// 40-byte header. The sizes refused as invalid lie next to or between real ones, such as 11 below
// 12 and 125 above 124.
INSTANTIATE_TEST_SUITE_P(
    InformationHeader, BmpFailures,
    testing::Values(
        FailureCase{"EndsBeforeHeaderSize", With([](BmpRecipe& s) { s.truncateTo = 16; }), Failure::ReadError},
        FailureCase{"EndsInsideInfoHeader", With([](BmpRecipe& s) { s.truncateTo = 14 + 39; }), Failure::ReadError},
        FailureCase{"EndsInsideCoreHeader", With([](BmpRecipe& s) {
                        s.headerSize = 12;
                        // One byte short of the 12-byte header.
                        s.truncateTo = 14 + 11;
                    }),
                    Failure::ReadError},
        FailureCase{"EndsInsideV5Header", With([](BmpRecipe& s) {
                        s.headerSize = 124;
                        // More than a 40-byte header holds but less than the 124 declared, so the
                        // reader must go by the declared size.
                        s.truncateTo = 14 + 100;
                    }),
                    Failure::ReadError},
        FailureCase{"HeaderSizeZero", With([](BmpRecipe& s) { s.headerSize = 0; }), Failure::InvalidBitmap},
        FailureCase{"HeaderSizeEleven", With([](BmpRecipe& s) { s.headerSize = 11; }), Failure::InvalidBitmap},
        FailureCase{"HeaderSizeFifteen", With([](BmpRecipe& s) { s.headerSize = 15; }), Failure::InvalidBitmap},
        FailureCase{"HeaderSizeSixtyFive", With([](BmpRecipe& s) { s.headerSize = 65; }), Failure::InvalidBitmap},
        FailureCase{"HeaderSize100", With([](BmpRecipe& s) { s.headerSize = 100; }), Failure::InvalidBitmap},
        FailureCase{"HeaderSize125", With([](BmpRecipe& s) { s.headerSize = 125; }), Failure::InvalidBitmap},
        FailureCase{"PlanesZero", With([](BmpRecipe& s) { s.planes = 0; }), Failure::InvalidBitmap},
        FailureCase{"PlanesTwo", With([](BmpRecipe& s) { s.planes = 2; }), Failure::InvalidBitmap},
        FailureCase{"CorePlanesTwo", With([](BmpRecipe& s) {
                        // The short header has a planes field of its own at another offset, so its
                        // check needs a case too.
                        s.headerSize = 12;
                        s.planes = 2;
                    }),
                    Failure::InvalidBitmap}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero and negative sizes, the limit of 65535 on each side, and the limit on the number of pixels.
// The most negative height has no positive counterpart in 32 bits, so it must be refused without
// negating it as an int.
INSTANTIATE_TEST_SUITE_P(
    SizeLimits, BmpFailures,
    testing::Values(FailureCase{"WidthZero", With([](BmpRecipe& s) { s.width = 0; }), Failure::InvalidBitmap},
                    FailureCase{"HeightZero", With([](BmpRecipe& s) { s.height = 0; }), Failure::InvalidBitmap},
                    FailureCase{"WidthNegative", With([](BmpRecipe& s) { s.width = -2; }), Failure::InvalidBitmap},
                    FailureCase{"WidthAbove65535", With([](BmpRecipe& s) {
                                    // One above the side limit, with a height of 1 so that the
                                    // pixel count stays small and cannot be the reason.
                                    s.width = 65536;
                                    s.height = 1;
                                }),
                                Failure::InvalidBitmap},
                    FailureCase{"HeightAbove65535", With([](BmpRecipe& s) {
                                    s.width = 1;
                                    // The same for the height.
                                    s.height = 65536;
                                }),
                                Failure::InvalidBitmap},
                    FailureCase{"TopDownHeightAbove65535", With([](BmpRecipe& s) {
                                    s.width = 1;
                                    // The limit applies to the height without its sign, so
                                    // top-down files cannot get round it.
                                    s.height = -65536;
                                }),
                                Failure::InvalidBitmap},
                    FailureCase{"MostNegativeHeight", With([](BmpRecipe& s) { s.height = INT32_MIN; }),
                                Failure::InvalidBitmap},
                    FailureCase{"CoreWidthZero", With([](BmpRecipe& s) {
                                    // The 12-byte header stores its sizes in 16 bits and is read
                                    // on its own path, which must refuse zero as well.
                                    s.headerSize = 12;
                                    s.width = 0;
                                }),
                                Failure::InvalidBitmap},
                    FailureCase{"OnePixelAbove2To27", With([](BmpRecipe& s) {
                                    // Both sides are within 65535, so the pixel count alone
                                    // decides: 16384 * 8192 is exactly 2^27, and this is one row
                                    // more.
                                    s.width = 16384;
                                    s.height = 8193;
                                }),
                                Failure::InvalidBitmap},
                    FailureCase{"BothSidesAtMaximum", With([](BmpRecipe& s) {
                                    // Allowed side by side, but 65535 * 65535 is 4294836225
                                    // pixels, which no longer fits a signed 32-bit int, and four
                                    // bytes for each make over 17 billion. The check must multiply
                                    // in a wider type.
                                    s.width = 65535;
                                    s.height = 65535;
                                    s.bitsPerPixel = 32;
                                }),
                                Failure::InvalidBitmap}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth and compression are judged together: a depth that is fine by itself is refused with the
// wrong code, and the other way round. Most cases keep one of the two valid, so that it is clear
// which one is refused.
INSTANTIATE_TEST_SUITE_P(
    DepthAndCompression, BmpFailures,
    testing::Values(
        FailureCase{"ZeroBitsPerPixel", With([](BmpRecipe& s) { s.bitsPerPixel = 0; }), Failure::InvalidBitmap},
        FailureCase{"TwoBitsPerPixel", With([](BmpRecipe& s) { s.bitsPerPixel = 2; }), Failure::InvalidBitmap},
        FailureCase{"FortyEightBitsPerPixel", With([](BmpRecipe& s) { s.bitsPerPixel = 48; }), Failure::InvalidBitmap},
        FailureCase{"CoreSixteenBits", With([](BmpRecipe& s) {
                        // 16 and 32 bits are accepted in the longer headers but not in the 12-byte
                        // one.
                        s.headerSize = 12;
                        s.bitsPerPixel = 16;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"CoreThirtyTwoBits", With([](BmpRecipe& s) {
                        s.headerSize = 12;
                        s.bitsPerPixel = 32;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Jpeg", With([](BmpRecipe& s) {
                        s.compression = kBiJpeg;
                        // Such files carry a depth of 0, so this case has the usual form. It could
                        // also be refused for its depth; the case that keeps 24 bits shows that
                        // the compression code is enough.
                        s.bitsPerPixel = 0;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Png", With([](BmpRecipe& s) {
                        s.compression = kBiPng;
                        s.bitsPerPixel = 0;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"JpegWith24Bits", With([](BmpRecipe& s) { s.compression = kBiJpeg; }), Failure::InvalidBitmap},
        FailureCase{"UnknownCompression", With([](BmpRecipe& s) { s.compression = 7; }), Failure::InvalidBitmap},
        FailureCase{"CmykCompression", With([](BmpRecipe& s) { s.compression = 11; }), Failure::InvalidBitmap},
        FailureCase{"Rle8With4Bits", With([](BmpRecipe& s) {
                        s.compression = kBiRle8;
                        // RLE8 needs 8 bits; 4 is a valid depth, but for the other RLE code.
                        s.bitsPerPixel = 4;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Rle4With8Bits", With([](BmpRecipe& s) {
                        s.compression = kBiRle4;
                        // The mirror of the case before: each RLE code accepts its own depth
                        // alone.
                        s.bitsPerPixel = 8;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Rle8With24Bits", With([](BmpRecipe& s) { s.compression = kBiRle8; }), Failure::InvalidBitmap},
        FailureCase{"Rle8TopDown", With([](BmpRecipe& s) {
                        s.compression = kBiRle8;
                        s.bitsPerPixel = 8;
                        // Code and depth match here, so the negative height is what must be
                        // refused: RLE rows are stored bottom-up.
                        s.height = -2;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"BitfieldsWith24Bits", With([](BmpRecipe& s) {
                        s.compression = kBiBitfields;
                        // The masks are well formed for 24 bits, which leaves the depth as the
                        // reason.
                        s.masks = {0xFF0000, 0xFF00, 0xFF, 0};
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"BitfieldsWith8Bits", With([](BmpRecipe& s) {
                        s.compression = kBiBitfields;
                        s.bitsPerPixel = 8;
                        // Masks of 3, 3 and 2 bits that exactly cover a byte; again the depth is
                        // the reason, not the masks.
                        s.masks = {0xE0, 0x1C, 0x3, 0};
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"BitfieldsAllMasksZero", With([](BmpRecipe& s) {
                        s.compression = kBiBitfields;
                        // This depth does take masks, but the case sets none, so there is no bit
                        // to read a colour from.
                        s.bitsPerPixel = 32;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Os2HuffmanCode", With([](BmpRecipe& s) {
                        s.headerSize = 64;
                        // Codes 3 and 4 have other meanings in the 64-byte header than in the
                        // Windows ones, where they are bitfields and JPEG. A reader that ignored
                        // the header size would look for masks here.
                        s.compression = 3;
                        // The depth that goes with this code, so the code itself has to be
                        // refused.
                        s.bitsPerPixel = 1;
                    }),
                    Failure::InvalidBitmap},
        FailureCase{"Os2Rle24Code", With([](BmpRecipe& s) {
                        s.headerSize = 64;
                        s.compression = 4;
                    }),
                    Failure::InvalidBitmap}),
    [](const auto& info) { return std::string(info.param.name); });

// The headers here pass, and the file ends in the masks or the colour table that follow them. All
// five are read errors: the data is missing, not wrong.
INSTANTIATE_TEST_SUITE_P(MasksAndColorTable, BmpFailures,
                         testing::Values(FailureCase{"EndsInsideMasks", With([](BmpRecipe& s) {
                                                         s.compression = kBiBitfields;
                                                         s.bitsPerPixel = 16;
                                                         s.masks = {0xF800, 0x7E0, 0x1F, 0};
                                                         // Three masks of four bytes would follow the 40-byte
                                                         // header; eight bytes leave two of them.
                                                         s.truncateTo = 14 + 40 + 8;
                                                     }),
                                                     Failure::ReadError},
                                         FailureCase{"EndsInsideAlphaMask", With([](BmpRecipe& s) {
                                                         s.compression = kBiAlphaBitfields;
                                                         s.bitsPerPixel = 32;
                                                         s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                                                         // The alpha variant has a fourth mask: 14 bytes hold
                                                         // the first three and half of it.
                                                         s.truncateTo = 14 + 40 + 14;
                                                     }),
                                                     Failure::ReadError},
                                         FailureCase{"EndsInsideColorTable", With([](BmpRecipe& s) {
                                                         s.bitsPerPixel = 8;
                                                         s.palette.assign(256, {1, 2, 3});
                                                         // 256 entries of four bytes take 1024 bytes, so 1000
                                                         // end the table after entry 250.
                                                         s.truncateTo = 14 + 40 + 1000;
                                                     }),
                                                     Failure::ReadError},
                                         FailureCase{"EndsInsideCoreColorTable", With([](BmpRecipe& s) {
                                                         s.headerSize = 12;
                                                         s.bitsPerPixel = 4;
                                                         s.palette.assign(16, {1, 2, 3});
                                                         // Entries after the 12-byte header have three bytes:
                                                         // 16 of them take 48, and this is one short.
                                                         s.truncateTo = 14 + 12 + 47;
                                                     }),
                                                     Failure::ReadError},
                                         FailureCase{"ColorsUsedBeyondTheFile", With([](BmpRecipe& s) {
                                                         s.bitsPerPixel = 8;
                                                         // Declares 200 entries, 800 bytes, while the file
                                                         // has ten, 40 bytes, and 16 bytes of pixels after
                                                         // them. The count in the header must not be believed
                                                         // beyond the end of the file.
                                                         s.colorsUsed = 200;
                                                         s.palette.assign(10, {1, 2, 3});
                                                     }),
                                                     Failure::ReadError}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpLimits, AHostileHeaderIsRefusedBeforeItsPixelsAreAllocated)
{
    // With a lower limit the same size is refused; the limit, not memory,
    // decides.
    const auto file = WriteBmp(Valid24(64, 64));
    // The limit is inclusive: 4096 pixels load with a limit of 4096, and the next line refuses
    // them with 4095.
    EXPECT_NE(ReadBmp(file, 64 * 64), nullptr);
    EXPECT_THROW(ReadBmp(file, 64 * 64 - 1), EInvalidGraphic);
}

// The window shows the loader's message as it is; the size it refused comes
// with it, for the command-line tool to name the limit.
TEST(BmpLimits, APictureAboveTheLimitKeepsTheLoadersMessageAndCarriesItsSize)
{
    // 11586 is the smallest side whose square exceeds 2^27: 11586 * 11586 is 134235396, while
    // 11585 * 11585 is 134212225 and fits. The second size breaks the side limit with few pixels,
    // the third does so top-down.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{11586, 11586}, {65536, 1}, {2, -70000}};
    for (const auto& [width, height] : sizes) {
        // No pixel data is set, so the test files stay tiny; the size has to be refused from the
        // header alone.
        BmpRecipe header;
        header.width = width;
        header.height = height;
        try {
            ReadBmp(WriteBmp(header));
            ADD_FAILURE() << width << " x " << height << " was read";
        } catch (const EPictureTooLarge& failure) {
            // The same text as for other refusals. The SizeLimits cases catch a 65536 by 1 file as
            // EInvalidGraphic, so EPictureTooLarge must stay derived from it.
            EXPECT_EQ(failure.Message(), "Bitmap image is not valid");
            EXPECT_EQ(failure.Width(), width);
            // The size is reported without the sign: -70000 comes back as 70000.
            EXPECT_EQ(failure.Height(), height < 0 ? -height : height);
        }
    }
}

} // namespace
