// Words on compare/'s pictures: the window's font through fontconfig, its
// Chinese from the font that stands in for it, drawn by FreeType.
#include "compare/FontFiles.h"
#include "compare/Text.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Inked {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int darkest = 255;
};

// Where bitmap is not white, and how dark it gets.
Inked InkOf(const TBitmap& bitmap)
{
    Inked ink;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Rgb at = PixelAt(bitmap, x, y);
            if (at == RgbWhite) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
            ink.darkest = std::min(ink.darkest, static_cast<int>(at.green));
        }
    return ink;
}

TEST(TextTest, TheWindowsFontComesWithAStandInForItsChinese)
{
    const std::vector<FontFile> files = FontFilesFor(WindowFontFamily, WindowLanguage);
    ASSERT_FALSE(files.empty()) << "fontconfig finds a font for " << WindowFontFamily;
    const TextPainter text(WindowFontPixels);
    EXPECT_EQ(text.Pixels(), WindowFontPixels);
    EXPECT_GE(text.LineHeight(), WindowFontPixels);
    // A Chinese character is drawn as a glyph of its own size, not as the
    // font's empty box: about a full em wide, and inked in its middle.
    for (const char* character : {"字", "藍", "較"}) {
        SCOPED_TRACE(character);
        EXPECT_GE(text.Width(character), WindowFontPixels - 1);
        TBitmap bitmap;
        SetFilled(bitmap, 2 * WindowFontPixels, 2 * WindowFontPixels, RgbWhite);
        text.Draw(bitmap, 2, 2, character, RgbBlack);
        const Inked ink = InkOf(bitmap);
        EXPECT_LT(ink.darkest, 100);
        EXPECT_GE(ink.right - ink.left, WindowFontPixels / 2);
    }
}

TEST(TextTest, WordsLieInTheirLineAndTakeTheirInk)
{
    const TextPainter text(WindowFontPixels);
    const std::string words = "Matrix 白點 25.10 %";
    TBitmap bitmap;
    SetFilled(bitmap, 200, 40, RgbWhite);
    text.Draw(bitmap, 10, 12, words, Rgb{0, 0, 200});
    const Inked ink = InkOf(bitmap);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + text.Width(words));
    EXPECT_GE(ink.top, 12);
    EXPECT_LT(ink.bottom, 12 + text.LineHeight());
    EXPECT_GT(ink.right - ink.left, text.Width(words) * 9 / 10);
    // The full ink where a stem covers a pixel whole, blended at the edges.
    bool fullInk = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) fullInk |= PixelAt(bitmap, x, y) == Rgb{0, 0, 200};
    EXPECT_TRUE(fullInk);
    // Twice the size, about twice the width.
    const TextPainter twice(2 * WindowFontPixels);
    EXPECT_NEAR(twice.Width(words), 2 * text.Width(words), text.Width(words) / 10);
    EXPECT_EQ(text.Width(""), 0);
}

TEST(TextTest, UpwardsIsTheLineTurnedAQuarterAnticlockwise)
{
    const TextPainter text(WindowFontPixels);
    const std::string words = "白點比例 %";
    TBitmap across, up;
    SetFilled(across, 120, 30, RgbWhite);
    SetFilled(up, 30, 120, RgbWhite);
    text.Draw(across, 0, 0, words, RgbBlack);
    text.DrawUpwards(up, 0, 120, words, RgbBlack);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(PixelAt(across, x, y), PixelAt(up, y, 119 - x)) << x << ", " << y;
}

TEST(TextTest, WithoutAnyFontTheWordsFailWithAMessage)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(
        {
            // An empty configuration: fontconfig knows no font at all.
            const std::string empty = ::testing::TempDir() + "no-fonts.conf";
            std::FILE* file = std::fopen(empty.c_str(), "w");
            std::fputs("<?xml version=\"1.0\"?><fontconfig></fontconfig>", file);
            std::fclose(file);
            setenv("FONTCONFIG_FILE", empty.c_str(), 1);
            try {
                const TextPainter text(WindowFontPixels);
            } catch (const EInvalidGraphic& failure) {
                std::fputs(failure.Message().c_str(), stderr);
                std::exit(3);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "No font for the picture's words");
}

} // namespace
