// The 頻譜 view in the window: its key, its status, its page saved, and the
// page drawn at the screen's resolution.
#include "WaitFor.h"
#include "WorkbenchFixture.h"

#include "compare/SpectrumPage.h"
#include "workbench/views/SpectrumView.h"

#include "samples/SamplePictures.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/TempDir.h"

#include <QAction>

#include <vector>

namespace {

using SpectraInTheWindow = WorkbenchFixture;

TEST_F(SpectraInTheWindow, CtrlFShowsThePageWithItsStatusAndSavesIt)
{
    Press(Qt::Key_F);
    EXPECT_EQ(workbench_->CurrentView(), Workbench::View::Spectra);
    SpectrumView& view = workbench_->Spectrum();
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(workbench_->Viewer().isVisible());
    EXPECT_TRUE(workbench_->ActionFor(Workbench::View::Spectra)->isChecked());
    EXPECT_EQ(workbench_->ActionFor(Workbench::View::Spectra)->text().toStdString(), "頻譜(&Q)");
    const std::string status = workbench_->StatusText().toStdString();
    EXPECT_NE(status.find("檢視：頻譜（每個來源值一塊 1024 × 1024 平塊"), std::string::npos) << status;
    EXPECT_NE(status.find("100%"), std::string::npos) << status;
    // The curve is measured by the commands themselves, off the main thread.
    ASSERT_TRUE(WaitFor([&] { return view.Measured() >= 1; }));
    EXPECT_TRUE(workbench_->Working());
    const QImage picture = workbench_->ViewPicture();
    EXPECT_EQ(picture.size(), QSize(SpectrumPageWidth, SpectrumPageHeight));
    // Another view takes the picture area back.
    Press(Qt::Key_1);
    EXPECT_TRUE(workbench_->Viewer().isVisible());
    EXPECT_FALSE(view.isVisible());
}

// The page has no zoom: the zoom items are disabled while it shows, so that
// Ctrl++ does not zoom the picture area hidden behind it; another view
// brings them back.
TEST_F(SpectraInTheWindow, TheZoomItemsAreDisabledOnThePage)
{
    LoadRamp(40, 30);
    Press(Qt::Key_1);
    const double zoom = workbench_->Viewer().Zoom();
    const auto zoomItems = [&] {
        return std::vector<QAction*>{
            workbench_->ActionFor(Workbench::Action::ZoomIn), workbench_->ActionFor(Workbench::Action::ZoomOut),
            workbench_->ActionFor(Workbench::Action::NaturalSize), workbench_->ActionFor(Workbench::Action::Fit)};
    };
    for (QAction* item : zoomItems()) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    Press(Qt::Key_F);
    for (QAction* item : zoomItems()) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    Press(Qt::Key_Plus);
    Press(Qt::Key_Equal);
    Press(Qt::Key_Minus);
    EXPECT_EQ(workbench_->Viewer().Zoom(), zoom);
    EXPECT_EQ(workbench_->CurrentView(), Workbench::View::Spectra);
    Press(Qt::Key_1);
    for (QAction* item : zoomItems()) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    Press(Qt::Key_Plus);
    EXPECT_GT(workbench_->Viewer().Zoom(), zoom);
}

// Lines and text are drawn with the screen's own pixels: at a device pixel
// ratio of 2 the page is not a picture of half the size doubled, so many of
// its squares of 2 x 2 device pixels hold more than one colour.
TEST_F(SpectraInTheWindow, ThePageIsDrawnAtTheScreensResolution)
{
    Press(Qt::Key_F);
    QWidget* page = workbench_->Spectrum().widget();
    const QPixmap shot = page->grab();
    const double ratio = page->devicePixelRatioF();
    // The test runs on a screen of ratio 1, and again under QT_SCALE_FACTOR=2.
    EXPECT_EQ(ratio, qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
    EXPECT_EQ(shot.devicePixelRatio(), ratio);
    EXPECT_EQ(shot.size(), page->size() * ratio);
    if (ratio < 2) return;
    const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
        }
    EXPECT_GT(mixed, 2000);
}

// The spectra depend on no picture: a load while the page is on screen
// leaves its measuring going, so its count never stands still (a paused
// worker finishes at most the one value in hand: two more say it goes on).
TEST_F(SpectraInTheWindow, ALoadWhileThePageMeasuresLetsItGoOn)
{
    Press(Qt::Key_F);
    SpectrumView& view = workbench_->Spectrum();
    ASSERT_TRUE(WaitFor([&] { return view.Measured() >= 1; }));
    TempDir dir;
    WriteFileBytes(dir / "small.bmp", MakeBmp24(8, 8, [](int x, int y) {
                       return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 30),
                                                          static_cast<std::uint8_t>(y * 30), 128};
                   }));
    workbench_->LoadFile(dir / "small.bmp");
    const int measured = view.Measured();
    if (measured >= 255) GTEST_SKIP() << "every value was measured before the load";
    EXPECT_TRUE(WaitFor([&] { return view.Measured() > measured + 1; })) << "stood still at " << measured;
}

} // namespace
