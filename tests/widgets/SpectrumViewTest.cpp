// The 頻譜 view on its own, with stand-ins for the commands: the curve
// measured off the main thread as it fills in, the value where the two
// commands differ most chosen once it is whole, the keys and a click that
// choose a value, a pause at a load, the end of the work with the view.
#include "WaitFor.h"

#include "compare/SpectrumPage.h"
#include "platform/widgets/Application.h"
#include "workbench/views/SpectrumView.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Stand-ins for the two commands, quick enough for all 256 values in a test.
// Both give Bayer's ordered dither of s / 256, whose noise lies at high
// frequencies (periods of 2 and 4 pixels); the pixel-colour one gives checks
// of 32 x 32 pixels at source value 77 instead, all of whose noise lies at
// low frequencies.
constexpr int ClumpySource = 77;

bool Lattice(TPicture& source, TPicture& result, bool clumpy)
{
    constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int level = source.Bitmap()->ConstScanLine(0)[0];
    const bool checks = clumpy && level == ClumpySource;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(SpectrumPatchSide);
    // The rows repeat every 4 (every 64 for the checks): each is made once.
    const int period = checks ? 64 : 4;
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(period), std::vector<std::uint8_t>(rowBytes));
    for (int y = 0; y < period; ++y)
        for (int x = 0; x < SpectrumPatchSide; ++x) {
            const bool white = checks ? (x / 32 + y / 32) % 2 == 1 : 16 * Bayer[y % 4][x % 4] + 8 < level;
            std::memset(rows[static_cast<std::size_t>(y)].data() + 3 * x, white ? 255 : 0, 3);
        }
    TBitmap bitmap;
    bitmap.SetSize(SpectrumPatchSide, SpectrumPatchSide);
    for (int y = 0; y < SpectrumPatchSide; ++y)
        std::memcpy(bitmap.ScanLine(y), rows[static_cast<std::size_t>(y % period)].data(), rowBytes);
    result.Assign(&bitmap);
    return true;
}

bool LatticeMatrix(TPicture& source, TPicture& result)
{
    return Lattice(source, result, false);
}

bool LatticePixelColor(TPicture& source, TPicture& result)
{
    return Lattice(source, result, true);
}

class SpectrumViewTest : public testing::Test {
protected:
    SpectrumViewTest()
        : view_(std::make_unique<SpectrumView>(SpectraCommands{LatticeMatrix, LatticePixelColor}))
    {
        view_->resize(600, 400);
        view_->show();
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(view_.get(), key);
        Application->ProcessMessages();
    }
    // Sizes the view so that its viewport is room.
    void ViewportOf(QSize room)
    {
        const int frame = view_->frameWidth();
        view_->resize(room + QSize(2 * frame, 2 * frame));
        Application->ProcessMessages();
        ASSERT_EQ(view_->viewport()->size(), room);
    }
    // The smallest rectangle that holds every pixel not white.
    static QRect InkBounds(const QImage& image)
    {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) bounds |= QRect(x, y, 1, 1);
        }
        return bounds;
    }
    std::unique_ptr<SpectrumView> view_;
};

TEST_F(SpectrumViewTest, TheCurveFillsInOffTheMainThreadThenTheViewShowsWhereTheCommandsDifferMost)
{
    EXPECT_EQ(view_->Chosen(), -1);
    view_->Open();
    // Measured a value at a time while this thread answers events.
    std::vector<int> progress;
    ASSERT_TRUE(WaitFor([&] {
        if (progress.empty() || progress.back() != view_->Measured()) progress.push_back(view_->Measured());
        return view_->Measured() == SourceValues;
    }));
    EXPECT_GT(progress.size(), 10u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(view_->Chosen(), ClumpySource);
    ASSERT_TRUE(WaitFor([&] { return view_->Spectra() != nullptr; }));
    EXPECT_EQ(view_->Spectra()->source, ClumpySource);
    EXPECT_FALSE(view_->Working());
    EXPECT_GT(*view_->Spectra()->pixelColor.measures.lowFrequencyShare, 0.9);
}

TEST_F(SpectrumViewTest, ArrowsStepByOnePagesBySixteenHomeAndEndGoToTheEnds)
{
    view_->Choose(100);
    struct Step {
        Qt::Key key;
        int chosen;
    };
    for (const Step step : {Step{Qt::Key_Right, 101}, Step{Qt::Key_PageUp, 117}, Step{Qt::Key_Left, 116},
                            Step{Qt::Key_PageDown, 100}, Step{Qt::Key_Home, 0}, Step{Qt::Key_Left, 0},
                            Step{Qt::Key_PageDown, 0}, Step{Qt::Key_End, 255}, Step{Qt::Key_PageUp, 255}}) {
        Key(step.key);
        EXPECT_EQ(view_->Chosen(), step.chosen) << step.key;
    }
    // Only the value chosen last is shown, whatever was asked before it.
    ASSERT_TRUE(WaitFor([&] { return view_->Spectra() && !view_->Working(); }));
    EXPECT_EQ(view_->Spectra()->source, 255);
}

TEST_F(SpectrumViewTest, AClickOnTheCurveChoosesTheValueUnderIt)
{
    // Tall and at its natural size in a view of 820 x 872: the curve's plot
    // spans x = 470 (value 0) to 800 (value 255).
    ViewportOf(QSize(SpectrumPageWidth, SpectrumPageHeight));
    QWidget* page = view_->widget();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(470 + 330 * 100 / 255, 700));
    EXPECT_EQ(view_->Chosen(), 100);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 700)); // the anisotropy plot
    EXPECT_EQ(view_->Chosen(), 100);
    // Wide at twice its size in a view of 2020 x 1370: the curve spans
    // x = 2 x 672 to 2 x 990, below y = 2 x 470.
    ViewportOf(QSize(2 * SpectrumPageWideWidth, 2 * SpectrumPageWideHeight));
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(2 * 672 + 2 * 318 * 200 / 255, 2 * 560));
    EXPECT_EQ(view_->Chosen(), 200);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(2 * 500, 2 * 560)); // the anisotropy plot
    EXPECT_EQ(view_->Chosen(), 200);
}

// The view maximised on a screen of 1024 x 768 (its viewport 1022 x 696, as
// measured in the window under openbox) and on one of 2400 x 1600 at scale 2
// (1198 x 738 points): the page, drawn whole with its longest words,
// arranges and scales itself to fit, so that no scroll bar shows and no ink
// reaches the edges, and it uses the room it has. Measured on the page as
// drawn.
TEST_F(SpectrumViewTest, ThePageFitsAMaximisedWindowWithoutScrolling)
{
    view_->Open();
    ASSERT_TRUE(WaitFor([&] { return view_->Measured() == SourceValues && view_->Spectra() && !view_->Working(); }));
    for (const QSize room : {QSize(1022, 696), QSize(1198, 738)}) {
        ViewportOf(room);
        EXPECT_FALSE(view_->horizontalScrollBar()->isVisible()) << room.width();
        EXPECT_FALSE(view_->verticalScrollBar()->isVisible()) << room.width();
        const QImage shot = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = shot.devicePixelRatio();
        ASSERT_EQ(shot.size(), room * ratio);
        const QRect ink = InkBounds(shot);
        // A margin of 2 points all round: nothing runs past an edge.
        const int margin = static_cast<int>(2 * ratio);
        EXPECT_GE(ink.left(), margin) << room.width();
        EXPECT_GE(ink.top(), margin) << room.width();
        EXPECT_LT(ink.right(), shot.width() - margin) << room.width();
        EXPECT_LT(ink.bottom(), shot.height() - margin) << room.width();
        // The page fills the room across or down.
        EXPECT_TRUE(ink.width() > 0.95 * shot.width() || ink.height() > 0.93 * shot.height())
            << room.width() << ": " << ink.width() << " x " << ink.height();
    }
}

TEST_F(SpectrumViewTest, APausedCurveWaitsAndGoesOnWhenTheViewOpensAgain)
{
    view_->Open();
    ASSERT_TRUE(WaitFor([&] { return view_->Measured() >= 2; }));
    view_->PauseCurve();
    // The value in hand may still come; a value asked for then shows that
    // nothing else did.
    view_->Choose(5);
    ASSERT_TRUE(WaitFor([&] { return view_->Spectra() && view_->Spectra()->source == 5; }));
    const int measured = view_->Measured();
    view_->Choose(6);
    ASSERT_TRUE(WaitFor([&] { return view_->Spectra() && view_->Spectra()->source == 6; }));
    EXPECT_EQ(view_->Measured(), measured);
    view_->Open();
    ASSERT_TRUE(WaitFor([&] { return view_->Measured() > measured + 2; }));
    EXPECT_EQ(view_->Chosen(), 6);
}

TEST_F(SpectrumViewTest, GoingAwayEndsTheWorkAtOnce)
{
    view_->Open();
    ASSERT_TRUE(WaitFor([&] { return view_->Measured() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    view_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
