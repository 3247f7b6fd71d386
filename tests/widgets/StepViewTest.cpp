// The step view (逐步擴散, Ctrl+9), pinning a pixel and 檔案 → 示範圖, as a
// person uses them: every state shown is the one a fresh replay gives, the
// keys go where the steps' own search goes, and a pin holds the panel and
// the crosshair whatever the pointer does.
#include "WorkbenchFixture.h"

#include "compare/DifferenceMap.h"
#include "compare/PackedHalftone.h"
#include "halftone/DiffusionSteps.h"
#include "platform/widgets/Application.h"
#include "samples/SamplePictures.h"
#include "tests/support/BmpWriter.h"
#include "workbench/figures/FiguresPanel.h"
#include "workbench/stepview/StepView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QMenu>

#include <cmath>
#include <set>

namespace {

using StepViewTest = WorkbenchFixture;
using View = Workbench::View;

std::string Status(const Workbench& workbench)
{
    return workbench.StatusText().toStdString();
}

// A mouse event over the middle of picture pixel (x, y) of pane, as the
// window system delivers it.
void MouseAt(PictureViewer& viewer, std::size_t pane, int x, int y, QEvent::Type type)
{
    const PointF point = viewer.GeometryOf(pane).PointOfPicture(PointF{x + 0.5, y + 0.5});
    QWidget* surface = viewer.viewport();
    const QPointF at(std::floor(point.x), std::floor(point.y));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
    Application->ProcessMessages();
}

void PointAt(PictureViewer& viewer, std::size_t pane, int x, int y)
{
    MouseAt(viewer, pane, x, y, QEvent::MouseMove);
}

void ClickAt(PictureViewer& viewer, std::size_t pane, int x, int y)
{
    PointAt(viewer, pane, x, y);
    MouseAt(viewer, pane, x, y, QEvent::MouseButtonPress);
    MouseAt(viewer, pane, x, y, QEvent::MouseButtonRelease);
}

void WaitForFindings(const Workbench& workbench)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workbench.Working(); }, 10000));
    Application->ProcessMessages();
}

// Chooses 檔案 → 示範圖 → caption.
void ChooseSample(QWidget* window, const char* caption)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() != QString::fromUtf8(caption)) continue;
        action->trigger();
        Application->ProcessMessages();
        return;
    }
    ADD_FAILURE() << "no menu item " << caption;
}

// The sample's trace and wraps, made here as the window makes them.
struct SampleTrace {
    explicit SampleTrace(const char* name)
    {
        DrawSample(*SampleNamed(name), source);
        trace = std::make_unique<DecisionTrace>(source, &wraps);
    }
    TBitmap source;
    WrapObservation wraps;
    std::unique_ptr<DecisionTrace> trace;
};

TEST_F(StepViewTest, TheSampleMenuLoadsAPictureAsAFileLoadWould)
{
    // 檔案 → 示範圖 lists every sample, each with a mnemonic of its own.
    QMenu* samples = nullptr;
    for (QAction* action : Form1->mm_File->Action()->menu()->actions())
        if (action->text() == QString::fromUtf8("示範圖(&D)")) samples = action->menu();
    ASSERT_NE(samples, nullptr);
    std::set<QChar> mnemonics;
    ASSERT_EQ(samples->actions().size(), static_cast<qsizetype>(SamplePictures().size()));
    for (std::size_t i = 0; i < SamplePictures().size(); ++i) {
        const QString text = samples->actions()[static_cast<qsizetype>(i)]->text();
        EXPECT_EQ(text.toStdString(), SamplePictures()[i].menuCaption);
        EXPECT_TRUE(mnemonics.insert(text.at(text.indexOf(u'&') + 1)).second) << text.toStdString();
    }
    ChooseSample(Form1->Window(), "淺色平面與暗方塊(&L)");
    EXPECT_NE(Status(*workbench_).find("淺色平面與暗方塊"), std::string::npos) << Status(*workbench_);
    EXPECT_NE(Status(*workbench_).find("64 × 48"), std::string::npos) << Status(*workbench_);
    // The specified window shows nothing new until a command runs.
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
    RunMatrix();
    ASSERT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), 64);
    Press(Qt::Key_1);
    ASSERT_EQ(workbench_->Viewer().Panes().size(), 1u);
    EXPECT_EQ(workbench_->Viewer().Panes()[0].caption.toStdString(), "原圖：淺色平面與暗方塊");
    // Source 245 in the field, 64 in the square.
    EXPECT_EQ(workbench_->Viewer().Panes()[0].image->PixelAt(0, 0), qRgb(245, 245, 245));
    EXPECT_EQ(workbench_->Viewer().Panes()[0].image->PixelAt(30, 20), qRgb(64, 64, 64));
}

TEST_F(StepViewTest, OpensAtThePointersPixelAndEveryStepIsAFreshReplay)
{
    ChooseSample(Form1->Window(), "淺色平面與暗方塊(&L)");
    RunMatrix();
    const OneBitPicture matrix = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    RunPixelColor();
    const OneBitPicture pixelColor = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    Press(Qt::Key_1);
    PointAt(workbench_->Viewer(), 0, 21, 15);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    EXPECT_EQ(workbench_->CurrentView(), View::Steps);
    EXPECT_TRUE(steps.isVisible());
    EXPECT_FALSE(workbench_->Viewer().isVisible());
    EXPECT_NE(Status(*workbench_).find("檢視：逐步擴散"), std::string::npos) << Status(*workbench_);
    ASSERT_NE(steps.Trace(), nullptr);
    EXPECT_EQ(steps.Current(), (RasterPlace{21, 15}));
    EXPECT_EQ(steps.Anchor(), (RasterPlace{21, 15}));
    EXPECT_NE(steps.HeaderLine().toStdString().find("錨點 (21, 15)：開啟時指標下的點"), std::string::npos)
        << steps.HeaderLine().toStdString();
    EXPECT_EQ(steps.Area(), (StepArea{15, 11, 12, 8}));

    const SampleTrace fresh("light-field");
    const auto freshState = [&] { return StateAt(*fresh.trace, steps.Current(), steps.Area()); };
    EXPECT_EQ(steps.State(), freshState());
    const StepState opened = steps.State();
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{22, 15}));
    EXPECT_EQ(steps.State(), freshState());
    Press(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{22, 16}));
    EXPECT_EQ(steps.State(), freshState());
    Press(Qt::Key_Up, Qt::NoModifier);
    Press(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(steps.State(), opened);

    // To the next wrap, the previous one, the first divergence and back.
    const std::optional<RasterPlace> next = NextWrapStep(*fresh.trace, fresh.wraps, {21, 15});
    ASSERT_TRUE(next);
    Press(Qt::Key_W, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), *next);
    EXPECT_TRUE(steps.State().step.GivesWrap());
    EXPECT_EQ(steps.State(), freshState());
    Press(Qt::Key_W, Qt::ShiftModifier);
    EXPECT_EQ(steps.Current(), PreviousWrapStep(*fresh.trace, fresh.wraps, *next));
    // The first place the commands' own results differ.
    const std::optional<RasterPlace> divergence = FirstDifference(matrix, pixelColor);
    ASSERT_TRUE(divergence);
    EXPECT_EQ(steps.Divergence(), divergence);
    Press(Qt::Key_D, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), *divergence);
    EXPECT_TRUE(steps.State().step.Differs());
    Press(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{21, 15}));
}

// The row of greys 10, 254, 128: pixel 1 carries and differs by its own
// wrap; pixel 2 differs downstream of it (see halftone-cli inspect).
TEST_F(StepViewTest, TheLineAndTheCauseForAKnownPixel)
{
    const std::string path = PathOf("row.bmp");
    WriteGreyPicture(path, 3, 1, [](int x, int) { return std::vector{11, 255, 129}[static_cast<std::size_t>(x)]; });
    LoadThroughDialog(path);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    // The anchor: the first step that wraps, pixel 0, whose right share carries.
    EXPECT_EQ(steps.Current(), (RasterPlace{0, 0}));
    EXPECT_NE(steps.HeaderLine().toStdString().find("第一個溢位"), std::string::npos);
    EXPECT_NE(steps.HeaderLine().toStdString().find("第一個分歧 (1, 0)"), std::string::npos);
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(steps.Line().toStdString(),
              "TBitmap：紅 254 + 4 = 258 → 超過 255，存成 2，綠 254 → 255（進位）；判斷讀到 2 ≤ 128 → 黑，誤差 2"
              "　｜　Matrix：254 + 4 = 258 > 128 → 白，誤差 3");
    EXPECT_NE(steps.HeaderLine().toStdString().find("兩者不同：此點自己收到的誤差溢位了"), std::string::npos);
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_NE(
        steps.HeaderLine().toStdString().find("兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 (1, 0)"),
        std::string::npos)
        << steps.HeaderLine().toStdString();

    // Pinned from the step view, the panel says the same of it.
    Press(Qt::Key_I);
    Press(Qt::Key_Return, Qt::NoModifier);
    const std::string readout = workbench_->Figures().ReadoutText().toStdString();
    EXPECT_EQ(readout.rfind("(2, 0)　已釘選", 0), 0u) << readout;
    EXPECT_NE(readout.find("兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 (1, 0)\n"), std::string::npos)
        << readout;
    EXPECT_NE(readout.find("TBitmap：紅 128 + 0 = 128；判斷讀到 128 ≤ 128 → 黑，誤差 128　｜　Matrix：128 + 1 = 129 > "
                           "128 → 白，誤差 -126"),
              std::string::npos)
        << readout;
}

// The same row: pixel 1 differs by its own carry, pixel 2 downstream of it.
// N and Shift+N go from difference to difference, C from pixel 2 to the
// nearest wrap (pixel 1) and from there to the step that gave the carry
// (pixel 0); Backspace goes back along those jumps. The header counts the
// whole picture's differing dots by cause.
TEST_F(StepViewTest, TheKeysMoveByCauseAndBack)
{
    const std::string path = PathOf("row.bmp");
    WriteGreyPicture(path, 3, 1, [](int x, int) { return std::vector{11, 255, 129}[static_cast<std::size_t>(x)]; });
    LoadThroughDialog(path);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    ASSERT_EQ(steps.Current(), (RasterPlace{0, 0}));
    EXPECT_NE(
        steps.HeaderLine().toStdString().find("全圖 2 點不同：自身溢位 50.0 %，上游溢位 50.0 %，上游無溢位 0.0 %"),
        std::string::npos)
        << steps.HeaderLine().toStdString();
    Press(Qt::Key_N, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{1, 0}));
    Press(Qt::Key_N, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{2, 0}));
    Press(Qt::Key_N, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{2, 0})) << "no difference after the last";
    Press(Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{1, 0}));
    Press(Qt::Key_Right, Qt::NoModifier);
    Press(Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{1, 0})) << "the nearest wrap upstream";
    Press(Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{0, 0})) << "the step that gave the wrapped share";
    Press(Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{0, 0})) << "pixel 0 received nothing";
    Press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{1, 0}));
    Press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{2, 0}));
    EXPECT_NE(StepView::KeyLine().toStdString().find("N／Shift+N 下／上一個不同點　C 到原因　Backspace 跳回"),
              std::string::npos)
        << StepView::KeyLine().toStdString();
}

// With the step view on screen, a load shows the new picture there.
TEST_F(StepViewTest, APictureLoadedWhileTheStepViewIsOpenIsShownThere)
{
    Press(Qt::Key_9);
    ASSERT_EQ(workbench_->Steps().Trace(), nullptr);
    const std::string path = PathOf("row.bmp");
    WriteGreyPicture(path, 3, 1, [](int x, int) { return std::vector{11, 255, 129}[static_cast<std::size_t>(x)]; });
    LoadThroughDialog(path);
    WaitForFindings(*workbench_);
    ASSERT_NE(workbench_->Steps().Trace(), nullptr);
    EXPECT_EQ(workbench_->Steps().Trace()->Width(), 3);
    EXPECT_EQ(workbench_->Steps().HeaderLine().toStdString().find("尚未載入圖檔"), std::string::npos);
}

TEST_F(StepViewTest, APinHoldsThePanelAndTheCrosshairWhateverThePointerDoes)
{
    ChooseSample(Form1->Window(), "淺帶壓暗帶(&B)");
    Press(Qt::Key_1);
    Press(Qt::Key_I);
    WaitForFindings(*workbench_);
    PictureViewer& viewer = workbench_->Viewer();
    ClickAt(viewer, 0, 10, 17);
    EXPECT_EQ(viewer.Pinned(), (RasterPlace{10, 17}));
    const std::string pinned = workbench_->Figures().ReadoutText().toStdString();
    EXPECT_EQ(pinned.rfind("(10, 17)　已釘選", 0), 0u) << pinned;
    EXPECT_NE(pinned.find("(10, 17)　RGB 13, 13, 13　灰階 12"), std::string::npos) << pinned;
    const std::vector<QRect> marked = viewer.CrosshairSquares();
    ASSERT_EQ(marked.size(), 1u);
    PointAt(viewer, 0, 40, 3);
    EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString(), pinned);
    EXPECT_EQ(viewer.CrosshairSquares(), marked);
    // The status bar still follows the pointer.
    EXPECT_NE(Status(*workbench_).find("(40, 3)"), std::string::npos) << Status(*workbench_);

    // The pinned pixel anchors the step view.
    Press(Qt::Key_9);
    StepView& steps = workbench_->Steps();
    EXPECT_EQ(steps.Current(), (RasterPlace{10, 17}));
    EXPECT_NE(steps.HeaderLine().toStdString().find("錨點 (10, 17)：釘選的點"), std::string::npos);
    // Esc lets go: the panel follows the pointer again, and the anchor falls
    // back to the pixel under the pointer when the view opened.
    Press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(viewer.Pinned(), std::nullopt);
    EXPECT_NE(steps.HeaderLine().toStdString().find("錨點 (40, 3)：開啟時指標下的點"), std::string::npos)
        << steps.HeaderLine().toStdString();
    Press(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(steps.Current(), (RasterPlace{40, 3}));
    Press(Qt::Key_1);
    PointAt(viewer, 0, 5, 6);
    EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString().rfind("(5, 6)　RGB 231, 231, 231", 0), 0u)
        << workbench_->Figures().ReadoutText().toStdString();
    // Enter pins the pixel under the pointer; another click moves the pin.
    Press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(viewer.Pinned(), (RasterPlace{5, 6}));
    ClickAt(viewer, 0, 7, 8);
    EXPECT_EQ(viewer.Pinned(), (RasterPlace{7, 8}));
    // The plot is no picture: no crosshair on it; back on a picture, the pin shows again.
    Press(Qt::Key_7);
    EXPECT_EQ(viewer.Pinned(), std::nullopt);
    Press(Qt::Key_1);
    EXPECT_EQ(viewer.Pinned(), (RasterPlace{7, 8}));
    // A new picture lets go.
    ChooseSample(Form1->Window(), "灰階漸層(&G)");
    EXPECT_EQ(viewer.Pinned(), std::nullopt);
}

TEST_F(StepViewTest, PlaysAndSizesItsCells)
{
    ChooseSample(Form1->Window(), "灰階漸層(&G)");
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    const RasterPlace start = steps.Current();
    Press(Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(steps.StepsPerSecond(), 10);
    Press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(steps.Playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.Current() != start; }, 5000));
    Press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(steps.Playing());
    // The window's zoom keys size the cells instead.
    Press(Qt::Key_Minus);
    EXPECT_EQ(steps.Area().width, 16);
    EXPECT_EQ(steps.Area().height, 12);
    Press(Qt::Key_Plus);
    Press(Qt::Key_Plus);
    EXPECT_EQ(steps.Area().width, 8);
    EXPECT_EQ(steps.Area().height, 6);
    Press(Qt::Key_0);
    EXPECT_EQ(steps.Area(), (StepArea{steps.Area().left, steps.Area().top, 12, 8}));
    EXPECT_TRUE(steps.Area().Contains(steps.Current()));
    // A cell shows its value: its place on screen is the cell's.
    const std::optional<QRect> cell = steps.CellRect(0, steps.Current());
    ASSERT_TRUE(cell);
    EXPECT_EQ(steps.CellAt(cell->center()), steps.Current());
    // Save and Copy take the view as drawn.
    const QImage taken = workbench_->ViewPicture();
    EXPECT_EQ(taken.size(), steps.size() * steps.devicePixelRatioF());
    // The area's last cell is still to come: light blue grey beside its text.
    const StepArea area = steps.Area();
    const QRect last = *steps.CellRect(1, {area.left + area.width - 1, area.top + area.height - 1});
    EXPECT_EQ(taken.convertToFormat(QImage::Format_RGB32)
                  .pixel(QPoint(last.left() + 2, last.center().y()) * steps.devicePixelRatioF()),
              qRgb(222, 230, 238));
}

// The view on screen is drawn by the portable drawing through the window's
// painter; Save and Copy take the same drawing through the raster that
// halftone-cli uses. Laid out once, the two put every cell at the same
// place with the same fill, and differ only in how their glyphs and slanted
// lines are smoothed.
TEST_F(StepViewTest, ThePainterAndTheRasterDrawTheSameView)
{
    const std::string path = PathOf("bands.bmp");
    WriteGreyPicture(path, 40, 24,
                     [](int x, int y) { return (y / 3) % 2 == 0 ? 240 + (x * 7 + y) % 16 : (x * 37) % 256; });
    LoadThroughDialog(path);
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    Press(Qt::Key_W, Qt::NoModifier);
    Press(Qt::Key_W, Qt::NoModifier);
    const double ratio = steps.devicePixelRatioF();
    const QImage painted = steps.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage raster = steps.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(painted.size(), raster.size());
    const StepArea area = steps.Area();
    int cells = 0;
    for (int side = 0; side < 2; ++side)
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x) {
                // Away from the pixel in turn, the cells its shares reach
                // (frames, arrows) and the marks of the wraps a cell has
                // received (its top-left corner).
                const auto& shares = steps.State().step.matrix.shares;
                if (RasterPlace{x, y} == steps.Current() ||
                    std::any_of(shares.begin(), shares.end(), [&](const MatrixShare& share) {
                        return share.to == RasterPlace{x, y};
                    })) {
                    ++cells;
                    continue;
                }
                const QRect cell = *steps.CellRect(side, {x, y});
                const QPoint inside = (cell.topRight() + QPoint(-3, 3)) * ratio;
                EXPECT_EQ(painted.pixel(inside), raster.pixel(inside)) << side << " " << x << ", " << y;
                ++cells;
            }
    EXPECT_EQ(cells, 2 * area.width * area.height);
    std::int64_t same = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) same += painted.pixel(x, y) == raster.pixel(x, y);
    EXPECT_GT(static_cast<double>(same) / (static_cast<double>(painted.width()) * painted.height()), 0.75);
}

// F5: the step view alone, full screen, its cells 6 x 4 and its text large;
// Esc gives the window back as it was, the view's cells too.
TEST_F(StepViewTest, F5PresentsTheStepViewAloneAndEscGivesTheWindowBack)
{
    ChooseSample(Form1->Window(), "灰階漸層(&G)");
    Press(Qt::Key_1);
    auto* window = qobject_cast<QMainWindow*>(Form1->Window());
    ASSERT_NE(window, nullptr);
    const bool figuresShown = workbench_->Figures().isVisible();
    Press(Qt::Key_F5, Qt::NoModifier);
    StepView& steps = workbench_->Steps();
    EXPECT_TRUE(workbench_->Presenting());
    EXPECT_EQ(workbench_->CurrentView(), View::Steps);
    EXPECT_TRUE(steps.Presenting());
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    WaitForFindings(*workbench_);
    EXPECT_EQ(steps.Area().width, 6);
    EXPECT_EQ(steps.Area().height, 4);
    EXPECT_GE(steps.Scene().text, 11.0);
    // The keys work as ever.
    const RasterPlace before = steps.Current();
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_NE(steps.Current(), before);
    Press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(workbench_->Presenting());
    EXPECT_FALSE(steps.Presenting());
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_EQ(workbench_->Figures().isVisible(), figuresShown);
    EXPECT_EQ(workbench_->CurrentView(), View::Original);
    EXPECT_EQ(steps.Area().width, 12);
}

// From the specified view, Esc gives back the form's own picture area, not
// the workbench's page.
TEST_F(StepViewTest, EscAfterPresentingFromTheSpecifiedViewGivesItsAreaBack)
{
    ChooseSample(Form1->Window(), "灰階漸層(&G)");
    RunMatrix();
    ASSERT_EQ(workbench_->CurrentView(), View::Specified);
    ASSERT_FALSE(workbench_->Viewer().isVisible());
    Press(Qt::Key_F5, Qt::NoModifier);
    ASSERT_EQ(workbench_->CurrentView(), View::Steps);
    Press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
    EXPECT_FALSE(workbench_->Viewer().isVisible());
    EXPECT_FALSE(workbench_->Steps().isVisible());
    EXPECT_TRUE(Form1->Image1->View()->isVisible());
}

// A load while the view plays: the play stops at once, and the view starts
// on the new picture, so that Enter pins a pixel of the picture loaded.
TEST_F(StepViewTest, ALoadStopsThePlayAndTheViewTakesTheNewPicture)
{
    ChooseSample(Form1->Window(), "灰階漸層(&G)");
    Press(Qt::Key_9);
    WaitForFindings(*workbench_);
    StepView& steps = workbench_->Steps();
    ASSERT_NE(steps.Trace(), nullptr);
    EXPECT_EQ(steps.Trace()->Width(), 256);
    Press(Qt::Key_Space, Qt::NoModifier);
    ASSERT_TRUE(steps.Playing());
    ChooseSample(Form1->Window(), "淺色平面與暗方塊(&L)");
    EXPECT_FALSE(steps.Playing());
    WaitForFindings(*workbench_);
    ASSERT_NE(steps.Trace(), nullptr);
    EXPECT_EQ(steps.Trace()->Width(), 64);
    EXPECT_EQ(steps.Trace()->Height(), 48);
    EXPECT_FALSE(steps.Playing());
    const RasterPlace current = steps.Current();
    EXPECT_TRUE(current.x < 64 && current.y < 48) << current.x << "," << current.y;
}

TEST_F(StepViewTest, WithoutAPictureItSaysWhatToDo)
{
    Press(Qt::Key_9);
    EXPECT_EQ(workbench_->CurrentView(), View::Steps);
    EXPECT_EQ(workbench_->Steps().Trace(), nullptr);
    EXPECT_NE(workbench_->Steps().HeaderLine().toStdString().find("尚未載入圖檔"), std::string::npos);
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(workbench_->Steps().Trace(), nullptr);
}

} // namespace
