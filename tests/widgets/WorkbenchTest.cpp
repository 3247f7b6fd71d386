// The workbench in the main window, off screen: the specified window as it
// was until an addition is used, the views, zoom, status bar, save, copy,
// drops and a file from the command line.
#include "WorkbenchFixture.h"

#include "compare/PackedHalftone.h"
#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"
#include "workbench/StatusTexts.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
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

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using WorkbenchTest = WorkbenchFixture;
using View = Workbench::View;

QMainWindow* MainWindow()
{
    return qobject_cast<QMainWindow*>(Form1->Window());
}

std::vector<std::string> Texts(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    for (const QAction* action : actions) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// The halftone Image1 shows now.
OneBitPicture ShownHalftone()
{
    return PackHalftone(*Form1->Image1->Picture()->Bitmap());
}

std::string Status(const Workbench& workbench)
{
    return workbench.StatusText().toStdString();
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF;

TEST_F(WorkbenchTest, SpecifiedMenusKeepTheirItemsAndTheAdditionsStandBesideThem)
{
    EXPECT_EQ(Texts(MainWindow()->menuBar()->actions()),
              (std::vector<std::string>{"檔案(&F)", "Processing", "檢視(&V)"}));
    EXPECT_EQ(Texts(Form1->mm_File->Action()->menu()->actions()),
              (std::vector<std::string>{"載入BMP檔", "另存結果(&S)…", "複製畫面(&C)", "-", "離開(&X)"}));
    EXPECT_EQ(Texts(Form1->Processing1->Action()->menu()->actions()),
              (std::vector<std::string>{PixelColorCaption, MatrixCaption}));
    for (QAction* action : MainWindow()->menuBar()->actions().last()->menu()->actions()) {
        if (action->isSeparator()) continue;
        EXPECT_TRUE(action->text().contains(u'&')) << action->text().toStdString();
    }
    // The specified items still have no shortcut.
    for (TMenuItem* item : {Form1->BMP1, Form1->X1, Form1->N1, Form1->N4}) EXPECT_TRUE(item->Action()->shortcut().isEmpty());
}

TEST_F(WorkbenchTest, ClientAreaKeepsItsSizeAndTheWindowGrowsByTheStatusBar)
{
    QMainWindow* window = MainWindow();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const int statusBar = window->statusBar()->height();
    EXPECT_GT(statusBar, 0);
    EXPECT_EQ(window->frameGeometry(), QRect(148, 117, 863, 671 + statusBar));
    EXPECT_EQ(window->centralWidget()->height(), 671 - frame.height() - window->menuBar()->height());
    EXPECT_EQ(window->centralWidget()->width(), 863 - frame.width());
}

TEST_F(WorkbenchTest, LoadChangesOnlyTheStatusBarAndCommandsShowInTheSpecifiedView)
{
    const std::string path = PathOf("grey.bmp");
    WritePicture(path, 40, 30);
    const QImage before = MainWindow()->centralWidget()->grab().toImage();
    LoadThroughDialog(path);
    EXPECT_EQ(MainWindow()->centralWidget()->grab().toImage(), before);
    EXPECT_NE(Status(*workbench_).find("grey.bmp　40 × 30，24 位元"), std::string::npos) << Status(*workbench_);

    RunMatrix();
    EXPECT_EQ(workbench_->CurrentView(), View::Specified);
    EXPECT_FALSE(workbench_->Viewer().isVisible());
    EXPECT_EQ(Form1->Image1->Left(), 8);
    EXPECT_EQ(Form1->Image1->Top(), 8);
    EXPECT_EQ(Form1->Image1->Width(), 40);
    EXPECT_EQ(Form1->Image1->Height(), 30);
    EXPECT_NE(Status(*workbench_).find("檢視：Matrix 結果（grey.bmp）"), std::string::npos) << Status(*workbench_);
    EXPECT_TRUE(errorBoxes_.empty());
}

struct ViewCase {
    std::vector<Qt::Key> keys;  // pressed with Ctrl, one after the other
    View view;
    std::size_t panes;
    const char* status;
};

TEST_F(WorkbenchTest, EachKeyShowsItsView)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 48, 32);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    // Ctrl+4 steps through the difference's three pictures and comes back to
    // the one last shown.
    for (const ViewCase& c : {ViewCase{{Qt::Key_1}, View::Original, 1, "檢視：原圖"},
                              ViewCase{{Qt::Key_2}, View::Matrix, 1, "檢視：Matrix 結果（ramp.bmp）"},
                              ViewCase{{Qt::Key_3}, View::PixelColor, 1, "檢視：TBitmap 結果（ramp.bmp）"},
                              ViewCase{{Qt::Key_4}, View::Difference, 1, "檢視：逐點差異"},
                              ViewCase{{Qt::Key_4}, View::ToneMap, 1, "檢視：色調差異圖"},
                              ViewCase{{Qt::Key_4}, View::ToneResponse, 1, "檢視：色調響應曲線"},
                              ViewCase{{Qt::Key_4}, View::Difference, 1, "檢視：逐點差異"},
                              ViewCase{{Qt::Key_4, Qt::Key_1, Qt::Key_4}, View::ToneMap, 1, "檢視：色調差異圖"},
                              ViewCase{{Qt::Key_5}, View::SideBySide, 3, "檢視：並排"}}) {
        SCOPED_TRACE(c.status);
        for (const Qt::Key key : c.keys) Press(key);
        EXPECT_EQ(workbench_->CurrentView(), c.view);
        EXPECT_TRUE(workbench_->Viewer().isVisible());
        ASSERT_EQ(workbench_->Viewer().Panes().size(), c.panes);
        for (const ViewerPane& pane : workbench_->Viewer().Panes()) EXPECT_NE(pane.image, nullptr);
        EXPECT_NE(Status(*workbench_).find(c.status), std::string::npos) << Status(*workbench_);
        // The view menu marks the view on screen, and only it.
        int checked = 0;
        for (const auto& [action, view] : {std::pair{Workbench::Action::Original, View::Original},
                                           std::pair{Workbench::Action::Matrix, View::Matrix},
                                           std::pair{Workbench::Action::PixelColor, View::PixelColor},
                                           std::pair{Workbench::Action::Difference, View::Difference},
                                           std::pair{Workbench::Action::ToneMap, View::ToneMap},
                                           std::pair{Workbench::Action::ToneResponse, View::ToneResponse},
                                           std::pair{Workbench::Action::SideBySide, View::SideBySide}}) {
            checked += workbench_->ActionFor(action)->isChecked();
            EXPECT_EQ(workbench_->ActionFor(action)->isChecked(), view == c.view);
        }
        EXPECT_EQ(checked, 1);
    }
    // The maps and pictures are the halftones' size; the plot has its own.
    Press(Qt::Key_5);
    for (const ViewerPane& pane : workbench_->Viewer().Panes()) {
        EXPECT_EQ(pane.image->Width(), 48);
        EXPECT_EQ(pane.image->Height(), 32);
    }
    EXPECT_EQ(workbench_->Viewer().Panes()[1].caption.toStdString(), MatrixCaption);
    EXPECT_EQ(workbench_->Viewer().Panes()[2].caption.toStdString(), PixelColorCaption);
}

TEST_F(WorkbenchTest, ViewsDrawTheHalftonesPixelForPixelAtNaturalSize)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 50, 40);
    LoadThroughDialog(path);
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    RunPixelColor();
    const OneBitPicture pixelColor = ShownHalftone();
    for (const auto& [key, bits] : {std::pair{Qt::Key_2, &matrix}, std::pair{Qt::Key_3, &pixelColor}}) {
        Press(key);
        const QImage screen = Screen();
        for (int y = 0; y < bits->Height(); ++y)
            for (int x = 0; x < bits->Width(); ++x)
                ASSERT_EQ(screen.pixel(8 + x, 8 + y), bits->White(x, y) ? White : Black) << x << ", " << y;
    }
}

TEST_F(WorkbenchTest, ZoomStepsDrawEachDotAsASharpSquare)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 60, 40);
    LoadThroughDialog(path);
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    Press(Qt::Key_Plus);
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "zoom shows what the specified view showed";
    EXPECT_NE(Status(*workbench_).find("200%"), std::string::npos);
    Press(Qt::Key_Equal);
    EXPECT_NE(Status(*workbench_).find("300%"), std::string::npos);
    Press(Qt::Key_Minus);
    EXPECT_NE(Status(*workbench_).find("200%"), std::string::npos);
    Press(Qt::Key_0);
    EXPECT_NE(Status(*workbench_).find("100%"), std::string::npos);
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(workbench_->Viewer().Zoom(), 4);
    Press(Qt::Key_Home, Qt::NoModifier);

    const QImage screen = Screen();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb expected = matrix.White(x, y) ? White : Black;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    ASSERT_EQ(screen.pixel(8 + 4 * x + dx, 8 + 4 * y + dy), expected) << x << ", " << y;
        }
    }
}

TEST_F(WorkbenchTest, FitShowsALargeHalftoneWholeAndAreaAveraged)
{
    const std::string path = PathOf("large.bmp");
    WriteGreyPicture(path, 2400, 1800, [](int, int) { return 128; });
    LoadThroughDialog(path);
    RunMatrix();
    workbench_->ActionFor(Workbench::Action::Fit)->trigger();
    Application->ProcessMessages();
    EXPECT_LT(workbench_->Viewer().Zoom(), 1);
    EXPECT_FALSE(workbench_->Viewer().horizontalScrollBar()->isVisible());
    // Half the dots white: the averaged picture is a middle grey, not a pattern.
    const QImage screen = Screen();
    for (const QPoint at : {QPoint(40, 40), QPoint(200, 150), QPoint(300, 260)}) {
        const int grey = qGray(screen.pixel(at));
        EXPECT_GT(grey, 100) << at.x() << ", " << at.y();
        EXPECT_LT(grey, 155) << at.x() << ", " << at.y();
    }
}

TEST_F(WorkbenchTest, ZoomAndCentreAreKeptAcrossViewsAndCommands)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 200, 150);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    Press(Qt::Key_2);
    for (int i = 0; i < 5; ++i) Press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(workbench_->Viewer().Zoom(), 8);
    workbench_->Viewer().SetCentre(QPointF(50, 40));
    const QPointF centre = workbench_->Viewer().Centre();
    Press(Qt::Key_3);
    EXPECT_EQ(workbench_->Viewer().Centre(), centre);
    RunMatrix();
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "a command shows its own result";
    EXPECT_EQ(workbench_->Viewer().Centre(), centre);
    EXPECT_DOUBLE_EQ(workbench_->Viewer().Zoom(), 8);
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
    const std::string path = PathOf("ramp.bmp");
    // Larger than the window, so that the view can scroll wherever the
    // zoomed point has to go.
    WritePicture(path, 1200, 900);
    LoadThroughDialog(path);
    RunMatrix();
    Press(Qt::Key_2);
    PictureViewer& viewer = workbench_->Viewer();
    QWidget* surface = viewer.viewport();
    for (const QPoint at : {QPoint(200, 150), QPoint(457, 283), QPoint(390, 190)}) {
        const auto before = viewer.PixelAt(at);
        ASSERT_TRUE(before.has_value());
        QWheelEvent wheel(QPointF(at), surface->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &wheel);
        Application->ProcessMessages();
        const auto after = viewer.PixelAt(at);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->x, before->x) << "zoom " << viewer.Zoom();
        EXPECT_EQ(after->y, before->y) << "zoom " << viewer.Zoom();
    }
    EXPECT_DOUBLE_EQ(viewer.Zoom(), 4);
}

TEST_F(WorkbenchTest, ComparisonsTakeOnlyTheCurrentLoadAndNameTheMissingCommand)
{
    const std::string first = PathOf("first.bmp"), second = PathOf("second.bmp");
    WritePicture(first, 40, 30);
    WritePicture(second, 40, 30);
    LoadThroughDialog(first);
    RunMatrix();
    Press(Qt::Key_4);
    EXPECT_EQ(workbench_->Viewer().Panes().size(), 1u);
    EXPECT_NE(workbench_->Viewer().Panes()[0].image, nullptr) << "the result that exists";
    EXPECT_NE(Status(*workbench_).find(PixelColorCaption), std::string::npos) << Status(*workbench_);

    RunPixelColor();
    Press(Qt::Key_4);
    EXPECT_NE(Status(*workbench_).find("相異 "), std::string::npos) << Status(*workbench_);

    // After a new load, the earlier results are not compared with it.
    LoadThroughDialog(second);
    Press(Qt::Key_5);
    const auto& panes = workbench_->Viewer().Panes();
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
    WriteGreyPicture(first, 40, 30, [](int x, int y) { return (x * 6 + y * 3) % 256; });
    WriteGreyPicture(second, 40, 30, [](int x, int y) { return x < 20 ? 230 : 20 + y; });
    LoadThroughDialog(first);
    RunMatrix();
    RunPixelColor();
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
            const QRgb expected = m == p ? (m ? White : Black) : (p ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
            ASSERT_EQ(screen.pixel(8 + x, 8 + y), expected) << x << ", " << y;
        }
    }
}

TEST_F(WorkbenchTest, StatusBarPutsTheToneIntoFigures)
{
    const std::string path = PathOf("grey.bmp");
    WriteGreyPicture(path, 64, 48, [](int, int) { return 128; });
    LoadThroughDialog(path);
    RunMatrix();
    const double white = static_cast<double>(ShownHalftone().WhiteCount()) / (64 * 48);
    RunPixelColor();
    Press(Qt::Key_2);
    // Grey 128 has grey value 127: 127 / 255 = 49.8 %.
    const std::string expected = "白點 " + Percent(white).toStdString() + "，原圖平均灰階 49.8%";
    EXPECT_NE(Status(*workbench_).find(expected), std::string::npos) << Status(*workbench_);
    Press(Qt::Key_4);
    EXPECT_NE(Status(*workbench_).find("相異 0 點（0.0%）"), std::string::npos) << Status(*workbench_);

    // Under the pointer: place, colour, grey value and both decisions.
    Press(Qt::Key_2);
    QTest::mouseMove(workbench_->Viewer().viewport(), QPoint(8 + 3, 8 + 2));
    Application->ProcessMessages();
    const OneBitPicture bits = ShownHalftone();
    const std::string decision = bits.White(3, 2) ? "白" : "黑";
    EXPECT_NE(Status(*workbench_).find("(3, 2)  RGB 128,128,128  灰階 127  Matrix " + decision + "  TBitmap " + decision),
              std::string::npos)
        << Status(*workbench_);
}

TEST_F(WorkbenchTest, SavedHalftoneIsTheCommandLineToolsOutput)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 45, 31);
    LoadThroughDialog(path);
    RunMatrix();
    // From the specified view, which shows the matrix result, and from its
    // own view.
    const std::string fromSpecified = PathOf("specified.bmp"), saved = PathOf("saved.bmp");
    Answer(fromSpecified);
    Press(Qt::Key_S);
    EXPECT_EQ(workbench_->CurrentView(), View::Specified) << "saving changes nothing shown";
    Press(Qt::Key_2);
    Answer(saved);
    Press(Qt::Key_S);
    ASSERT_EQ(dialogs_.size(), 3u);
    EXPECT_EQ(dialogs_.back().typedName, "ramp-matrix.bmp");
    EXPECT_EQ(std::filesystem::path(dialogs_.back().folder), std::filesystem::path(path).parent_path());
    EXPECT_TRUE(errorBoxes_.empty());

    const std::string byTool = PathOf("tool.bmp");
    const std::string command = std::string(HALFTONE_CLI) + " matrix '" + path + "' '" + byTool + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FileBytes(saved), FileBytes(byTool));
    EXPECT_EQ(FileBytes(fromSpecified), FileBytes(byTool));
    EXPECT_EQ(workbench_->CurrentView(), View::Matrix) << "saving changes nothing shown";
}

TEST_F(WorkbenchTest, SavedPicturesDecodeToExactlyWhatIsShown)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 40, 30);
    LoadThroughDialog(path);
    RunMatrix();
    const OneBitPicture matrix = ShownHalftone();
    RunPixelColor();
    struct SaveCase {
        Qt::Key key;
        const char* typed;
        const char* written;
    };
    for (const SaveCase& c : {SaveCase{Qt::Key_5, "side.png", "side.png"},
                              SaveCase{Qt::Key_1, "original", "original.bmp"},   // the default type's extension
                              SaveCase{Qt::Key_3, "pixel.png", "pixel.png"}}) {
        SCOPED_TRACE(c.typed);
        Press(c.key);
        Answer(PathOf(c.typed));
        Press(Qt::Key_S);
        QImage written(QString::fromStdString(PathOf(c.written)));
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), workbench_->ViewPicture().convertToFormat(QImage::Format_RGB32));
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
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 20, 10);
    LoadThroughDialog(path);
    Press(Qt::Key_1);
    const std::string target = PathOf("no-such-folder/out.bmp");
    Answer(target);
    Press(Qt::Key_S);
    ASSERT_EQ(errorBoxes_.size(), 1u);
    EXPECT_NE(errorBoxes_[0].text.find(target), std::string::npos) << errorBoxes_[0].text;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(WorkbenchTest, CopyPutsTheViewOnTheClipboard)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, 30, 20);
    LoadThroughDialog(path);
    RunMatrix();
    Press(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              workbench_->ViewPicture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
}

void Drop(const std::string& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* window = Form1->Window();
    const QPoint at(100, 100);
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
    RunMatrix();
    EXPECT_EQ(Form1->Image1->Width(), 33);

    const std::string text = PathOf("notes.txt");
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
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) photo.setPixel(x, y, qRgb(x * 10, y * 15, 100));
    const std::string png = PathOf("photo.png"), jpeg = PathOf("photo.JPG");
    ASSERT_TRUE(photo.save(QString::fromStdString(png)));
    ASSERT_TRUE(photo.save(QString::fromStdString(jpeg), "JPEG", 95));

    Drop(png);
    const TBitmap* loaded = dynamic_cast<const TBitmap*>(Form1->Image2->Picture()->Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 24);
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
    EXPECT_EQ(errorBoxes_[0].text.rfind("PNG image is not valid", 0), 0u) << errorBoxes_[0].text;
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 24) << "the picture loaded before stays";
}

TEST_F(WorkbenchTest, FileFromTheCommandLineLoadsOnceTheLoopRuns)
{
    const std::string path = PathOf("named.bmp");
    WritePicture(path, 21, 13);
    workbench_->LoadFileSoon(path);
    EXPECT_EQ(Form1->Image2->Picture()->Graphic(), nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 21);

    const std::string missing = PathOf("missing.bmp");
    workbench_->LoadFileSoon(missing);
    Application->ProcessMessages();
    ASSERT_EQ(errorBoxes_.size(), 1u);
    EXPECT_EQ(errorBoxes_[0].text, "Cannot open file " + missing + ".");
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 21);
}

} // namespace
