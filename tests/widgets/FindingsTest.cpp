// What the window says about why the two halftones differ: the wrap view
// (溢位), the figures panel (數據) with what each decision saw under the
// pointer, and 到最大差異處.
#include "WorkbenchFixture.h"

#include "compare/DifferenceSpots.h"
#include "compare/PackedHalftone.h"
#include "compare/WrapPicture.h"
#include "halftone/Wraps.h"
#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"
#include "workbench/figures/FigureTexts.h"
#include "workbench/figures/FiguresPanel.h"
#include "workbench/figures/FittingLabel.h"
#include "workbench/views/MarkKey.h"
#include "workbench/figures/StatusTexts.h"
#include "workbench/base/Zoom.h"

#include <QAction>

#include <cmath>

namespace {

using FindingsTest = WorkbenchFixture;
using View = Workbench::View;

std::string Status(const Workbench& workbench)
{
    return workbench.StatusText().toStdString();
}

QRgb ToQRgb(Rgb color)
{
    return qRgb(color.red, color.green, color.blue);
}

// Moves the pointer over the middle of picture pixel (x, y) of pane, as the
// window system reports a move.
void PointAt(PictureViewer& viewer, std::size_t pane, int x, int y)
{
    const PointF point = viewer.GeometryOf(pane).PointOfPicture(PointF{x + 0.5, y + 0.5});
    QWidget* surface = viewer.viewport();
    const QPointF at(std::floor(point.x), std::floor(point.y));
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    Application->ProcessMessages();
}

// A picture of grey 100, where both halftones agree, with a light band over
// a dark one in a patch whose top left corner is at (left, top): there the
// pixel-colour halftone's red byte wraps.
std::vector<std::uint8_t> PlantedPicture(int width, int height, int left, int top)
{
    return MakeBmp24(width, height, [&](int x, int y) {
        std::uint8_t v = 101;
        if (x >= left && x < left + 24 && y >= top && y < top + 24) v = y < top + 12 ? 231 : 13;
        return std::array<std::uint8_t, 3>{v, v, v};
    });
}

void WritePlantedPicture(const std::string& path, int width, int height, int left, int top)
{
    WriteFileBytes(path, PlantedPicture(width, height, left, top));
}

// Waits for the work off the main thread to end.
void WaitForFindings(const Workbench& workbench)
{
    for (int i = 0; i < 500 && workbench.Working(); ++i) QTest::qWait(10);
    ASSERT_FALSE(workbench.Working());
    Application->ProcessMessages();
}

// The wrap picture keeps every mark when reduced: a view pixel shows the
// mark of any picture pixel under it, over the faded halftone's tone.
TEST(WrapDisplayTest, MarksSurviveZoomingOutAndBlackIsFaded)
{
    auto halftone = std::make_shared<OneBitPicture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) halftone->SetWhite(x, y, x >= 4);
    auto wraps = std::make_shared<WrapObservation>();
    wraps->width = wraps->height = 8;
    wraps->marks.assign(64, 0);
    wraps->marks[5 * 8 + 6] = static_cast<WrapMarks>(WrapKind::Borrowed);
    wraps->marks[1 * 8 + 1] = static_cast<WrapMarks>(WrapKind::Carried) | static_cast<WrapMarks>(WrapKind::Borrowed);
    const DisplayImage display(halftone, wraps);
    EXPECT_FALSE(display.IsHalftone());
    // Natural size: each pixel as it is.
    EXPECT_EQ(display.PixelAt(6, 5), ToQRgb(MarkTBitmapLighter));
    EXPECT_EQ(display.PixelAt(1, 1), ToQRgb(MarkBoth));
    EXPECT_EQ(display.PixelAt(0, 0), ToQRgb(FadedBlack));
    EXPECT_EQ(display.PixelAt(7, 7), qRgb(255, 255, 255));
    // A quarter: 2 x 2 view pixels of 4 x 4 picture pixels each.
    const QImage reduced = display.Render(QRect(0, 0, 2, 2), 0.25, 0, 0);
    EXPECT_EQ(reduced.pixel(0, 0), ToQRgb(MarkBoth));
    EXPECT_EQ(reduced.pixel(1, 1), ToQRgb(MarkTBitmapLighter));
    EXPECT_EQ(reduced.pixel(0, 1), ToQRgb(FadedBlack));
    EXPECT_EQ(reduced.pixel(1, 0), qRgb(255, 255, 255));
}

// Ctrl+8 shows the pixel-colour result faded with its wraps marked, as
// halftone-cli wraps draws it, the key below the picture area and the counts
// in the status bar; the marks stay when zoomed out to fit.
TEST_F(FindingsTest, WrapViewMarksWhereTheRedByteWrapped)
{
    const std::string path = PathOf("planted.bmp");
    WritePlantedPicture(path, 96, 64, 40, 20);
    LoadThroughDialog(path);
    Press(Qt::Key_8);
    EXPECT_EQ(workbench_->CurrentView(), View::Wraps);
    // Without the pixel-colour result there is nothing to mark.
    ASSERT_EQ(workbench_->Viewer().Panes().size(), 1u);
    EXPECT_EQ(workbench_->Viewer().Panes()[0].image, nullptr);
    EXPECT_NE(Status(*workbench_).find("溢位圖需要這張圖的 TBitmap 結果"), std::string::npos) << Status(*workbench_);

    RunPixelColor();
    Press(Qt::Key_8);
    WaitForFindings(*workbench_);
    ASSERT_EQ(workbench_->Viewer().Panes().size(), 1u);
    const auto& image = workbench_->Viewer().Panes()[0].image;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(workbench_->WrapKeyWidget().isVisible());
    EXPECT_FALSE(workbench_->ToneKeyWidget().isVisible());

    TBitmap source;
    source.LoadFromBytes(PlantedPicture(96, 64, 40, 20));
    const WrapObservation wraps = ObserveWraps(source);
    ASSERT_GT(wraps.counts.borrowed, 0);
    TBitmap expected;
    DrawWrapPicture(PackHalftone(*Form1->Image1->Picture()->Bitmap()), wraps, expected);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const std::uint8_t* p = expected.ConstScanLine(y) + 3 * x;
            ASSERT_EQ(image->PixelAt(x, y), qRgb(p[2], p[1], p[0])) << x << ", " << y;
        }
    EXPECT_NE(Status(*workbench_).find(WrapCountsText(wraps).toStdString()), std::string::npos) << Status(*workbench_);
    // Saved and copied with its key, as halftone-cli writes it.
    TBitmap withKey;
    DrawWrapPictureWithKey(PackHalftone(*Form1->Image1->Picture()->Bitmap()), wraps, withKey);
    const QImage taken = workbench_->ViewPicture();
    EXPECT_EQ(taken.width(), withKey.Width());
    EXPECT_EQ(taken.height(), withKey.Height());

    // Zoomed out, a borrowed pixel still shows red somewhere on screen.
    workbench_->Viewer().SetZoom(NaturalZoom(workbench_->Viewer().DevicePixelRatio()) / 4);
    const QImage screen = Screen();
    bool red = false;
    for (int y = 0; y < screen.height() && !red; ++y)
        for (int x = 0; x < screen.width() && !red; ++x) red = screen.pixel(x, y) == ToQRgb(MarkTBitmapLighter);
    EXPECT_TRUE(red);

    // A new picture lets go of the marks: the view shows them again only
    // once the new picture's result is there.
    LoadThroughDialog(path);
    Press(Qt::Key_8);
    EXPECT_EQ(workbench_->Viewer().Panes()[0].image, nullptr);
}

// The figures panel opens on Ctrl+I beside the picture area, and gives what
// each decision read at the pixel under the pointer. The 2 x 1 picture of
// greys 129 and 10: the pixel-colour command's first pixel is white with
// error -126, and its right share, 0.4375 x -126 = -55.125, takes (10, 10, 10)
// to (10, 9, 210): the red byte borrowed from green, so pixel 1 reads 210 and
// turns white with error -45. The matrix command's pixel 1 reads 10 - 55.125,
// truncated to -45: black, error -45.
TEST_F(FindingsTest, FiguresPanelReadsOutWhatEachDecisionSaw)
{
    EXPECT_TRUE(workbench_->Figures().isHidden());
    const std::string path = PathOf("borrow.bmp");
    WriteFileBytes(path, MakeBmp24(2, 1, [](int x, int) {
                       const std::uint8_t v = x == 0 ? 130 : 11;
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_5);
    Press(Qt::Key_I);
    EXPECT_TRUE(workbench_->Figures().isVisible());
    EXPECT_TRUE(workbench_->ActionFor(Workbench::Action::FiguresPanel)->isChecked());
    WaitForFindings(*workbench_);
    PointAt(workbench_->Viewer(), 1, 1, 0);
    EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString(),
              "(1, 0)　RGB 11, 11, 11　灰階 10\n"
              "Matrix：讀到 -45 → 黑，傳出誤差 -45\n"
              "TBitmap：讀到 0x0A09D2（紅色位元組 210）→ 白，傳出誤差 -45\n"
              "　此點收到 1 份誤差：▲ 借位 1，▼ 進位 0，■ 負色 0\n"
              "兩者不同：此點自己收到的誤差溢位了（進位、借位或負色）\n"
              "TBitmap：紅 10 - 56 = -46 → 低於 0，存成 210，綠 10 → 9（借位）；判斷讀到 210 > 128 → 白，誤差 -45"
              "　｜　Matrix：10 - 55 = -45 ≤ 128 → 黑，誤差 -45\n"
              // Every share of the picture's last pixel is aimed outside it.
              "Matrix 右 7/16 × -45 = -19.6875：圖外，這份誤差丟掉\n"
              "TBitmap 右 7/16 × -45 = -19.6875：圖外，這份誤差丟掉\n"
              "Matrix 左下 3/16 × -45 = -8.4375：圖外，這份誤差丟掉\n"
              "TBitmap 左下 3/16 × -45 = -8.4375：圖外，這份誤差丟掉\n"
              "Matrix 下 5/16 × -45 = -14.0625：圖外，這份誤差丟掉\n"
              "TBitmap 下 5/16 × -45 = -14.0625：圖外，這份誤差丟掉\n"
              "Matrix 右下 1/16 × -45 = -2.8125：圖外，這份誤差丟掉\n"
              "TBitmap 右下 1/16 × -45 = -2.8125：圖外，這份誤差丟掉");
    // The same pixel is marked in every pane.
    const std::vector<QRect> marked = workbench_->Viewer().CrosshairSquares();
    ASSERT_EQ(marked.size(), 3u);
    const auto areas = workbench_->Viewer().PictureAreas();
    const double ratio = workbench_->Viewer().DevicePixelRatio();
    const auto inPane = [&](std::size_t i) {
        return marked[i].topLeft() -
            QPoint(static_cast<int>(std::lround(areas[i].x() * ratio)),
                   static_cast<int>(std::lround(areas[i].y() * ratio)));
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inPane(i), inPane(0));
        EXPECT_EQ(marked[i].size(), marked[0].size());
    }
    const std::string figures = workbench_->Figures().FiguresText().toStdString();
    EXPECT_NE(figures.find("白點比例 Matrix 50.0 % TBitmap 100.0 %"), std::string::npos) << figures;
    EXPECT_NE(figures.find("色調誤差 Matrix "), std::string::npos) << figures;
    EXPECT_NE(figures.find("位置不同的點 1（50.0 %"), std::string::npos) << figures;
    EXPECT_NE(figures.find("▲ 借位 1 次（1 點），▼ 進位 0 次（0 點），■ 負色 0 次（0 點）"), std::string::npos)
        << figures;
    // The status bar's short line leads with the tone errors.
    EXPECT_NE(Status(*workbench_).find("色調誤差 Matrix "), std::string::npos) << Status(*workbench_);

    Press(Qt::Key_I);
    EXPECT_TRUE(workbench_->Figures().isHidden());
    EXPECT_FALSE(workbench_->ActionFor(Workbench::Action::FiguresPanel)->isChecked());
}

// Ctrl+G goes to the worst spot in side by side at 800 %, then to the next
// of the spots found, and back to the first after the last; a command starts
// the list again.
TEST_F(FindingsTest, GoToTheLargestDifferenceAndOnToTheNext)
{
    const std::string path = PathOf("planted.bmp");
    WritePlantedPicture(path, 400, 240, 280, 150);
    LoadThroughDialog(path);
    // No results yet: nowhere to go, and the status bar says why.
    Press(Qt::Key_G);
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
    EXPECT_NE(Status(*workbench_).find(NoSpotText(false).toStdString()), std::string::npos) << Status(*workbench_);

    RunMatrix();
    const OneBitPicture matrix = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    RunPixelColor();
    const OneBitPicture pixelColor = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    const std::vector<ToneSpot> spots = FindDifferenceSpots(matrix, pixelColor);
    ASSERT_GE(spots.size(), 2u);
    // The worst spot lies in the planted patch (or within the smoothing's reach of it).
    EXPECT_GE(spots[0].x, 280 - 12);
    EXPECT_LT(spots[0].x, 280 + 24 + 12);
    EXPECT_GE(spots[0].y, 150 - 12);
    EXPECT_LT(spots[0].y, 150 + 24 + 12);

    PictureViewer& viewer = workbench_->Viewer();
    // From the plot, which is drawn at its own size.
    Press(Qt::Key_7);
    const auto expectAt = [&](std::size_t index, int percent = 800) {
        SCOPED_TRACE(index);
        EXPECT_EQ(workbench_->CurrentView(), View::SideBySide);
        EXPECT_EQ(ZoomPercent(viewer.Zoom(), viewer.DevicePixelRatio()), percent);
        EXPECT_NEAR(viewer.Centre().x(), spots[index].x + 0.5, 1.0);
        EXPECT_NEAR(viewer.Centre().y(), spots[index].y + 0.5, 1.0);
        const std::string said =
            SpotText(static_cast<int>(index), static_cast<int>(spots.size()), spots[index]).toStdString();
        EXPECT_NE(Status(*workbench_).find(said), std::string::npos) << Status(*workbench_);
    };
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    expectAt(0);
    Press(Qt::Key_G);
    expectAt(1);
    for (std::size_t i = 2; i < spots.size(); ++i) Press(Qt::Key_G);
    Press(Qt::Key_G);
    expectAt(0);
    // The wrap view, whose marks are worked out first, shows the same place.
    Press(Qt::Key_8);
    WaitForFindings(*workbench_);
    EXPECT_NEAR(viewer.Centre().x(), spots[0].x + 0.5, 1.0);
    EXPECT_NEAR(viewer.Centre().y(), spots[0].y + 0.5, 1.0);
    // A larger zoom is kept.
    viewer.ZoomIn();
    const double zoom = viewer.Zoom();
    Press(Qt::Key_G);
    EXPECT_EQ(viewer.Zoom(), zoom);
    // A command starts again from the worst spot.
    RunPixelColor();
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    expectAt(0, 1200);
}

// A view chosen while 到最大差異處 still waits for its figures puts the
// jump off: the window stays where the person went.
TEST_F(FindingsTest, AViewChosenMeanwhileCancelsThePendingJump)
{
    const std::string path = PathOf("planted.bmp");
    WritePlantedPicture(path, 1600, 1200, 900, 700);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_G);
    ASSERT_TRUE(workbench_->Working()) << "the search still runs";
    EXPECT_NE(Status(*workbench_).find("尋找差異處…"), std::string::npos) << Status(*workbench_);
    Press(Qt::Key_1);
    WaitForFindings(*workbench_);
    EXPECT_EQ(workbench_->CurrentView(), View::Original);
    EXPECT_EQ(Status(*workbench_).find("處 ("), std::string::npos) << Status(*workbench_);
    // Asked again, it goes.
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    EXPECT_EQ(workbench_->CurrentView(), View::SideBySide);
}

// The panel describes the picture on screen: after a new load it says that
// the screen still shows the picture before; for the new picture it lists
// what is known and names the command each missing figure needs, and no
// wraps before the pixel-colour command has run.
TEST_F(FindingsTest, ThePanelDescribesThePictureOnScreen)
{
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    WritePlantedPicture(first, 96, 64, 40, 20);
    WritePlantedPicture(second, 96, 64, 20, 10);
    LoadThroughDialog(first);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_I);
    Press(Qt::Key_5);
    WaitForFindings(*workbench_);
    const auto panel = [&] { return workbench_->Figures().FiguresText().toStdString(); };
    EXPECT_NE(panel().find("溢位（TBitmap 送出 "), std::string::npos) << panel();

    LoadThroughDialog(second);
    WaitForFindings(*workbench_);
    EXPECT_EQ(panel().rfind("畫面上是先前載入的 first.bmp 的圖", 0), 0u) << panel();
    EXPECT_NE(panel().find("目前載入的 second.bmp 的數據"), std::string::npos) << panel();
    EXPECT_EQ(panel().find("溢位（"), std::string::npos) << panel();
    EXPECT_EQ(panel().find("色調誤差 Matrix"), std::string::npos) << panel();

    Press(Qt::Key_5);
    WaitForFindings(*workbench_);
    EXPECT_EQ(panel().find("先前載入"), std::string::npos) << panel();
    EXPECT_NE(panel().find("Matrix 結果：請執行 Processing → 半色調 Matrix in_out(處理正確)"), std::string::npos)
        << panel();
    EXPECT_NE(panel().find("TBitmap 結果、溢位：請執行 Processing → 半色調 TBitmap(處理錯誤)"), std::string::npos)
        << panel();
    EXPECT_EQ(panel().find("溢位（"), std::string::npos) << "no wraps before the command ran: " << panel();
    RunPixelColor();
    WaitForFindings(*workbench_);
    EXPECT_NE(panel().find("溢位（TBitmap 送出 "), std::string::npos) << panel();
    EXPECT_NE(panel().find("Matrix 結果：請執行"), std::string::npos) << panel();
}

// Over a result of a picture loaded before, the readout gives that result's
// decision and says whose it is, never the colours of the picture loaded
// since (here of the same size: black before, white now).
TEST_F(FindingsTest, OverAnEarlierPicturesResultTheReadoutSaysSo)
{
    const std::string dark = PathOf("dark.bmp"), light = PathOf("light.bmp");
    WriteGreyPicture(dark, 40, 30, [](int, int) { return 0; });
    WriteGreyPicture(light, 40, 30, [](int, int) { return 255; });
    LoadThroughDialog(dark);
    RunMatrix();
    // In the specified view, which shows the result as it was handed over.
    LoadThroughDialog(light);
    QWidget* image = Form1->Image1->View();
    const QPointF at(3.5, 2.5);
    QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    Application->ProcessMessages();
    EXPECT_EQ(workbench_->StatusLabels()[3]->FullText().toStdString(),
              "(3, 2)  Matrix 黑（先前載入的 dark.bmp 的結果）");
    LoadThroughDialog(dark);
    RunMatrix();
    Press(Qt::Key_2);
    LoadThroughDialog(light);
    RunPixelColor();
    Press(Qt::Key_I);
    Press(Qt::Key_2);
    WaitForFindings(*workbench_);
    PointAt(workbench_->Viewer(), 0, 3, 2);
    const std::string pointer = workbench_->StatusLabels()[3]->FullText().toStdString();
    EXPECT_EQ(pointer, "(3, 2)  Matrix 黑（先前載入的 dark.bmp 的結果）");
    EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString(),
              "(3, 2)　這是先前載入的 dark.bmp 的結果；逐點數據只有目前載入的圖才有");
    // The current picture's own result reads out in full.
    Press(Qt::Key_3);
    PointAt(workbench_->Viewer(), 0, 3, 2);
    EXPECT_EQ(workbench_->StatusLabels()[3]->FullText().toStdString(), "(3, 2)  TBitmap 白  RGB 255,255,255  灰階 254");
    EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString().rfind("(3, 2)　RGB 255, 255, 255", 0), 0u);
}

// Identical halftones: no spot, and the status bar says so.
TEST_F(FindingsTest, IdenticalHalftonesHaveNoSpot)
{
    const std::string path = PathOf("grey.bmp");
    WriteGreyPicture(path, 32, 32, [](int, int) { return 101; });
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    EXPECT_NE(Status(*workbench_).find(NoSpotText(true).toStdString()), std::string::npos) << Status(*workbench_);
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
}

// A load forgets where Ctrl+G went: the note goes, Ctrl+G has no results to
// go by, and on the new picture's results it starts from their worst spot.
TEST_F(FindingsTest, ALoadAfterCtrlGForgetsTheSpots)
{
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    WritePlantedPicture(first, 200, 120, 40, 30);
    WritePlantedPicture(second, 240, 160, 150, 100);
    LoadThroughDialog(first);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    Press(Qt::Key_G);
    EXPECT_NE(Status(*workbench_).find("第 2／"), std::string::npos) << Status(*workbench_);

    LoadThroughDialog(second);
    EXPECT_EQ(Status(*workbench_).find("處 ("), std::string::npos) << Status(*workbench_);
    Press(Qt::Key_G);
    EXPECT_NE(Status(*workbench_).find(NoSpotText(false).toStdString()), std::string::npos) << Status(*workbench_);

    RunMatrix();
    const OneBitPicture matrix = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    RunPixelColor();
    const OneBitPicture pixelColor = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    const std::vector<ToneSpot> spots = FindDifferenceSpots(matrix, pixelColor);
    ASSERT_FALSE(spots.empty());
    Press(Qt::Key_G);
    WaitForFindings(*workbench_);
    const std::string said = SpotText(0, static_cast<int>(spots.size()), spots[0]).toStdString();
    EXPECT_NE(Status(*workbench_).find(said), std::string::npos) << Status(*workbench_);
    EXPECT_NEAR(workbench_->Viewer().Centre().x(), spots[0].x + 0.5, 1.0);
    EXPECT_NEAR(workbench_->Viewer().Centre().y(), spots[0].y + 0.5, 1.0);
}

} // namespace
