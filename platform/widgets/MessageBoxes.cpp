/*
 * Shows modal message boxes and lets an installed handler stand in for the error box. ShowErrorBox
 * looks up the handler at each call and falls back on the standard box when it is empty.
 */
#include "MessageBoxes.h"

#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace {

MessageBoxHandler& ErrorBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

// Right after a dialog closes, and without a window manager, no window may
// be active yet; the main window is the one to return to then.
QWidget* ActiveOrMainWindow()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (Application && Application->MainForm() && Application->MainForm()->Visible())
        return Application->MainForm()->Window();
    return nullptr;
}

} // namespace

MessageBoxHandler SetErrorBoxHandler(MessageBoxHandler handler)
{
    // The previous handler comes back to the caller, who can install it again afterwards.
    return std::exchange(ErrorBoxHandler(), std::move(handler));
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    if (ErrorBoxHandler()) {
        ErrorBoxHandler()(caption, text);
    } else {
        ShowStandardErrorBox(caption, text);
    }
}

void ShowStandardErrorBox(const std::string& caption, const std::string& text)
{
    // The box runs an event loop in which this window may be destroyed; the QPointer then turns
    // null and the activation below is skipped.
    const QPointer<QWidget> active = ActiveOrMainWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active) active->activateWindow();
}

void ShowStandardNoticeBox(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // The box needs its final size before it is shown, since the centring uses its rectangle. On
    // an available area of 1920x1040 at 0,0 the centre is 959,519; a box of 300x120 has its own
    // centre at 149,59 and moves to 810,460.
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
}
