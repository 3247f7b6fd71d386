// Copy's size rule, its PNG bytes and its words, against figures worked out by hand.
#include "workbench/ClipboardCopy.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardCopyTest, APictureAboveTheLimitIsScaledDownByOneFactorToFitWithinIt)
{
    struct Case {
        QSize size, copied;
    };
    // sqrt(16777216 / (w x h)) times each side, rounded down.
    const Case cases[] = {
        {{4096, 4096}, {4096, 4096}},   // at the limit: as it is
        {{1, 16777216}, {1, 16777216}}, // a line at the limit
        {{4097, 4096}, {4096, 4095}},   // 0.999878 x
        {{8192, 8192}, {4096, 4096}},   // a half
        {{11585, 11585}, {4096, 4096}}, // 0.353561 x
        {{5000, 4000}, {4579, 3663}},   // 0.915890 x
        {{30000, 10}, {30000, 10}},     // few pixels, however wide
    };
    for (const Case& c : cases) {
        const QSize copied = CopySize(c.size);
        EXPECT_LE(static_cast<std::int64_t>(copied.width()) * copied.height(), CopyPixelLimit);
        EXPECT_EQ(copied, c.copied) << c.size.width() << " x " << c.size.height();
    }
}

TEST(ClipboardCopyTest, TheBytesArePngOfThePictureAndTheWordsSayWhatWasCopied)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.setPixel(3, 4, qRgb(255, 0, 0));
    const CopiedPicture copied = PrepareCopy([&] { return picture; });
    ASSERT_TRUE(copied.png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(copied.png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_FALSE(copied.Reduced());
    EXPECT_EQ(CopiedText(copied), QString::fromUtf8("已複製畫面（30 × 20）"));
    EXPECT_EQ(CopyingText(), QString::fromUtf8("複製畫面中…"));
}

TEST(ClipboardCopyTest, AReducedCopySaysSoWithBothSizes)
{
    QImage picture(5000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    const CopiedPicture copied = PrepareCopy([&] { return picture; });
    EXPECT_EQ(QImage::fromData(copied.png, "PNG").size(), QSize(4579, 3663));
    EXPECT_EQ(CopiedText(copied),
              QString::fromUtf8("已複製縮小的畫面（4579 × 3663，原為 5000 × 4000："
                                "超過 4096 × 4096 像素的畫面縮小後複製）"));
}

// The limit itself is copied as it is; one pixel more is reduced.
TEST(ClipboardCopyTest, AtTheLimitTheCopyIsWholeAndOnePastItIsReduced)
{
    QImage picture(4096, 4096, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    const CopiedPicture atLimit = PrepareCopy([&] { return picture; });
    EXPECT_FALSE(atLimit.Reduced());
    EXPECT_EQ(QImage::fromData(atLimit.png, "PNG").size(), QSize(4096, 4096));
    EXPECT_EQ(CopiedText(atLimit), QString::fromUtf8("已複製畫面（4096 × 4096）"));

    QImage onePast(4097, 4096, QImage::Format_RGB32);
    onePast.fill(qRgb(128, 128, 128));
    const CopiedPicture reduced = PrepareCopy([&] { return onePast; });
    EXPECT_TRUE(reduced.Reduced());
    EXPECT_EQ(QImage::fromData(reduced.png, "PNG").size(), QSize(4096, 4095));
    EXPECT_EQ(CopiedText(reduced),
              QString::fromUtf8("已複製縮小的畫面（4096 × 4095，原為 4097 × 4096："
                                "超過 4096 × 4096 像素的畫面縮小後複製）"));
}

TEST(ClipboardCopyTest, NoPictureGivesNoBytes)
{
    EXPECT_TRUE(PrepareCopy([] { return QImage(); }).png.isEmpty());
}

} // namespace
