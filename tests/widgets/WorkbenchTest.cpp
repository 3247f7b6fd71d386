// The workbench in the main window, off screen: the specified window as it
// was until an addition is used, the views, zoom, status bar, save, copy,
// drops and a file from the command line.
#include "WaitFor.h"
#include "WorkbenchFixture.h"

#include "compare/PackedHalftone.h"
#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"
#include "compare/ToneMap.h"
#include "platform/widgets/DialogSeams.h"
#include "workbench/figures/FittingLabel.h"
#include "workbench/figures/StatusTexts.h"
#include "workbench/base/Zoom.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using WorkbenchTest = WorkbenchFixture;
using View = Workbench::View;

// One notch of Ctrl+wheel over the viewer's surface at a point of it.
void CtrlWheel(QWidget* surface, QPoint at)
{
    // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta stays empty, as
    // with a mouse that reports notches alone.
    QWheelEvent wheel(QPointF(at), surface->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    Application->ProcessMessages();
}

// What Copy put on the clipboard, once its encoding off the main thread is done.
QImage CopiedPicture(const Workbench& workbench)
{
    // Reading the clipboard before the work has ended could give what was there earlier. If no PNG
    // data is there, the image returned is null and its size is 0 x 0, so the callers' comparisons
    // of size fail.
    EXPECT_TRUE(WaitFor([&] { return !workbench.Working(); }));
    return QImage::fromData(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
}

QMainWindow* MainWindow()
{
    return qobject_cast<QMainWindow*>(Form1->Window());
}

std::vector<std::string> Texts(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    // Separators become "-", so an expected list fixes their places too. The texts keep their '&',
    // which makes the mnemonics part of the comparison.
    for (const QAction* action : actions) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// The halftone Image1 shows now.
OneBitPicture ShownHalftone()
{
    // Image1 shows the result of the command run last, so a test that needs both halftones must
    // take the first one before it runs the second command.
    return PackHalftone(*Form1->Image1->Picture()->Bitmap());
}

std::string Status(const Workbench& workbench)
{
    return workbench.StatusText().toStdString();
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
    // which then differs from any real picture file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The alpha byte is set because pixel() gives it so for the Format_RGB32 images that Screen()
// returns; without it no comparison would match.
constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF;

// Where the middle of picture pixel (x, y) of pane is in the viewport: as a
// window point, and as a pixel of the grabbed viewport (device pixels).
QPoint PointOf(const PictureViewer& viewer, std::size_t pane, int x, int y)
{
    // Adding 0.5 aims at the middle of the picture pixel, and floor gives the window point that
    // contains it. The result is for pointer and wheel events, which are placed in window points.
    const PointF point = viewer.GeometryOf(pane).PointOfPicture(PointF{x + 0.5, y + 0.5});
    return {static_cast<int>(std::floor(point.x)), static_cast<int>(std::floor(point.y))};
}

QPoint ScreenPixelOf(const PictureViewer& viewer, std::size_t pane, double x, double y)
{
    // The geometry works in window points while a grabbed image has device pixels, hence the
    // factor: a point at 8 is device pixel 12 at a ratio of 1.5. The picture position may have a
    // fraction, so that a test can pick a spot inside one picture pixel.
    const ViewGeometry geometry = viewer.GeometryOf(pane);
    const PointF point = geometry.PointOfPicture(PointF{x, y});
    return {static_cast<int>(std::floor(point.x * geometry.ratio)),
            static_cast<int>(std::floor(point.y * geometry.ratio))};
}

double ZoomSteps(double ratio, int steps)
{
    // The expected zoom is reached by the same steps the keys are meant to take, starting from the
    // natural size, so the tests hold at whatever device pixel ratio the run uses. Zero steps is
    // the natural size itself.
    double zoom = NaturalZoom(ratio);
    for (int i = 0; i < steps; ++i) zoom = ZoomIn(zoom, ratio);
    return zoom;
}

std::string ZoomText(const PictureViewer& viewer)
{
    // Made from the zoom the viewer has now, so a match shows that the status bar was brought up
    // to date after the last step.
    return std::to_string(ZoomPercent(viewer.Zoom(), viewer.DevicePixelRatio())) + "%";
}

// Moves the pointer to point (window points) of the picture area, as the
// window system reports a move.
void MovePointer(PictureViewer& viewer, QPoint point)
{
    // A scroll area takes its mouse events through its viewport, so the move is sent there and not
    // to the viewer. No button is held, which makes it a plain hover.
    QWidget* surface = viewer.viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(point), surface->mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    Application->ProcessMessages();
}

// The contrast ratio of two colours as the web's accessibility rules define it.
double Contrast(QRgb a, QRgb b)
{
    // Each channel is first made linear, then weighted; the weights add up to 1, so white has
    // luminance 1 and black 0. White on black is therefore (1 + 0.05) / (0 + 0.05) = 21, and two
    // equal colours give 1. Taking the larger luminance over the smaller makes the order of the
    // arguments irrelevant.
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Compares whole menus, order and separators included, so an item added, renamed or moved anywhere
// in the first two menus fails here. A deliberate change to those menus has to be made in these
// lists as well.
TEST_F(WorkbenchTest, SpecifiedMenusKeepTheirItemsAndTheAdditionsStandBesideThem)
{
    EXPECT_EQ(Texts(MainWindow()->menuBar()->actions()),
              (std::vector<std::string>{"檔案(&F)", "Processing", "檢視(&V)"}));
    EXPECT_EQ(Texts(Form1->mm_File->Action()->menu()->actions()),
              (std::vector<std::string>{"載入BMP檔", "示範圖(&D)", "另存結果(&S)…", "複製畫面(&C)", "匯出逐步(&E)…",
                                        "-", "離開(&X)"}));
    EXPECT_EQ(Texts(Form1->Processing1->Action()->menu()->actions()),
              (std::vector<std::string>{PixelColorCaption, MatrixCaption}));
    // Each item of the view menu has a mnemonic of its own.
    std::set<QChar> mnemonics;
    // The view menu is taken as the last one of the menu bar, which the first check of this test
    // has just established.
    for (QAction* action : MainWindow()->menuBar()->actions().last()->menu()->actions()) {
        if (action->isSeparator()) continue;
        const qsizetype at = action->text().indexOf(u'&');
        // Must be an ASSERT: with no '&' the index is -1, and the next line would look at the
        // first letter as if it were the mnemonic.
        ASSERT_GE(at, 0) << action->text().toStdString();
        // insert() reports false for a letter that is already there. Upper case is used because a
        // mnemonic does not tell "f" from "F".
        EXPECT_TRUE(mnemonics.insert(action->text().at(at + 1).toUpper()).second) << action->text().toStdString();
    }
    // The specified items still have no shortcut.
    for (TMenuItem* item : {Form1->BMP1, Form1->X1, Form1->N1, Form1->N4})
        EXPECT_TRUE(item->Action()->shortcut().isEmpty());
}

TEST_F(WorkbenchTest, ClientAreaKeepsItsSizeAndTheWindowGrowsByTheStatusBar)
{
    QMainWindow* window = MainWindow();
    // What the window system's frame adds around the window, which may be nothing on an offscreen
    // platform; the sizes below are outer sizes, so it has to be taken off.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const int statusBar = window->statusBar()->height();
    EXPECT_GT(statusBar, 0);
    // The outer height is 671 plus the status bar. With a status bar of 22 that is 693, and taking
    // off the frame, the menu bar and the same 22 leaves the central widget exactly what it would
    // have without a status bar.
    EXPECT_EQ(window->frameGeometry(), QRect(148, 117, 863, 671 + statusBar));
    EXPECT_EQ(window->centralWidget()->height(), 671 - frame.height() - window->menuBar()->height());
    EXPECT_EQ(window->centralWidget()->width(), 863 - frame.width());
}

TEST_F(WorkbenchTest, LoadChangesOnlyTheStatusBarAndCommandsShowInTheSpecifiedView)
{
    const std::string path = PathOf("grey.bmp");
    WritePicture(path, 40, 30);
    // The central widget is grabbed before and after the load and compared pixel by pixel; the
    // status bar lies outside it, so its new text does not disturb the comparison.
    const QImage before = MainWindow()->centralWidget()->grab().toImage();
    LoadThroughDialog(path);
    EXPECT_EQ(MainWindow()->centralWidget()->grab().toImage(), before);
    EXPECT_NE(Status(*workbench_).find("grey.bmp　40 × 30，24 位元"), std::string::npos) << Status(*workbench_);

    RunMatrix();
    // No view key has been pressed yet, so the command's result has to appear in Image1, at its
    // place (8, 8) and in the picture's size, while the viewer stays hidden.
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
    EXPECT_FALSE(workbench_->Viewer().isVisible());
    EXPECT_EQ(Form1->Image1->Left(), 8);
    EXPECT_EQ(Form1->Image1->Top(), 8);
    EXPECT_EQ(Form1->Image1->Width(), 40);
    EXPECT_EQ(Form1->Image1->Height(), 30);
    EXPECT_NE(Status(*workbench_).find("檢視：Matrix 結果（grey.bmp）"), std::string::npos) << Status(*workbench_);
    EXPECT_TRUE(errorBoxes_.empty());
}

// What one key is expected to bring up. The status is a part of the status text, searched for
// rather than compared whole, since the bar says more than the view's name.
struct ViewCase {
    std::vector<Qt::Key> keys; // pressed with Ctrl, one after the other
    View view;
    std::size_t panes;
    const char* status;
};

TEST_F(WorkbenchTest, EachKeyShowsItsView)
{
    // Both commands run first because the comparisons need both halftones; with one missing, a
    // pane would have no image or the view would have fewer panes.
    LoadRamp(48, 32);
    RunMatrix();
    RunPixelColor();
    for (const ViewCase& c : {ViewCase{{Qt::Key_1}, View::Original, 1, "檢視：原圖"},
                              ViewCase{{Qt::Key_2}, View::Matrix, 1, "檢視：Matrix 結果（ramp.bmp）"},
                              ViewCase{{Qt::Key_3}, View::PixelColor, 1, "檢視：TBitmap 結果（ramp.bmp）"},
                              ViewCase{{Qt::Key_4}, View::Difference, 1, "檢視：逐點差異"},
                              ViewCase{{Qt::Key_5}, View::SideBySide, 3, "檢視：並排"},
                              ViewCase{{Qt::Key_6}, View::ToneMap, 1, "檢視：色調差異圖"},
                              ViewCase{{Qt::Key_7}, View::ToneResponse, 1, "檢視：色調響應曲線"}}) {
        SCOPED_TRACE(c.status);
        for (const Qt::Key key : c.keys) Press(key);
        EXPECT_EQ(workbench_->CurrentView(), c.view);
        EXPECT_TRUE(workbench_->Viewer().isVisible());
        ASSERT_EQ(workbench_->Viewer().Panes().size(), c.panes);
        for (const ViewerPane& pane : workbench_->Viewer().Panes()) EXPECT_NE(pane.image, nullptr);
        EXPECT_NE(Status(*workbench_).find(c.status), std::string::npos) << Status(*workbench_);
        // The view menu marks the view on screen, and only it.
        int checked = 0;
        // The rows alone would pass with nothing checked if the current view were absent from
        // MenuViews(). The sum of the checked items catches that, as it must be exactly 1.
        for (const ViewRow& row : MenuViews()) {
            checked += workbench_->ActionFor(row.view)->isChecked();
            EXPECT_EQ(workbench_->ActionFor(row.view)->isChecked(), row.view == c.view);
        }
        EXPECT_EQ(checked, 1);
    }
    // The menu lists the views in the order of their keys.
    std::vector<std::string> keys;
    // Items that cannot be checked, separators among them, are left out. The list therefore holds
    // the views and, after them, the other items of this menu that can be switched on and off.
    for (QAction* action : MainWindow()->menuBar()->actions().last()->menu()->actions())
        if (action->isCheckable()) keys.push_back(action->shortcut().toString().toStdString());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6", "Ctrl+7", "Ctrl+8",
                                        "Ctrl+9", "Ctrl+F", "Ctrl+I", "F5"}));
    // The maps and pictures are the halftones' size; the plot has its own.
    Press(Qt::Key_5);
    // In this view the first pane is the original and the next two are the halftones, matrix
    // before TBitmap; the captions checked below fix that order.
    for (const ViewerPane& pane : workbench_->Viewer().Panes()) {
        EXPECT_EQ(pane.image->Width(), 48);
        EXPECT_EQ(pane.image->Height(), 32);
    }
    EXPECT_EQ(workbench_->Viewer().Panes()[1].caption.toStdString(), MatrixCaption);
    EXPECT_EQ(workbench_->Viewer().Panes()[2].caption.toStdString(), PixelColorCaption);
}

// No key steps through several views: whatever was shown before, each key
// opens its own.
TEST_F(WorkbenchTest, EveryKeyOpensItsOwnViewWhateverCameBefore)
{
    LoadRamp(24, 16);
    RunMatrix();
    RunPixelColor();
    // The order matters: the key at index i must belong to row i of MenuViews(), because the
    // expected view is looked up by that index.
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7};
    for (std::size_t before = 0; before < std::size(keys); ++before) {
        // Covers all 49 ordered pairs. The pairs of a key with itself show that pressing the key
        // of the view on screen leaves that view in place.
        for (std::size_t after = 0; after < std::size(keys); ++after) {
            Press(keys[before]);
            Press(keys[after]);
            EXPECT_EQ(workbench_->CurrentView(), MenuViews()[after].view) << before + 1 << " then " << after + 1;
        }
    }
}

TEST_F(WorkbenchTest, ViewsDrawTheHalftonesPixelForPixelAtNaturalSize)
{
    LoadRamp(50, 40);
    RunMatrix();
    // Taken now, because the next command replaces what Image1 shows.
    const OneBitPicture matrix = ShownHalftone();
    RunPixelColor();
    const OneBitPicture pixelColor = ShownHalftone();
    for (const auto& [key, bits] : {std::pair{Qt::Key_2, &matrix}, std::pair{Qt::Key_3, &pixelColor}}) {
        Press(key);
        const QImage screen = Screen();
        const double ratio = workbench_->Viewer().DevicePixelRatio();
        for (int y = 0; y < bits->Height(); ++y)
            for (int x = 0; x < bits->Width(); ++x)
                for (const double d : {0.0, 1 - 0.5 / ratio})
                    ASSERT_EQ(screen.pixel(ScreenPixelOf(workbench_->Viewer(), 0, x + d, y + d)),
                              bits->White(x, y) ? White : Black)
                        << x << ", " << y;
    }
}

TEST_F(WorkbenchTest, ZoomStepsDrawEachDotAsASharpSquare)
{
    LoadRamp(60, 40);
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    PictureViewer& viewer = workbench_->Viewer();
    // The zoom key is pressed with the specified view still on screen. It has to open the viewer
    // on the result shown there, already one step larger than the natural size.
    Press(Qt::Key_Plus);
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "zoom shows what the specified view showed";
    const double ratio = viewer.DevicePixelRatio();
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomSteps(ratio, 1));
    EXPECT_NE(Status(*workbench_).find(ZoomText(viewer)), std::string::npos);
    // The '=' key steps in just like '+', so a person need not hold Shift on keyboards where the
    // two share a key.
    Press(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomSteps(ratio, 2));
    EXPECT_NE(Status(*workbench_).find(ZoomText(viewer)), std::string::npos);
    Press(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomSteps(ratio, 1));
    Press(Qt::Key_0);
    EXPECT_NE(Status(*workbench_).find("100%"), std::string::npos);
    // The zoom is back at its natural size here, so three presses are counted from there and not
    // from the steps taken before.
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomSteps(ratio, 3));
    // Scrolls to the picture's top left corner, since the dots compared below are the first 40 x
    // 30 and have to be inside the viewport.
    Press(Qt::Key_Home, Qt::NoModifier);

    // Each dot a square of zoom x zoom device pixels.
    const QImage screen = Screen();
    const int zoom = static_cast<int>(viewer.Zoom());
    // Just the first dot's corner comes from the geometry; the other places are counted in whole
    // device pixels from it. With a zoom of 4, dot 3 must fill columns 12 to 15 from the corner,
    // so a dot drawn one pixel too wide or too narrow shows up as a shift in those after it.
    const QPoint corner = ScreenPixelOf(viewer, 0, 0, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb expected = matrix.White(x, y) ? White : Black;
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx)
                    ASSERT_EQ(screen.pixel(corner.x() + zoom * x + dx, corner.y() + zoom * y + dy), expected)
                        << x << ", " << y;
        }
    }
}

TEST_F(WorkbenchTest, FitShowsALargeHalftoneWholeAndAreaAveraged)
{
    const std::string path = PathOf("large.bmp");
    // Far larger than the window, so Fit has to reduce it, and of one even grey, so about half the
    // dots are white wherever the samples are taken.
    WriteGreyPicture(path, 2400, 1800, [](int, int) { return 128; });
    LoadThroughDialog(path);
    RunMatrix();
    workbench_->ActionFor(Workbench::Action::Fit)->trigger();
    Application->ProcessMessages();
    EXPECT_LT(workbench_->Viewer().Zoom(), 1);
    EXPECT_FALSE(workbench_->Viewer().horizontalScrollBar()->isVisible());
    // Half the dots white: the averaged picture is a middle grey, not a
    // pattern of black and white (at a reduction above one half a device
    // pixel still covers one or two dots: the grey is the mean of a few).
    const QImage screen = Screen();
    for (const QPoint at :
         {ScreenPixelOf(workbench_->Viewer(), 0, 300, 300), ScreenPixelOf(workbench_->Viewer(), 0, 1200, 900),
          ScreenPixelOf(workbench_->Viewer(), 0, 2000, 1700)}) {
        int sum = 0;
        // The mean of a block of 4 x 4 device pixels. An even mix of black and white gives about
        // 127, well inside the limits of 100 and 155, while a block that fell on dots of one
        // colour would give 0 or 255.
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) sum += qGray(screen.pixel(at + QPoint(dx, dy)));
        EXPECT_GT(sum / 16, 100) << at.x() << ", " << at.y();
        EXPECT_LT(sum / 16, 155) << at.x() << ", " << at.y();
    }
}

// Fit keeps the specified view's margin of 8 window points around the
// picture, at any device pixel ratio: on screen the picture starts 8 x ratio
// device pixels into its area, and the picture with both margins fills the
// area along its tighter side.
TEST_F(WorkbenchTest, FitKeepsTheMarginOfEightPoints)
{
    // One picture that must be reduced to fit and one that has room to grow, because Fit follows a
    // different rule for each. Both are black, so that their edge stands out against the window's
    // colour.
    for (const auto& [name, width, height] : {std::tuple{"wide.bmp", 2400, 900}, std::tuple{"small.bmp", 90, 70}}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        WriteGreyPicture(path, width, height, [](int, int) { return 0; });
        LoadThroughDialog(path);
        Press(Qt::Key_1);
        workbench_->ActionFor(Workbench::Action::Fit)->trigger();
        Application->ProcessMessages();
        PictureViewer& viewer = workbench_->Viewer();
        const double ratio = viewer.DevicePixelRatio();
        // The margin is given in window points and checked in device pixels: at a ratio of 1.5 it
        // is 12 of them.
        const int margin = static_cast<int>(std::lround(8 * ratio));
        const QRect area = viewer.PictureAreas().front();
        const int roomWidth = static_cast<int>(std::lround(area.width() * ratio));
        const int roomHeight = static_cast<int>(std::lround(area.height() * ratio));
        const int shownWidth = static_cast<int>(std::lround(width * viewer.Zoom()));
        const int shownHeight = static_cast<int>(std::lround(height * viewer.Zoom()));
        EXPECT_LE(shownWidth + 2 * margin, roomWidth);
        EXPECT_LE(shownHeight + 2 * margin, roomHeight);
        EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);
        // A reduction may take any value, so the tighter side has to be full to within one device
        // pixel: in a room 855 wide with margins of 8, a picture 2400 wide is shown about 839
        // wide. Enlargement goes in steps and can leave a gap, so there the check is that one more
        // step would overflow at least one side.
        if (viewer.Zoom() < ratio)
            EXPECT_GE(std::max(shownWidth + 2 * margin - roomWidth, shownHeight + 2 * margin - roomHeight), -1)
                << "a reduction fills the tighter side";
        else
            EXPECT_GT(std::max((width * ZoomIn(viewer.Zoom(), ratio) + 2 * margin) / roomWidth,
                               (height * ZoomIn(viewer.Zoom(), ratio) + 2 * margin) / roomHeight),
                      1.0)
                << "the next step would not fit";
        // The black picture begins right after the margin.
        const QImage screen = Screen();
        const int left = static_cast<int>(std::lround(area.x() * ratio)) + margin;
        const int top = static_cast<int>(std::lround(area.y() * ratio)) + margin;
        const QRgb face = viewer.palette().color(QPalette::Window).rgb();
        // Samples just outside and just inside the left and top edges. The other coordinate is
        // moved 4 pixels along the edge, so that each sample tests one edge and not the corner.
        EXPECT_EQ(screen.pixel(left - 1, top + 4), face);
        EXPECT_EQ(screen.pixel(left + 4, top - 1), face);
        EXPECT_EQ(screen.pixel(left, top + 4), Black);
        EXPECT_EQ(screen.pixel(left + 4, top), Black);
    }
}

TEST_F(WorkbenchTest, ZoomAndCentreAreKeptAcrossViewsAndCommands)
{
    LoadRamp(200, 150);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_2);
    for (int i = 0; i < 5; ++i) Press(Qt::Key_Plus);
    // Five steps are enough to make the picture larger than the viewer, which the scrolling
    // checked further down depends on.
    EXPECT_DOUBLE_EQ(workbench_->Viewer().Zoom(), ZoomSteps(workbench_->Viewer().DevicePixelRatio(), 5));
    const double zoom = workbench_->Viewer().Zoom();
    workbench_->Viewer().SetCentre(QPointF(50, 40));
    // The centre is read back instead of being taken as (50, 40), so the later comparisons are
    // with the place the viewer really holds.
    const QPointF centre = workbench_->Viewer().Centre();
    Press(Qt::Key_3);
    EXPECT_EQ(workbench_->Viewer().Centre(), centre);
    // The TBitmap view is on screen here, so the command has to switch to the matrix view, and
    // without losing the centre or the zoom.
    RunMatrix();
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "a command shows its own result";
    EXPECT_EQ(workbench_->Viewer().Centre(), centre);
    EXPECT_DOUBLE_EQ(workbench_->Viewer().Zoom(), zoom);
    // Scrolling moves the centre; arrows and Page Down as in any scroll area.
    Press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_GT(workbench_->Viewer().Centre().x(), centre.x());
    const int before = workbench_->Viewer().verticalScrollBar()->value();
    Press(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_GT(workbench_->Viewer().verticalScrollBar()->value(), before);
    Press(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(workbench_->Viewer().verticalScrollBar()->value(), workbench_->Viewer().verticalScrollBar()->maximum());
}

TEST_F(WorkbenchTest, CtrlWheelZoomsAboutThePointer)
{
    // Larger than the window, so that the view can scroll wherever the
    // zoomed point has to go.
    LoadRamp(1200, 900);
    RunMatrix();
    Press(Qt::Key_2);
    PictureViewer& viewer = workbench_->Viewer();
    QWidget* surface = viewer.viewport();
    // Each notch starts from the zoom the one before left, so the three points are tried at three
    // different sizes and the total at the end is three steps.
    for (const QPoint at : {QPoint(200, 150), QPoint(457, 283), QPoint(390, 190)}) {
        const auto before = viewer.PixelAt(at);
        // PixelAt() gives nothing where no picture pixel lies under the point, so the result is
        // checked before it is used.
        ASSERT_TRUE(before.has_value());
        CtrlWheel(surface, at);
        const auto after = viewer.PixelAt(at);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->pixel.x, before->pixel.x) << "zoom " << viewer.Zoom();
        EXPECT_EQ(after->pixel.y, before->pixel.y) << "zoom " << viewer.Zoom();
    }
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomSteps(viewer.DevicePixelRatio(), 3));
}

// A picture that fits the window keeps its margin; once a step makes it
// larger than the window, the pixel under the pointer stays there.
TEST_F(WorkbenchTest, CtrlWheelFromAFittingPictureKeepsThePixelUnderThePointer)
{
    LoadRamp(400, 280);
    RunMatrix();
    Press(Qt::Key_2);
    PictureViewer& viewer = workbench_->Viewer();
    QWidget* surface = viewer.viewport();
    // The middle of picture pixel (200, 140), fixed once for the whole loop: the pointer stays at
    // this place in the window while the picture grows around it.
    const QPoint at = PointOf(viewer, 0, 200, 140);
    // One notch per turn. While the picture still fits, the turn checks the margin and goes on
    // without reaching the test that ends the loop; that test is met once the picture scrolls and
    // is at four times the device pixel ratio or more.
    while (true) {
        const auto before = viewer.PixelAt(at);
        ASSERT_TRUE(before.has_value());
        const double from = viewer.Zoom();
        CtrlWheel(surface, at);
        if (viewer.horizontalScrollBar()->maximum() == 0 && viewer.verticalScrollBar()->maximum() == 0) {
            EXPECT_EQ(viewer.GeometryOf(0).PointOfPicture({0, 0}).x,
                      viewer.PictureAreas()[0].x() + PictureViewer::Margin)
                << "a fitting picture keeps its margin";
            continue;
        }
        // Along a side that no longer fits, the pixel stays under the pointer.
        const auto after = viewer.PixelAt(at);
        ASSERT_TRUE(after.has_value());
        // The two sides are judged apart, because one may already scroll while the other still
        // fits and is held by its margin, which moves the pixel along that side.
        if (viewer.horizontalScrollBar()->maximum() > 0) {
            EXPECT_EQ(after->pixel.x, before->pixel.x) << from << " -> " << viewer.Zoom();
        }
        if (viewer.verticalScrollBar()->maximum() > 0) {
            EXPECT_EQ(after->pixel.y, before->pixel.y) << from << " -> " << viewer.Zoom();
        }
        if (viewer.Zoom() >= 4 * viewer.DevicePixelRatio()) break;
    }
}

TEST_F(WorkbenchTest, ComparisonsTakeOnlyTheCurrentLoadAndNameTheMissingCommand)
{
    // Two files of the same size and content, so the name and the load they belong to are all that
    // tells their results apart.
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    WritePicture(first, 40, 30);
    WritePicture(second, 40, 30);
    LoadThroughDialog(first);
    RunMatrix();
    // With one halftone the comparison falls back to a single pane with the result there is, and
    // the status bar names the command still to be run.
    Press(Qt::Key_4);
    EXPECT_EQ(workbench_->Viewer().Panes().size(), 1u);
    EXPECT_NE(workbench_->Viewer().Panes()[0].image, nullptr) << "the result that exists";
    EXPECT_NE(Status(*workbench_).find(PixelColorCaption), std::string::npos) << Status(*workbench_);

    RunPixelColor();
    // The key is pressed again because the command has just put its own result on screen in place
    // of the comparison.
    Press(Qt::Key_4);
    EXPECT_NE(Status(*workbench_).find("位置不同的點 "), std::string::npos) << Status(*workbench_);

    // After a new load, the earlier results are not compared with it.
    LoadThroughDialog(second);
    Press(Qt::Key_5);
    const auto& panes = workbench_->Viewer().Panes();
    // An ASSERT, since the three panes are read by index below. All three stay in place after the
    // new load, the halftones' without an image.
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_NE(panes[0].image, nullptr);
    EXPECT_EQ(panes[1].image, nullptr);
    EXPECT_EQ(panes[2].image, nullptr);
    EXPECT_NE(Status(*workbench_).find("請執行 Processing → "), std::string::npos) << Status(*workbench_);
    // The single views still show the earlier results, saying where they come from.
    Press(Qt::Key_2);
    EXPECT_NE(workbench_->Viewer().Panes()[0].image, nullptr);
    EXPECT_NE(Status(*workbench_).find("first.bmp"), std::string::npos) << Status(*workbench_);
}

// A map is built again when one of its results is replaced, also when the
// new result is the same size and a command ran several times meanwhile.
TEST_F(WorkbenchTest, MapsFollowTheirResults)
{
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    // Two patterns of equal size but different content: a map left over from the first picture
    // would have the right size and the wrong dots.
    WriteGreyPicture(first, 40, 30, [](int x, int y) { return (x * 6 + y * 3) % 256; });
    WriteGreyPicture(second, 40, 30, [](int x, int y) { return x < 20 ? 230 : 20 + y; });
    LoadThroughDialog(first);
    RunMatrix();
    RunPixelColor();
    // Builds the map of the first pair of results, so that there is an old one which must not be
    // shown later.
    Press(Qt::Key_4);
    LoadThroughDialog(second);
    RunMatrix();
    RunPixelColor();
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    RunPixelColor();
    const OneBitPicture pixelColor = ShownHalftone();
    Press(Qt::Key_4);
    ASSERT_EQ(workbench_->CurrentView(), View::Difference);
    const QImage screen = Screen();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool m = matrix.White(x, y), p = pixelColor.White(x, y);
            // Where both halftones agree, the map shows their common dot. Otherwise the colour
            // tells which of them is white: with m false and p true the pixel must be (204, 51,
            // 0), the other way round (0, 90, 181).
            const QRgb expected = m == p ? (m ? White : Black) : (p ? qRgb(204, 51, 0) : qRgb(0, 90, 181));
            ASSERT_EQ(screen.pixel(ScreenPixelOf(workbench_->Viewer(), 0, x + 0.5, y + 0.5)), expected)
                << x << ", " << y;
        }
    }
}

TEST_F(WorkbenchTest, StatusBarPutsTheToneIntoFigures)
{
    const std::string path = PathOf("grey.bmp");
    WriteGreyPicture(path, 64, 48, [](int, int) { return 128; });
    LoadThroughDialog(path);
    RunMatrix();
    // The share of white dots among the 64 x 48 = 3072, taken while Image1 still shows the matrix
    // result.
    const double white = static_cast<double>(ShownHalftone().WhiteCount()) / (64 * 48);
    RunPixelColor();
    Press(Qt::Key_2);
    // Grey 128 has grey value 127: 127 / 255 = 49.8 %.
    const std::string expected = "白點 " + Percent(white).toStdString() + "，原圖平均灰階 49.8%";
    EXPECT_NE(Status(*workbench_).find(expected), std::string::npos) << Status(*workbench_);
    Press(Qt::Key_4);
    // On an even grey of 128 the two commands agree at each dot, so the map has nothing to report.
    // The readout below relies on this.
    EXPECT_NE(Status(*workbench_).find("位置不同的點 0（0.0%）"), std::string::npos) << Status(*workbench_);

    // Under the pointer: place, colour, grey value and both decisions.
    Press(Qt::Key_2);
    MovePointer(workbench_->Viewer(), PointOf(workbench_->Viewer(), 0, 3, 2));
    // Image1 shows the TBitmap result here, as that command ran last. Since the two results do not
    // differ in a single dot, its decision at (3, 2) stands for both names in the expected text.
    const OneBitPicture bits = ShownHalftone();
    const std::string decision = bits.White(3, 2) ? "白" : "黑";
    EXPECT_NE(Status(*workbench_)
                  .find("(3, 2)  Matrix " + decision + "  TBitmap " + decision + "  RGB 128,128,128  灰階 127"),
              std::string::npos)
        << Status(*workbench_);
}

TEST_F(WorkbenchTest, SavedHalftoneIsTheCommandLineToolsOutput)
{
    const std::string path = LoadRamp(45, 31);
    RunMatrix();
    // From the specified view, which shows the matrix result, and from its
    // own view.
    const std::string fromSpecified = PathOf("specified.bmp"), saved = PathOf("saved.bmp");
    // The answer is queued before the key is pressed, because the dialog opens and is answered
    // within Press().
    Answer(fromSpecified);
    Press(Qt::Key_S);
    EXPECT_EQ(workbench_->CurrentView(), View::Specified) << "saving changes nothing shown";
    Press(Qt::Key_2);
    Answer(saved);
    Press(Qt::Key_S);
    // The load's dialog and the two for saving. The name offered is made from the loaded file's
    // name and the result, and the folder is the one the picture came from.
    ASSERT_EQ(dialogs_.size(), 3u);
    EXPECT_EQ(dialogs_.back().typedName, "ramp-matrix.bmp");
    EXPECT_EQ(std::filesystem::path(dialogs_.back().folder), std::filesystem::path(path).parent_path());
    EXPECT_TRUE(errorBoxes_.empty());

    const std::string byTool = PathOf("tool.bmp");
    // The paths are put in single quotes because the command goes through a shell.
    const std::string command = std::string(HALFTONE_CLI) + " matrix '" + path + "' '" + byTool + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Compared byte by byte and not as decoded pictures, so the header, the palette and the
    // padding have to agree as well.
    EXPECT_EQ(FileBytes(saved), FileBytes(byTool));
    EXPECT_EQ(FileBytes(fromSpecified), FileBytes(byTool));
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "saving changes nothing shown";
}

TEST_F(WorkbenchTest, SavedPicturesDecodeToExactlyWhatIsShown)
{
    LoadRamp(40, 30);
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    RunPixelColor();
    // typed is the name entered in the dialog, written the file expected on disk. They differ
    // where no extension was typed.
    struct SaveCase {
        Qt::Key key;
        const char* typed;
        const char* written;
    };
    for (const SaveCase& c : {SaveCase{Qt::Key_5, "side.png", "side.png"},
                              SaveCase{Qt::Key_1, "original", "original.bmp"}, // the default type's extension
                              SaveCase{Qt::Key_3, "pixel.png", "pixel.png"}}) {
        SCOPED_TRACE(c.typed);
        Press(c.key);
        Answer(PathOf(c.typed));
        Press(Qt::Key_S);
        QImage written(QString::fromStdString(PathOf(c.written)));
        // A file that is absent or cannot be decoded gives a null image, and the pixel reads below
        // need a real one.
        ASSERT_FALSE(written.isNull());
        // Both sides are brought to the same format, so the comparison is about colours and not
        // about the depth the file was stored in.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  workbench_->ViewPicture().convertToFormat(QImage::Format_RGB32));
        if (c.key == Qt::Key_5) {
            // The matrix halftone in the middle pane, below its caption.
            const int left = std::max(40, 160) + PictureViewer::PaneGap, top = PictureViewer::CaptionHeight;
            for (int y = 0; y < matrix.Height(); ++y)
                for (int x = 0; x < matrix.Width(); ++x)
                    ASSERT_EQ(written.pixel(left + x, top + y), matrix.White(x, y) ? White : Black) << x << ", " << y;
        }
    }
    EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(WorkbenchTest, FailedSaveNamesTheFileInTheErrorBox)
{
    LoadRamp(20, 10);
    Press(Qt::Key_1);
    // The folder does not exist, so the name passes through the dialog and it is the writing that
    // fails. The box must give the full path, and nothing may be left at that path.
    const std::string target = PathOf("no-such-folder/out.bmp");
    Answer(target);
    Press(Qt::Key_S);
    ASSERT_EQ(errorBoxes_.size(), 1u);
    EXPECT_NE(errorBoxes_[0].text.find(target), std::string::npos) << errorBoxes_[0].text;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(WorkbenchTest, CopyPutsTheViewOnTheClipboard)
{
    LoadRamp(30, 20);
    RunMatrix();
    // No view key has been pressed, so this copies from the specified view. What is copied must be
    // the halftone in its own size of 30 x 20, not a picture of the window.
    Press(Qt::Key_C);
    const QImage copied = CopiedPicture(*workbench_);
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              workbench_->ViewPicture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(copied.size(), QSize(30, 20));
    // The '｜' at the end is part of the search: it shows that the note stands in front of the
    // usual status text and does not replace it.
    EXPECT_EQ(workbench_->StatusText().contains(QString::fromUtf8("已複製畫面（30 × 20）｜")), true)
        << workbench_->StatusText().toStdString();
}

// Save and Copy say what they wrote or copied; where the view has nothing
// to take, their items are disabled and their keys say why.
TEST_F(WorkbenchTest, SaveAndCopySayWhatTheyDidAndWhyNot)
{
    QAction* save = workbench_->ActionFor(Workbench::Action::Save);
    QAction* copy = workbench_->ActionFor(Workbench::Action::Copy);
    // Nothing has been loaded yet. The items are disabled, but their keys must still be answered,
    // with a reason in the status bar and without opening a dialog; no answer is queued, so a
    // dialog would also fail the test.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    Press(Qt::Key_S);
    EXPECT_TRUE(dialogs_.empty()) << "no dialog for nothing";
    EXPECT_NE(Status(*workbench_).find("沒有可存或複製的畫面：畫面上還沒有結果：請執行 Processing 的一個半色調指令"),
              std::string::npos)
        << Status(*workbench_);

    LoadRamp(45, 31);
    // A picture is loaded but neither command has run, so the comparison has nothing to show and
    // the message names both commands.
    Press(Qt::Key_4);
    EXPECT_FALSE(save->isEnabled());
    Press(Qt::Key_C);
    EXPECT_NE(Status(*workbench_)
                  .find("沒有可存或複製的畫面：比較需要這張圖的兩個半色調：請執行 Processing → "
                        "半色調 Matrix in_out(處理正確)；請執行 Processing → 半色調 TBitmap(處理錯誤)"),
              std::string::npos)
        << Status(*workbench_);

    RunMatrix();
    // The comparison was on screen, so the command moves on to its own view, and with a result
    // there the two items become available.
    ASSERT_EQ(workbench_->CurrentView(), View::Matrix);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    Answer(PathOf("saved.png"));
    Press(Qt::Key_S);
    EXPECT_TRUE(errorBoxes_.empty());
    // The note gives the format and the depth as written: one bit for a halftone here, 24 for the
    // original further down, where the extension is added because none was typed.
    EXPECT_NE(Status(*workbench_).find("已存成 saved.png（PNG，1 位元，45 × 31）"), std::string::npos)
        << Status(*workbench_);
    Press(Qt::Key_C);
    EXPECT_EQ(CopiedPicture(*workbench_).size(), QSize(45, 31));
    EXPECT_NE(Status(*workbench_).find("已複製畫面（45 × 31）"), std::string::npos) << Status(*workbench_);
    Press(Qt::Key_1);
    Answer(PathOf("original"));
    Press(Qt::Key_S);
    EXPECT_NE(Status(*workbench_).find("已存成 original.bmp（BMP，24 位元，45 × 31）"), std::string::npos)
        << Status(*workbench_);
    // The note lasts until the next view.
    Press(Qt::Key_2);
    EXPECT_EQ(Status(*workbench_).find("已存成"), std::string::npos) << Status(*workbench_);
}

void Drop(const std::string& path)
{
    // The events hold a pointer to this data and do not own it. It can live on the stack because
    // sendEvent() returns after the event has been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* window = Form1->Window();
    const QPoint at(100, 100);
    // Sent first, as the window system does: a window has to accept the drag before it is offered
    // the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    Application->ProcessMessages();
}

TEST_F(WorkbenchTest, DroppedFileLoadsAsTheLoadCommandLoads)
{
    const std::string path = PathOf("dropped.bmp");
    WritePicture(path, 33, 22);
    Drop(path);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 33);
    EXPECT_NE(Status(*workbench_).find("dropped.bmp"), std::string::npos);
    // Running a command on the dropped picture shows that it became the commands' source and was
    // not merely put on display.
    RunMatrix();
    EXPECT_EQ(Form1->Image1->Width(), 33);

    const std::string text = PathOf("notes.txt");
    // The extension decides here: the file is refused with one error box, and the picture dropped
    // before is still the loaded one.
    WriteFileBytes(text, {'h', 'i'});
    Drop(text);
    ASSERT_EQ(errorBoxes_.size(), 1u);
    EXPECT_EQ(errorBoxes_[0].text, "Unknown picture file extension (.txt)");
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 33) << "the picture loaded before stays";
}

// PNG and JPEG files come in through the command-line tool's readers; the
// halftone then runs on them as on any 24-bit bitmap.
TEST_F(WorkbenchTest, DroppedOrNamedPngAndJpegLoadThroughTheReaders)
{
    QImage photo(24, 16, QImage::Format_RGB32);
    // At most 23 x 10 = 230 and 15 x 15 = 225, so no channel wraps and each pixel can be worked
    // out from its place.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) photo.setPixel(x, y, qRgb(x * 10, y * 15, 100));
    const std::string png = PathOf("photo.png"), jpeg = PathOf("photo.JPG");
    ASSERT_TRUE(photo.save(QString::fromStdString(png)));
    // The format is given by name, whatever the extension's case. JPEG does not keep colours
    // exactly, so for this file the name and the size are checked, and exact pixel values for the
    // PNG alone.
    ASSERT_TRUE(photo.save(QString::fromStdString(jpeg), "JPEG", 95));

    Drop(png);
    const TBitmap* loaded = dynamic_cast<const TBitmap*>(Form1->Image2->Picture()->Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 24);
    // Row 3, pixel 5, at three bytes a pixel. The bytes are stored blue, green, red and so are
    // read backwards: 5 x 10 = 50, 3 x 15 = 45, and 100.
    const std::uint8_t* pixel = loaded->ConstScanLine(3) + 3 * 5;
    EXPECT_EQ((std::array<int, 3>{pixel[2], pixel[1], pixel[0]}), (std::array<int, 3>{50, 45, 100}));
    EXPECT_NE(Status(*workbench_).find("photo.png　24 × 16，24 位元"), std::string::npos) << Status(*workbench_);

    workbench_->LoadFileSoon(jpeg);
    Application->ProcessMessages();
    EXPECT_NE(Status(*workbench_).find("photo.JPG"), std::string::npos) << Status(*workbench_);
    RunMatrix();
    EXPECT_EQ(Form1->Image1->Width(), 24);
    EXPECT_EQ(Form1->Image1->Height(), 16);

    // A file that only claims to be a PNG is refused with the reader's message.
    const std::string fake = PathOf("fake.png");
    WriteFileBytes(fake, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    Drop(fake);
    ASSERT_EQ(errorBoxes_.size(), 1u);
    // rfind() from position 0 gives 0 only if the text starts with these words; what follows them
    // is left open.
    EXPECT_EQ(errorBoxes_[0].text.rfind("PNG image is not valid", 0), 0u) << errorBoxes_[0].text;
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 24) << "the picture loaded before stays";
}

TEST_F(WorkbenchTest, FileFromTheCommandLineLoadsOnceTheLoopRuns)
{
    const std::string path = PathOf("named.bmp");
    WritePicture(path, 21, 13);
    workbench_->LoadFileSoon(path);
    // The call merely notes the file: nothing is loaded until messages are processed, by which
    // time the window is up and an error box has a window to belong to.
    EXPECT_EQ(Form1->Image2->Picture()->Graphic(), nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 21);

    const std::string missing = PathOf("missing.bmp");
    // A file that cannot be opened gives one error box; the window stays open and keeps the
    // picture it had.
    workbench_->LoadFileSoon(missing);
    Application->ProcessMessages();
    ASSERT_EQ(errorBoxes_.size(), 1u);
    EXPECT_EQ(errorBoxes_[0].text, "Cannot open file " + missing + ".");
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 21);
}

TEST_F(WorkbenchTest, SingleViewsAreCaptionedDarkOnLightAndSayWhenAResultIsOfAnEarlierPicture)
{
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    WritePicture(first, 40, 30);
    WritePicture(second, 40, 30);
    LoadThroughDialog(first);
    RunMatrix();
    Press(Qt::Key_2);
    ASSERT_EQ(workbench_->Viewer().Panes().size(), 1u);
    // While the result belongs to the loaded picture the caption is name, colon, file. After
    // another load the same result is captioned as one of the earlier file, which the check after
    // the second load covers.
    EXPECT_EQ(workbench_->Viewer().Panes()[0].caption.toStdString(), "Matrix 結果：first.bmp");
    Press(Qt::Key_1);
    EXPECT_EQ(workbench_->Viewer().Panes()[0].caption.toStdString(), "原圖：first.bmp");
    LoadThroughDialog(second);
    Press(Qt::Key_2);
    EXPECT_EQ(workbench_->Viewer().Panes()[0].caption.toStdString(), "Matrix 結果（先前載入的 first.bmp）");

    // On screen: the caption's band above the picture, its ground and its
    // darkest ink far apart.
    EXPECT_GE(Contrast(CaptionInk, CaptionGround), 4.5);
    const QImage screen = Screen();
    const double ratio = workbench_->Viewer().DevicePixelRatio();
    const QRect area = workbench_->Viewer().PictureAreas()[0];
    // The band lies directly above the picture area, so it starts one caption height higher,
    // converted to device pixels.
    const int bandTop = static_cast<int>((area.y() - PictureViewer::CaptionHeight) * ratio);
    QRgb darkest = White;
    // Searches the whole band for its darkest pixel, starting from white; that is the caption's
    // ink as it really came out.
    for (int y = bandTop; y < static_cast<int>(area.y() * ratio); ++y)
        for (int x = 0; x < static_cast<int>(area.width() * ratio); ++x)
            if (qGray(screen.pixel(x, y)) < qGray(darkest)) darkest = screen.pixel(x, y);
    // One pixel in from the band's corner, where the ground is expected and no letter.
    EXPECT_EQ(screen.pixel(1, bandTop + 1), CaptionGround);
    EXPECT_GE(Contrast(darkest, CaptionGround), 4.5);

    // Saved and copied without the caption: the halftone alone.
    Press(Qt::Key_C);
    EXPECT_EQ(CopiedPicture(*workbench_).size(), QSize(40, 30));
}

// Every picture view's captions, written out: a name with a colon of its own
// takes the file after a wide space, any other after a colon.
TEST_F(WorkbenchTest, EachViewIsCaptionedWithItsNameAndTheFile)
{
    LoadRamp(24, 16);
    RunMatrix();
    RunPixelColor();
    // One caption per pane, from the first to the last, so the length of the list also fixes the
    // number of panes.
    struct Case {
        Qt::Key key;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {Qt::Key_1, {"原圖：ramp.bmp"}},
        {Qt::Key_2, {"Matrix 結果：ramp.bmp"}},
        {Qt::Key_3, {"TBitmap 結果：ramp.bmp"}},
        {Qt::Key_4, {"差異：逐點　ramp.bmp"}},
        {Qt::Key_5, {"原圖：ramp.bmp", "半色調 Matrix in_out(處理正確)", "半色調 TBitmap(處理錯誤)"}},
        {Qt::Key_6, {"差異：色調圖　ramp.bmp"}},
        {Qt::Key_7, {"差異：色調響應曲線"}},
        {Qt::Key_8, {"溢位：ramp.bmp"}},
    };
    for (const Case& c : cases) {
        Press(c.key);
        std::vector<std::string> captions;
        for (const ViewerPane& pane : workbench_->Viewer().Panes()) captions.push_back(pane.caption.toStdString());
        // The codes of the digit keys are the characters themselves, so the cast prints "1" for
        // Qt::Key_1.
        EXPECT_EQ(captions, c.captions) << "Ctrl+" << static_cast<char>(c.key);
    }
    // Views may still be at work in the background when the last caption has been read. The test
    // waits for that to end before the window is taken down, and fails if it does not.
    EXPECT_TRUE(WaitFor([&] { return !workbench_->Working(); }));
}

TEST_F(WorkbenchTest, SaveRefusesATypedExtensionNoOfferedFormatHasAndStaysOpen)
{
    const std::string path = LoadRamp(20, 10);
    RunMatrix();
    RunPixelColor();
    // One refused name and the name typed after it. The formats offered depend on the view: a
    // halftone may be saved as .pbm, the coloured difference map may not.
    struct RefusalCase {
        Qt::Key view;
        const char* refused;
        const char* offered;
        const char* then; // typed after the refusal
        const char* written;
    };
    for (const RefusalCase& c : {RefusalCase{Qt::Key_2, "odd.xyz", ".bmp、.png、.pbm", "odd", "odd.bmp"},
                                 RefusalCase{Qt::Key_2, "result.jpg", ".bmp、.png、.pbm", "result.pbm", "result.pbm"},
                                 RefusalCase{Qt::Key_4, "map.pbm", ".bmp、.png", "map.PNG", "map.PNG"}}) {
        SCOPED_TRACE(c.refused);
        Press(c.view);
        // Cleared for each case, so that the count of one below is the refusal of this case.
        errorBoxes_.clear();
        bool stayedOpen = false;
        // The fixture's own runner types one name and reports a dialog that stays open, so it
        // cannot be used here. This one types twice into the same dialog. It captures locals by
        // reference and must be taken out again before they go out of scope.
        const FileDialogRunner previous = SetFileDialogRunner([&](QFileDialog& dialog) {
            auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            nameField->setText(QString::fromStdString(PathOf(c.refused)));
            QTest::keyClick(nameField, Qt::Key_Return);
            // Noted between the two names: the refusal must leave the same dialog open for another
            // try.
            stayedOpen = dialog.isVisible();
            nameField->setText(QString::fromStdString(PathOf(c.then)));
            QTest::keyClick(nameField, Qt::Key_Return);
            // If the second name is refused too, the dialog is closed, so that the test fails on
            // its checks instead of waiting.
            if (dialog.isVisible()) dialog.reject();
            return dialog.result();
        });
        Press(Qt::Key_S);
        SetFileDialogRunner(previous);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(errorBoxes_.size(), 1u);
        EXPECT_NE(errorBoxes_[0].text.find(c.offered), std::string::npos) << errorBoxes_[0].text;
        EXPECT_FALSE(std::filesystem::exists(PathOf(c.refused)));
        // The refused name must not be saved under an added extension either, as "odd.xyz.bmp" for
        // example.
        EXPECT_FALSE(std::filesystem::exists(PathOf(c.refused) + ".bmp"));
        EXPECT_TRUE(std::filesystem::exists(PathOf(c.written)));
    }
    // The difference map saved is the one halftone-cli draws.
    const std::string byTool = PathOf("tool-difference.bmp");
    // The tool also prints its figures, which are of no use here and are thrown away; its exit
    // status is what is checked.
    ASSERT_EQ(std::system((std::string(HALFTONE_CLI) + " compare '" + path + "' '" + byTool + "' >/dev/null").c_str()),
              0);
    // Compared after decoding, because one file is a PNG and the other a BMP.
    EXPECT_EQ(QImage(QString::fromStdString(PathOf("map.PNG"))).convertToFormat(QImage::Format_RGB32),
              QImage(QString::fromStdString(byTool)).convertToFormat(QImage::Format_RGB32));
}

TEST_F(WorkbenchTest, TheStatusBarGivesTheFilesStoredBitsPerPixel)
{
    // An RLE8 file: 4 x 2, each row one run, then the end of the picture.
    BmpRecipe recipe;
    recipe.width = 4;
    recipe.height = 2;
    recipe.bitsPerPixel = 8;
    recipe.compression = kBiRle8;
    recipe.palette = {{0, 0, 0}, {255, 255, 255}};
    recipe.colorsUsed = 2;
    // Pairs of count and colour index: 4 pixels of colour 1, then 0, 0 for the end of the row, 4
    // pixels of colour 0, then 0, 1 for the end of the picture. The status bar must report the 8
    // bits of the file, whatever depth the picture has once loaded.
    recipe.pixelData = {4, 1, 0, 0, 4, 0, 0, 1};
    const std::string rle = PathOf("rle8.bmp");
    WriteFileBytes(rle, WriteBmp(recipe));
    LoadThroughDialog(rle);
    EXPECT_TRUE(errorBoxes_.empty()) << errorBoxes_.front().text;
    EXPECT_NE(Status(*workbench_).find("rle8.bmp　4 × 2，8 位元"), std::string::npos) << Status(*workbench_);

    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(100);
    const std::string png = PathOf("grey.png");
    ASSERT_TRUE(grey.save(QString::fromStdString(png)));
    workbench_->LoadFileSoon(png);
    Application->ProcessMessages();
    EXPECT_NE(Status(*workbench_).find("grey.png　8 × 8，8 位元"), std::string::npos) << Status(*workbench_);
}

TEST_F(WorkbenchTest, ThePlotKeepsItsSizeAndTheToneMapsKeyStaysInView)
{
    LoadRamp(600, 500);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_2);
    // Gives the pictures a zoom of their own before the plot is opened, so that a plot which took
    // it over would be noticed.
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Plus);
    PictureViewer& viewer = workbench_->Viewer();
    const double ratio = viewer.DevicePixelRatio();
    const double zoom = viewer.Zoom();

    Press(Qt::Key_7);
    // The plot is drawn at the screen's resolution: ratio times the size
    // halftone-cli draws it (give or take what its words' hinting takes at
    // the larger size), one of its pixels a device pixel.
    const ViewerPane plot = viewer.Panes().front();
    const QImage written = workbench_->ViewPicture();
    // The tolerance is a fiftieth: a plot written 600 wide may be 1200 give or take 24 on a screen
    // with a ratio of 2.
    EXPECT_NEAR(plot.image->Width(), written.width() * ratio, written.width() * ratio / 50);
    EXPECT_NEAR(plot.image->Height(), written.height() * ratio, written.height() * ratio / 50);
    EXPECT_DOUBLE_EQ(plot.pixelsPerPoint, ratio);
    const QRect area = viewer.PictureAreas().front();
    // The room inside the margins, in device pixels, divided by the plot's size, for the tighter
    // side. A room of 800 for a plot of 1000 gives 0.8; for a plot of 500 it gives 1.6, which the
    // checks cut to 1 because the plot is not enlarged.
    const double fit = std::min((area.width() - 2 * PictureViewer::Margin) * ratio / plot.image->Width(),
                                (area.height() - 2 * PictureViewer::Margin) * ratio / plot.image->Height());
    EXPECT_NEAR(viewer.GeometryOf(0).zoom, std::min(1.0, fit), 0.01) << "natural size, or fitted";
    EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
    Press(Qt::Key_Plus);
    EXPECT_NEAR(viewer.GeometryOf(0).zoom, std::min(1.0, fit), 0.01) << "zoom keys leave the plot as it is";
    EXPECT_NE(Status(*workbench_).find("100%"), std::string::npos);
    Press(Qt::Key_2);
    // The step taken while the plot was on screen was not lost: it counted for the pictures, which
    // are now one step beyond the zoom they had before.
    EXPECT_DOUBLE_EQ(viewer.Zoom(), ZoomIn(zoom, ratio)) << "the pictures keep their own zoom";

    // The key: below the picture area, not scrolled with it, its text no
    // smaller than the window's.
    const QWidget& key = workbench_->ToneKeyWidget();
    EXPECT_FALSE(key.isVisible());
    Press(Qt::Key_6);
    EXPECT_TRUE(key.isVisible());
    EXPECT_FALSE(viewer.isAncestorOf(&key));
    // Both places are converted to the window's coordinates, as the two widgets do not share a
    // parent's coordinates that could be compared directly.
    EXPECT_GE(key.mapTo(Form1->Window(), QPoint(0, 0)).y(),
              viewer.mapTo(Form1->Window(), QPoint(0, viewer.height())).y());
    EXPECT_GE(key.fontInfo().pixelSize(), Form1->Window()->fontInfo().pixelSize());
    // The map is larger than the viewer at this zoom, so End has something to scroll, and the key
    // has to stay where it is meanwhile.
    Press(Qt::Key_End, Qt::NoModifier);
    EXPECT_TRUE(key.isVisible());
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.verticalScrollBar()->value(), viewer.verticalScrollBar()->maximum()) << "End scrolls the map";
    // Saved, the map carries its key below it, as halftone-cli draws it.
    TBitmap legend;
    // Drawn here just to learn its size. The saved picture is as wide as the wider of map and key,
    // and at least as high as both together.
    DrawToneLegend(legend);
    const QImage saved = workbench_->ViewPicture();
    EXPECT_EQ(saved.width(), std::max(600, legend.Width()));
    EXPECT_GT(saved.height(), 500 + legend.Height() - 1);
    Press(Qt::Key_2);
    EXPECT_FALSE(key.isVisible());
}

TEST_F(WorkbenchTest, FitInSideBySidePicksTheArrangementThatShowsThePicturesLargest)
{
    struct FitCase {
        const char* name;
        int width, height;
        bool across; // three across, else three down
    };
    // Tall pictures are shown largest side by side, wide ones one above the other, so the two
    // cases demand opposite arrangements.
    for (const FitCase& c : {FitCase{"portrait.bmp", 900, 1600, true}, FitCase{"wide.bmp", 1600, 500, false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        WriteGreyPicture(path, c.width, c.height, [](int x, int) { return x % 256; });
        LoadThroughDialog(path);
        RunMatrix();
        RunPixelColor();
        Press(Qt::Key_5);
        workbench_->ActionFor(Workbench::Action::Fit)->trigger();
        Application->ProcessMessages();
        PictureViewer& viewer = workbench_->Viewer();
        const std::vector<QRect> areas = viewer.PictureAreas();
        ASSERT_EQ(areas.size(), 3u);
        // Panes in one row share their y, panes in one column their x. Both are checked, so an
        // arrangement of two and one would fail in either case.
        EXPECT_EQ(areas[0].y() == areas[2].y(), c.across);
        EXPECT_EQ(areas[0].x() == areas[2].x(), !c.across);
        EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);
        const Extent room{viewer.viewport()->width(), viewer.viewport()->height()};
        // Works out the zoom that each arrangement would allow in the same viewport, the chosen
        // one included, and none may be larger than the zoom in use. The 1e-9 allows for rounding.
        for (const Arrangement other : {Arrangement{3, 1}, Arrangement{2, 2}, Arrangement{1, 3}}) {
            const RectI area = PaneAreas(other, 3, room, PictureViewer::CaptionHeight, PictureViewer::PaneGap).front();
            EXPECT_LE(FitZoomFor(Extent{c.width, c.height}, Extent{area.width, area.height}, PictureViewer::Margin,
                                 viewer.DevicePixelRatio()),
                      viewer.Zoom() + 1e-9);
        }
    }
}

TEST_F(WorkbenchTest, TheReadoutFollowsThePointerAfterAKeyboardZoomOrScroll)
{
    LoadRamp(1200, 900);
    RunMatrix();
    Press(Qt::Key_2);
    PictureViewer& viewer = workbench_->Viewer();
    const QPoint at = PointOf(viewer, 0, 100, 80);
    MovePointer(viewer, at);
    // Asks the viewer anew on each call which pixel is under the fixed point, so the expected text
    // follows each zoom and scroll. No pixel there gives "none", which makes the check fail
    // visibly.
    const auto readout = [&] {
        const auto pixel = viewer.PixelAt(at);
        return pixel ? QStringLiteral("(%1, %2)").arg(pixel->pixel.x).arg(pixel->pixel.y).toStdString()
                     : std::string("none");
    };
    EXPECT_NE(Status(*workbench_).find("(100, 80)"), std::string::npos) << Status(*workbench_);
    // No pointer move is sent between these keys, so the status bar has to bring its readout up to
    // date when the picture moves under a resting pointer.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Plus, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_PageDown, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_Minus, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        Press(key, modifiers);
        EXPECT_NE(Status(*workbench_).find(readout()), std::string::npos) << readout() << " | " << Status(*workbench_);
    }
}

TEST_F(WorkbenchTest, TheStatusBarKeepsItsHeightAndItsDecisionsWholeDownToANarrowWindow)
{
    QMainWindow* window = MainWindow();
    const int height = window->statusBar()->height();
    const std::string path = PathOf("a-picture-with-a-rather-long-file-name-for-the-status-bar.bmp");
    // A long name and a wide picture give the labels much to say, and the side by side view with
    // both results adds more, before the window is made narrow.
    WritePicture(path, 1023, 76);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_5);
    window->resize(640, window->height());
    Application->ProcessMessages();
    MovePointer(workbench_->Viewer(), PointOf(workbench_->Viewer(), 0, 20, 10));
    EXPECT_EQ(window->statusBar()->height(), height) << "a load never changes the client area";
    for (const FittingLabel* label : workbench_->StatusLabels()) {
        // Measures the text the label holds now against the label's width, so a text that would be
        // cut off fails. The next check does the same for the label's right edge and the window.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        EXPECT_LE(label->mapTo(window, QPoint(label->width(), 0)).x(), window->width()) << label->text().toStdString();
    }
    // The fourth label holds the readout for the pointer. Whatever else is shortened to fit 640
    // points, both decisions must still be named in it.
    const FittingLabel& pointer = *workbench_->StatusLabels()[3];
    EXPECT_NE(pointer.text().indexOf(QString::fromUtf8("Matrix ")), -1) << pointer.text().toStdString();
    EXPECT_NE(pointer.text().indexOf(QString::fromUtf8("TBitmap ")), -1) << pointer.text().toStdString();
}

} // namespace
