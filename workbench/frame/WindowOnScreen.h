// Keeps the main window, with the frame its window manager puts around it,
// inside the available area of its screen (see WindowPlacement.h): placed
// before it is shown, when no frame is known yet, and once more when the
// frame is first known, which is only after the window manager has framed
// the shown window.
#pragma once

#include "WindowPlacement.h"

#include <QObject>

class TForm;
class QWidget;

class WindowOnScreen final : public QObject {
public:
    // wanted: the form's outer rectangle.
    WindowOnScreen(TForm& form, RectI wanted);

    // The frame around window, as the window system reports it now.
    static FrameMargins FrameOf(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(FrameMargins frame);

    TForm& form_;
    RectI wanted_;
    bool framed_ = false;
};
