// The pixel under the pointer, as the status bar, the figures panel and the
// crosshair name it, on every device pixel of a picture pixel: the pointer
// is moved as Qt moves it on a screen whose device pixel ratio is not 1, to
// fractional window points (device pixel / ratio), and what is named is
// checked against what is drawn there. Run at ratios 1, 1.5 and 2.
#include "WorkbenchFixture.h"

#include "compare/Marks.h"
#include "compare/PackedHalftone.h"
#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"
#include "workbench/figures/FiguresPanel.h"
#include "workbench/figures/FittingLabel.h"

#include <QMouseEvent>

#include <cmath>

namespace {

using PointerTest = WorkbenchFixture;
using View = Workbench::View;

constexpr int Width = 40, Height = 30;

// Every pixel a colour of its own: red 6x, green 8y.
void WriteCodedPicture(const std::string& path)
{
    WriteFileBytes(
        path, MakeBmp24(Width, Height, [](int x, int y) {
            return std::array<std::uint8_t, 3>{7, static_cast<std::uint8_t>(8 * y), static_cast<std::uint8_t>(6 * x)};
        }));
}

std::optional<RasterPlace> Decoded(QRgb color)
{
    if (qBlue(color) != 7 || qRed(color) % 6 != 0 || qGreen(color) % 8 != 0) return std::nullopt;
    return RasterPlace{qRed(color) / 6, qGreen(color) / 8};
}

// Moves the pointer onto device pixel (X, Y) of surface, to the window point
// Qt delivers for it.
void MoveOntoDevicePixel(QWidget* surface, int X, int Y)
{
    const double ratio = surface->devicePixelRatioF();
    const QPointF at(X / ratio, Y / ratio);
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    Application->ProcessMessages();
}

void Leave(QWidget* surface)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    Application->ProcessMessages();
}

QImage Grab(QWidget* surface)
{
    Application->ProcessMessages();
    return surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string Place(RasterPlace pixel)
{
    return QStringLiteral("(%1, %2)").arg(pixel.x).arg(pixel.y).toStdString();
}

// The device pixels of surface that show pixel in a grab of it.
QRect DrawnSquare(const QImage& grab, RasterPlace pixel)
{
    QRect square;
    for (int Y = 0; Y < grab.height(); ++Y)
        for (int X = 0; X < grab.width(); ++X)
            if (Decoded(grab.pixel(X, Y)) == std::optional<RasterPlace>(pixel)) square |= QRect(X, Y, 1, 1);
    return square;
}

const RasterPlace Pixels[] = {{0, 0}, {3, 2}, {17, 11}, {Width - 1, Height - 1}};

class PointerReadout : public PointerTest {
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        WriteCodedPicture(PathOf("coded.bmp"));
        LoadThroughDialog(PathOf("coded.bmp"));
        RunMatrix();
        RunPixelColor();
    }

    std::string PointerLabel() const { return workbench_->StatusLabels()[3]->FullText().toStdString(); }

    // On every device pixel that shows pixel in pane 0, the status bar, the
    // panel and the crosshair name that pixel.
    void ExpectNamedOnEveryDevicePixel(RasterPlace pixel, bool crosshair)
    {
        PictureViewer& viewer = workbench_->Viewer();
        QWidget* surface = viewer.viewport();
        Leave(surface);
        const QImage clean = Grab(surface);
        const QRect square = DrawnSquare(clean, pixel);
        const RectI expected = viewer.GeometryOf(0).ViewportSquareOf(pixel, Width, Height);
        ASSERT_FALSE(square.isEmpty()) << "pixel " << Place(pixel) << " is on screen";
        EXPECT_EQ(square, QRect(expected.x, expected.y, expected.width, expected.height)) << Place(pixel);
        for (int Y = square.top(); Y <= square.bottom(); ++Y) {
            for (int X = square.left(); X <= square.right(); ++X) {
                SCOPED_TRACE(testing::Message() << "device pixel " << X << ", " << Y << " of " << Place(pixel));
                MoveOntoDevicePixel(surface, X, Y);
                EXPECT_EQ(PointerLabel().rfind(Place(pixel) + " ", 0), 0u) << PointerLabel();
                EXPECT_EQ(workbench_->Figures().ReadoutText().toStdString().rfind(Place(pixel), 0), 0u)
                    << workbench_->Figures().ReadoutText().toStdString();
                if (crosshair) {
                    ASSERT_FALSE(viewer.CrosshairSquares().empty());
                    EXPECT_EQ(viewer.CrosshairSquares().front(), square);
                }
            }
        }
        if (!crosshair) return;
        // Drawn, the crosshair leaves the pixel in view and frames exactly it.
        const QImage marked = Grab(surface);
        for (int Y = square.top(); Y <= square.bottom(); ++Y)
            for (int X = square.left(); X <= square.right(); ++X)
                ASSERT_EQ(marked.pixel(X, Y), clean.pixel(X, Y)) << X << ", " << Y;
        const QPoint centre = square.center();
        for (const QPoint frame : {QPoint(square.left() - 1, centre.y()), QPoint(square.right() + 1, centre.y()),
                                   QPoint(centre.x(), square.top() - 1), QPoint(centre.x(), square.bottom() + 1)}) {
            if (!clean.rect().contains(frame)) continue;
            const Rgb pin = MarkOf(Mark::Pin).color;
            EXPECT_EQ(marked.pixel(frame), qRgb(pin.red, pin.green, pin.blue))
                << "frame at " << frame.x() << ", " << frame.y();
        }
    }

    void WaitForTrace()
    {
        for (int i = 0; i < 500 && workbench_->Working(); ++i) QTest::qWait(10);
        ASSERT_FALSE(workbench_->Working());
        Application->ProcessMessages();
    }
};

TEST_F(PointerReadout, AtNaturalSizeAndAZoomStepInTheOriginal)
{
    Press(Qt::Key_I);
    Press(Qt::Key_1);
    WaitForTrace();
    for (const int steps : {0, 1}) {
        SCOPED_TRACE(steps ? "one step in" : "natural size");
        if (steps) Press(Qt::Key_Plus);
        for (const RasterPlace pixel : Pixels) ExpectNamedOnEveryDevicePixel(pixel, false);
    }
}

TEST_F(PointerReadout, AtNaturalSizeAndAZoomStepSideBySideWithTheCrosshair)
{
    Press(Qt::Key_I);
    Press(Qt::Key_5);
    WaitForTrace();
    for (const int steps : {0, 1}) {
        SCOPED_TRACE(steps ? "one step in" : "natural size");
        if (steps) Press(Qt::Key_Plus);
        for (const RasterPlace pixel : Pixels) ExpectNamedOnEveryDevicePixel(pixel, true);
    }
}

// The specified view draws the result at natural size itself: there too the
// pointer names the pixel drawn under it.
TEST_F(PointerReadout, InTheSpecifiedView)
{
    QWidget* image = Form1->Image1->View();
    const double ratio = image->devicePixelRatioF();
    const OneBitPicture shown = PackHalftone(*Form1->Image1->Picture()->Bitmap());
    for (const RasterPlace pixel : Pixels) {
        // Natural size: the pixel's square is ratio device pixels wide from ratio times its place.
        const int left = static_cast<int>(std::ceil(pixel.x * ratio - 0.5)),
                  right = static_cast<int>(std::ceil((pixel.x + 1) * ratio - 0.5));
        const int top = static_cast<int>(std::ceil(pixel.y * ratio - 0.5)),
                  bottom = static_cast<int>(std::ceil((pixel.y + 1) * ratio - 0.5));
        for (int Y = top; Y < bottom; ++Y)
            for (int X = left; X < right; ++X) {
                MoveOntoDevicePixel(image, X, Y);
                EXPECT_EQ(PointerLabel().rfind(Place(pixel) + " ", 0), 0u) << X << ", " << Y << ": " << PointerLabel();
            }
    }
    // What is drawn there is that pixel's dot.
    const QImage drawn = Grab(image);
    for (const RasterPlace pixel : Pixels) {
        const QPoint centre(static_cast<int>((pixel.x + 0.5) * ratio), static_cast<int>((pixel.y + 0.5) * ratio));
        EXPECT_EQ(drawn.pixel(centre), shown.White(pixel.x, pixel.y) ? 0xFFFFFFFFu : 0xFF000000u) << Place(pixel);
    }
}

} // namespace
