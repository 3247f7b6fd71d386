// Copy's size rule, its PNG bytes and its words, against figures worked out
// by hand; a large picture made at the reduced size directly, under memory
// limits just below and above what the copy needs; every stage stopping
// when the copy is cancelled.
#include "workbench/saving/ClipboardCopy.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/MemoryGroup.h"
#include "workbench/views/PictureViewer.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

// A picture that the taker has already, whatever size is asked for.
PictureTake Ready(QImage picture)
{
    return [picture = std::move(picture)](const SizeRule&) { return picture; };
}

// A halftone of width x height in a checkerboard of single pixels.
std::shared_ptr<const DisplayImage> Checkerboard(int width, int height)
{
    auto bits = std::make_shared<OneBitPicture>(width, height);
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < bits->PixelBytes(); ++i) bits->Row(y)[i] = y % 2 == 0 ? 0xAA : 0x55;
    return std::make_shared<DisplayImage>(std::shared_ptr<const OneBitPicture>(std::move(bits)));
}

// The halftone view's taker: the display image at the size the rule gives.
PictureTake TakerOf(std::shared_ptr<const DisplayImage> display, QSize* asked = nullptr)
{
    return [display = std::move(display), asked](const SizeRule& rule) {
        const QSize size = rule(QSize(display->Width(), display->Height()));
        if (asked) *asked = size;
        return display->ImageAt(size);
    };
}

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
    const CopiedPicture copied = PrepareCopy(Ready(picture));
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
    const CopiedPicture copied = PrepareCopy(Ready(picture));
    EXPECT_EQ(QImage::fromData(copied.png, "PNG").size(), QSize(4579, 3663));
    EXPECT_EQ(CopiedText(copied),
              QString::fromUtf8("已複製縮小的畫面（4579 × 3663，原為 5000 × 4000："
                                "像素多於 4096 × 4096 的畫面縮小後複製）"));
}

// The limit itself is copied as it is; one pixel more is reduced.
TEST(ClipboardCopyTest, AtTheLimitTheCopyIsWholeAndOnePastItIsReduced)
{
    QImage picture(4096, 4096, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    const CopiedPicture atLimit = PrepareCopy(Ready(picture));
    EXPECT_FALSE(atLimit.Reduced());
    EXPECT_EQ(QImage::fromData(atLimit.png, "PNG").size(), QSize(4096, 4096));
    EXPECT_EQ(CopiedText(atLimit), QString::fromUtf8("已複製畫面（4096 × 4096）"));

    QImage onePast(4097, 4096, QImage::Format_RGB32);
    onePast.fill(qRgb(128, 128, 128));
    const CopiedPicture reduced = PrepareCopy(Ready(onePast));
    EXPECT_TRUE(reduced.Reduced());
    EXPECT_EQ(QImage::fromData(reduced.png, "PNG").size(), QSize(4096, 4095));
    EXPECT_EQ(CopiedText(reduced),
              QString::fromUtf8("已複製縮小的畫面（4096 × 4095，原為 4097 × 4096："
                                "像素多於 4096 × 4096 的畫面縮小後複製）"));
}

TEST(ClipboardCopyTest, NoPictureGivesNoBytes)
{
    EXPECT_TRUE(PrepareCopy(Ready(QImage())).png.isEmpty());
}

// 8192 x 8192 is copied at 4096 x 4096, each pixel of the copy the mean of
// a 2 x 2 block of the checkerboard: two white of four, (2 x 255 + 2) / 4 =
// 128. The taker is asked for that size, so the natural picture (256 MB) is
// never made.
TEST(ClipboardCopyTest, ALargePictureIsMadeAtTheReducedSizeDirectly)
{
    QSize asked;
    const CopiedPicture copied = PrepareCopy(TakerOf(Checkerboard(8192, 8192), &asked));
    EXPECT_EQ(asked, QSize(4096, 4096));
    EXPECT_EQ(copied.original, QSize(8192, 8192));
    const QImage pasted = QImage::fromData(copied.png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pasted.size(), QSize(4096, 4096));
    for (const QPoint at : {QPoint(0, 0), QPoint(4095, 0), QPoint(1234, 2345), QPoint(4095, 4095)})
        EXPECT_EQ(pasted.pixel(at), qRgb(128, 128, 128)) << at.x() << "," << at.y();
}

// The copy of an 8192 x 8192 halftone needs its 4096 x 4096 picture (64 MiB)
// and room for its PNG (64 MiB more); of a 4000 x 4000 one, copied as it
// is, 61 MiB and 61 MiB. Below that, "Out of memory" and the process goes
// on; above it, the copy.
TEST(ClipboardCopyTest, AMemoryLimitGivesOutOfMemoryNeverACrash)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's own reservations break a limit on the address space";
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    struct Case {
        int side;
        std::uint64_t room;
        const char* expected;
    };
    const Case cases[] = {
        {8192, 24 * MiB, "exception: Out of memory"},  {8192, 100 * MiB, "exception: Out of memory"},
        {8192, 400 * MiB, "copied 4096 x 4096"},       {4000, 24 * MiB, "exception: Out of memory"},
        {4000, 100 * MiB, "exception: Out of memory"}, {4000, 400 * MiB, "copied 4000 x 4000"},
    };
    for (const Case& c : cases) {
        const auto display = Checkerboard(c.side, c.side);
        const ChildResult child = RunInChild(
            [&] {
                const CopiedPicture copied = PrepareCopy(TakerOf(display));
                const QImage pasted = QImage::fromData(copied.png, "PNG");
                return "copied " + std::to_string(pasted.width()) + " x " + std::to_string(pasted.height());
            },
            c.room);
        EXPECT_TRUE(child.finished) << c.side << " in " << c.room / MiB << " MiB";
        EXPECT_EQ(child.output, c.expected) << c.side << " in " << c.room / MiB << " MiB";
    }
}

// Closing the window cancels the copy: whichever stage it is in stops
// (the picture within a row, the PNG within a piece of it).
TEST(ClipboardCopyTest, EveryStageStopsWhenTheCopyIsCancelled)
{
    Cancellation flag;
    const CancelledBy answering(&flag);
    flag.Cancel();
    for (const int side : {8192, 4000}) {
        QSize asked;
        EXPECT_THROW(PrepareCopy(TakerOf(Checkerboard(side, side), &asked)), ECancelled) << side;
        EXPECT_TRUE(asked.isValid()) << "the taker was asked, and stopped making the picture";
    }
    QImage made(3000, 2000, QImage::Format_RGB32);
    made.fill(qRgb(1, 2, 3));
    EXPECT_THROW(PrepareCopy(Ready(made)), ECancelled) << "a picture made already";
    QImage large(5000, 4000, QImage::Format_RGB32);
    large.fill(qRgb(1, 2, 3));
    EXPECT_THROW(PrepareCopy(Ready(large)), ECancelled) << "the reduction of a picture made already";
}

// The side-by-side view of three 6000 x 6000 halftones is 18012 x 6022 with
// its gaps and captions: 434 MB at natural size. Its copy is composed at the
// reduced size, each pane averaged down from its own halftone, so it fits
// where the natural picture could not.
TEST(ClipboardCopyTest, SideBySideIsComposedAtTheReducedSize)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's own reservations break a limit on the address space";
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    PictureViewer viewer;
    std::vector<ViewerPane> panes;
    for (const char* caption : {"原圖", "Matrix 結果", "TBitmap 結果"}) {
        ViewerPane pane;
        pane.caption = QString::fromUtf8(caption);
        pane.image = Checkerboard(6000, 6000);
        panes.push_back(pane);
    }
    viewer.SetPanes(std::move(panes));
    const PictureTake take = viewer.Composer();
    const QSize natural(18012, 6022);
    for (const auto& [room, expected] :
         {std::pair<std::uint64_t, std::string>{100 * MiB, "exception: Out of memory"},
          std::pair<std::uint64_t, std::string>{300 * MiB,
                                                "copied " + std::to_string(CopySize(natural).width()) + " x " +
                                                    std::to_string(CopySize(natural).height())}}) {
        const ChildResult child = RunInChild(
            [&] {
                const CopiedPicture copied = PrepareCopy(take);
                if (copied.original != natural) return std::string("natural size not 18012 x 6022");
                const QImage pasted = QImage::fromData(copied.png, "PNG").convertToFormat(QImage::Format_RGB32);
                // The middle of the first pane: the checkerboard's grey.
                const QRgb middle = pasted.pixel(pasted.width() / 6, pasted.height() / 2);
                if (qGray(middle) < 120 || qGray(middle) > 136) return "grey " + std::to_string(qGray(middle));
                return "copied " + std::to_string(pasted.width()) + " x " + std::to_string(pasted.height());
            },
            room);
        EXPECT_TRUE(child.finished) << room / MiB << " MiB";
        EXPECT_EQ(child.output, expected) << room / MiB << " MiB";
    }
}

// The same copy in a control group whose limit the kernel enforces by ending
// the process: below the copy's need the budget refuses it ("Out of memory"),
// above it the copy is made; the whole picture (434 MB) is never composed.
TEST(ClipboardCopyTest, AControlGroupsLimitGivesOutOfMemoryNeverAKill)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory and redzones count against the group's limit";
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    PictureViewer viewer;
    std::vector<ViewerPane> panes;
    for (const char* caption : {"原圖", "Matrix 結果", "TBitmap 結果"}) {
        ViewerPane pane;
        pane.caption = QString::fromUtf8(caption);
        pane.image = Checkerboard(6000, 6000);
        panes.push_back(pane);
    }
    viewer.SetPanes(std::move(panes));
    const PictureTake take = viewer.Composer();
    for (const auto& [limit, expected] : {std::pair<std::uint64_t, std::string>{100 * MiB, "exception: Out of memory"},
                                          std::pair<std::uint64_t, std::string>{400 * MiB, "copied"}}) {
        const MemoryGroup group(limit);
        if (!group.Usable()) GTEST_SKIP() << group.Reason();
        const ChildResult child = RunInChild([&] {
            std::ofstream(group.Path() + "/cgroup.procs") << ::getpid() << std::flush;
            const CopiedPicture copied = PrepareCopy(take);
            return std::string(copied.png.isEmpty() ? "nothing" : "copied");
        });
        EXPECT_TRUE(child.finished) << limit / MiB << " MiB";
        EXPECT_EQ(child.output, expected) << limit / MiB << " MiB";
    }
}

} // namespace
