/*
 * Drives the main window through its menu actions and key events, then processes the waiting
 * messages so that a test sees the finished result. Loading queues the dialog's answer before it
 * triggers the action, because the dialog opens and is answered inside that call.
 */
#include "WorkbenchFixture.h"

#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"

#include <QApplication>

void WorkbenchFixture::Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* window = Form1->Window();
    QApplication::setActiveWindow(window);
    // The key goes to the widget with the focus, as a typed key would; the window is made active
    // first because focusWidget() belongs to the active window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
    Application->ProcessMessages();
}

void WorkbenchFixture::LoadThroughDialog(const std::string& path)
{
    Answer(path);
    Form1->BMP1->Action()->trigger();
    Application->ProcessMessages();
}

std::string WorkbenchFixture::LoadRamp(int width, int height)
{
    const std::string path = PathOf("ramp.bmp");
    WritePicture(path, width, height);
    LoadThroughDialog(path);
    return path;
}

void WorkbenchFixture::RunMatrix()
{
    Form1->N1->Action()->trigger();
    Application->ProcessMessages();
}

void WorkbenchFixture::RunPixelColor()
{
    Form1->N4->Action()->trigger();
    Application->ProcessMessages();
}

QImage WorkbenchFixture::Screen()
{
    Application->ProcessMessages();
    return workbench_->Viewer().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void WriteGreyPicture(const std::string& path, int width, int height, const std::function<int(int x, int y)>& levelAt)
{
    WriteFileBytes(path, MakeBmp24(width, height, [&](int x, int y) {
                       // Levels outside 0 to 255 wrap.
                       const auto v = static_cast<std::uint8_t>(levelAt(x, y));
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
}
