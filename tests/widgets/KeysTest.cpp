// The keys below the picture area and the pictures the window saves: the
// per-pixel difference has a key like the tone map's and the wrap view's;
// reduced, the keys say what a reduced view does to the marks; drawn large,
// marks carry their shapes; the saved tone map, wrap picture and plot are
// the very pictures halftone-cli writes, words and all.
#include "WorkbenchFixture.h"

#include "compare/DifferenceMap.h"
#include "compare/KeyWords.h"
#include "compare/MarkShapes.h"
#include "compare/Marks.h"
#include "compare/PackedHalftone.h"
#include "compare/WrapPicture.h"
#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"
#include "workbench/views/MarkKey.h"
#include "workbench/stepview/StepView.h"
#include "workbench/base/Zoom.h"

#include <QAction>
#include <QScrollBar>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using KeysTest = WorkbenchFixture;
using View = Workbench::View;

// A picture of grey 101 with a light band over a dark one in a patch, where
// the two halftones part and the pixel-colour halftone's red byte wraps.
void WritePlanted(const std::string& path, int width, int height, int left, int top)
{
    WriteFileBytes(path, MakeBmp24(width, height, [&](int x, int y) {
                       std::uint8_t v = 101;
                       if (x >= left && x < left + 24 && y >= top && y < top + 24) v = y < top + 12 ? 231 : 13;
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
}

void WaitForFindings(const Workbench& workbench)
{
    for (int i = 0; i < 500 && workbench.Working(); ++i) QTest::qWait(10);
    ASSERT_FALSE(workbench.Working());
    Application->ProcessMessages();
}

std::vector<std::string> Words(const MarkKey& key)
{
    std::vector<std::string> words;
    for (const MarkKey::Entry& entry : key.Entries()) words.push_back(entry.words.toStdString());
    return words;
}

// What halftone-cli writes for command on in, as an image.
QImage Written(const std::string& command, const std::string& in, const std::string& out)
{
    const std::string line =
        std::string(HALFTONE_CLI) + " " + command + (in.empty() ? "" : " '" + in + "'") + " '" + out + "' >/dev/null";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

TEST_F(KeysTest, TheDifferenceHasAKeyThatSaysWhatAReducedViewShows)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 400, 300, 200, 150);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    const MarkKey& key = workbench_->DifferenceKeyWidget();
    EXPECT_FALSE(key.isVisible());
    Press(Qt::Key_4);
    EXPECT_TRUE(key.isVisible());
    EXPECT_FALSE(workbench_->WrapKeyWidget().isVisible());
    EXPECT_FALSE(workbench_->Viewer().isAncestorOf(&key)) << "outside what scrolls";
    EXPECT_EQ(key.Title().toStdString(), "逐點差異：兩個半色調在同一點的決定");
    EXPECT_EQ(Words(key),
              (std::vector<std::string>{"紅 ▲ TBitmap 較亮：只有 TBitmap 白", "藍 ▼ TBitmap 較暗：只有 Matrix 白",
                                        "白＝兩者皆白", "黑＝兩者皆黑"}));
    EXPECT_EQ(key.Entries()[0].color, OnlyPixelColorWhite);
    EXPECT_EQ(key.Entries()[1].color, OnlyMatrixWhite);
    EXPECT_TRUE(key.Note().isEmpty()) << "at natural size nothing is mixed";
    // Reduced: fewer device pixels than picture pixels.
    workbench_->Viewer().SetZoom(NaturalZoom(workbench_->Viewer().DevicePixelRatio()) / 4);
    Application->ProcessMessages();
    EXPECT_EQ(key.Note().toStdString(), "縮小顯示：畫面上一點是其下各點顏色的平均，紅藍交錯之處混成中間色。");
    Press(Qt::Key_0);
    EXPECT_TRUE(key.Note().isEmpty());
    Press(Qt::Key_1);
    EXPECT_FALSE(key.isVisible());
}

// The wrap key gives how common each mark is, counted as drawn; reduced, it
// says that a view pixel shows any mark under it, so that marks look more
// common than they are.
TEST_F(KeysTest, TheWrapKeySaysHowCommonEachMarkIsAndWhatAReducedViewDoes)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 400, 300, 200, 150);
    LoadThroughDialog(path);
    RunPixelColor();
    Press(Qt::Key_8);
    WaitForFindings(*workbench_);
    const MarkKey& key = workbench_->WrapKeyWidget();
    ASSERT_TRUE(key.isVisible());
    TBitmap source;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    source.LoadFromBytes(bytes);
    const WrapMarkCounts counts = CountWrapMarks(ObserveWraps(source));
    ASSERT_GT(counts.lighter, 0);
    const auto share = [&](std::int64_t count) { return "（" + MarkShareText(count, 400 * 300) + " 的點）"; };
    // A borrow or a carry alone, as the mark of both counts the pixels with both.
    const auto only = [&](std::int64_t count) { return "（" + MarkShareText(count, 400 * 300) + " 的點只有這一種）"; };
    EXPECT_EQ(Words(key),
              (std::vector<std::string>{
                  "紅 ▲ 借位：紅色位元組低於 0，暗點變亮" + only(counts.lighter),
                  "藍 ▼ 進位：超過 255，亮點變暗" + only(counts.darker),
                  "橙黃 ◆ 借位又進位" + share(counts.both),
                  "天藍 ■ 負色，存成黑" + share(counts.negative),
                  "淺灰＝TBitmap 結果的黑點",
              }));
    EXPECT_TRUE(key.Note().isEmpty());
    workbench_->Viewer().SetZoom(NaturalZoom(workbench_->Viewer().DevicePixelRatio()) / 3);
    Application->ProcessMessages();
    EXPECT_EQ(key.Note().toStdString(), key_words::WrapReduced);
    // At 50 % on a screen of ratio 2 each picture pixel still has a device
    // pixel of its own: nothing is mixed, and the key says nothing of it.
    workbench_->Viewer().SetZoom(1);
    Application->ProcessMessages();
    EXPECT_TRUE(key.Note().isEmpty());
}

// The marks are the pixel-colour command's: before it has run, the wrap
// view says to run it and its key gives no shares, though the figures panel
// has had the picture traced.
TEST_F(KeysTest, TheWrapKeyCountsNothingBeforeThePixelColourCommand)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 120, 90, 60, 45);
    LoadThroughDialog(path);
    Press(Qt::Key_I);
    Press(Qt::Key_8);
    WaitForFindings(*workbench_);
    const MarkKey& key = workbench_->WrapKeyWidget();
    ASSERT_TRUE(key.isVisible());
    EXPECT_EQ(Words(key),
              (std::vector<std::string>{
                  "紅 ▲ 借位：紅色位元組低於 0，暗點變亮",
                  "藍 ▼ 進位：超過 255，亮點變暗",
                  "橙黃 ◆ 借位又進位",
                  "天藍 ■ 負色，存成黑",
                  "淺灰＝TBitmap 結果的黑點",
              }));
    RunPixelColor();
    WaitForFindings(*workbench_);
    EXPECT_NE(Words(key)[0].find("的點只有這一種）"), std::string::npos) << Words(key)[0];
}

// At 800 % each mark of the difference carries its shape in the ink that
// stands out from its colour; at natural size a mark is its colour alone.
TEST_F(KeysTest, MarksDrawnLargeCarryTheirShapes)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 120, 90, 40, 30);
    LoadThroughDialog(path);
    RunMatrix();
    const OneBitPicture matrix = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    RunPixelColor();
    const OneBitPicture pixelColor = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    Press(Qt::Key_4);
    PictureViewer& viewer = workbench_->Viewer();
    // A pixel only the pixel-colour halftone has white, in the patch.
    std::optional<RasterPlace> lighter;
    for (int y = 42; y < 54 && !lighter; ++y)
        for (int x = 40; x < 64 && !lighter; ++x)
            if (pixelColor.White(x, y) && !matrix.White(x, y)) lighter = RasterPlace{x, y};
    ASSERT_TRUE(lighter.has_value());
    const auto squareOnScreen = [&] {
        const QImage screen = Screen(); // first: what is pending may still move the view
        const RectI square = viewer.GeometryOf(0).ViewportSquareOf(*lighter, 120, 90);
        std::vector<QRgb> pixels;
        for (int y = square.y; y < square.y + square.height; ++y)
            for (int x = square.x; x < square.x + square.width; ++x) pixels.push_back(screen.pixel(x, y));
        return std::pair{square, pixels};
    };
    const QRgb mark = qRgb(OnlyPixelColorWhite.red, OnlyPixelColorWhite.green, OnlyPixelColorWhite.blue);
    const Rgb ink = ShapeInk(OnlyPixelColorWhite);
    {
        const auto [square, pixels] = squareOnScreen();
        for (const QRgb pixel : pixels) EXPECT_EQ(pixel, mark);
    }
    viewer.SetZoom(8 * NaturalZoom(viewer.DevicePixelRatio()));
    viewer.SetCentre(QPointF(lighter->x + 0.5, lighter->y + 0.5));
    const auto [square, pixels] = squareOnScreen();
    ASSERT_GE(square.width, ShapeMinimumSize);
    const int size = std::min(square.width, square.height);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * square.width + x)],
                      ShapeCovers(MarkShape::Up, size, x, y) ? qRgb(ink.red, ink.green, ink.blue) : mark)
                << x << ", " << y;
}

// Saved, the tone map, the wrap picture and the plot are the pictures
// halftone-cli writes for the same file, pixel for pixel: their keys' words
// are drawn by the same FreeType code from the same font.
TEST_F(KeysTest, SavedPicturesWithKeysAreTheCommandLineToolsPixelForPixel)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 140, 100, 60, 40);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    struct SavedCase {
        Qt::Key key;
        const char* command;
        bool takesIn;
    };
    for (const SavedCase& c : {SavedCase{Qt::Key_6, "tone-map", true}, SavedCase{Qt::Key_8, "wraps", true},
                               SavedCase{Qt::Key_7, "tone-response", false}}) {
        SCOPED_TRACE(c.command);
        Press(c.key);
        WaitForFindings(*workbench_);
        const QImage written =
            Written(c.command, c.takesIn ? path : std::string(), PathOf(std::string(c.command) + ".png"));
        ASSERT_FALSE(written.isNull());
        Answer(PathOf(std::string("saved-") + c.command + ".png"));
        Press(Qt::Key_S);
        const QImage saved = QImage(QString::fromStdString(PathOf(std::string("saved-") + c.command + ".png")))
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), written.size());
        EXPECT_TRUE(saved == written) << "the saved picture is halftone-cli's";
    }
    EXPECT_TRUE(errorBoxes_.empty());
}

// Every view's key lists the marks the view draws as the table of marks has
// them: each mark's glyph and word in its words, its colour and shape on its
// swatch; the step view's key line names each of its marks. Read from the
// keys on screen, so that a key that spells a mark its own way fails here.
TEST_F(KeysTest, EveryKeyListsTheTablesMarks)
{
    const std::string path = PathOf("planted.bmp");
    WritePlanted(path, 120, 90, 60, 45);
    LoadThroughDialog(path);
    RunMatrix();
    RunPixelColor();
    const auto expectListed = [](const MarkKey& key, const auto& marks) {
        for (const Mark mark : marks) {
            const MarkStyle& style = MarkOf(mark);
            SCOPED_TRACE(style.word);
            const auto found = std::find_if(key.Entries().begin(), key.Entries().end(),
                                            [&](const MarkKey::Entry& entry) { return entry.mark == mark; });
            ASSERT_NE(found, key.Entries().end());
            const std::string words = found->words.toStdString();
            EXPECT_EQ(words.rfind(std::string(style.colorName) + " " + style.glyph + " " + style.word, 0), 0u) << words;
            EXPECT_EQ(found->color, style.color);
            EXPECT_EQ(found->shape, style.shape);
        }
    };
    Press(Qt::Key_4);
    expectListed(workbench_->DifferenceKeyWidget(), DifferenceViewMarks);
    Press(Qt::Key_8);
    WaitForFindings(*workbench_);
    expectListed(workbench_->WrapKeyWidget(), WrapViewMarks);
    Press(Qt::Key_9);
    const std::string stepKey = workbench_->Steps().MarksKey().toStdString();
    for (const Mark mark : StepViewMarks)
        EXPECT_NE(stepKey.find(std::string(MarkOf(mark).glyph) + " " + MarkOf(mark).word), std::string::npos)
            << MarkOf(mark).word << " in " << stepKey;
}

} // namespace
