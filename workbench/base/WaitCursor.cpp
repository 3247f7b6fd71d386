/*
 * Works on Qt's stack of override cursors: each WaitCursor pushes one and pops it when destroyed.
 * An event filter on the application, installed at first use, pushes an arrow for a dialog shown
 * meanwhile and pops it when that dialog hides.
 */
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QSet>

namespace {

// Gives each dialog shown under the wait cursor the arrow until it closes.
class DialogsShowTheArrow final : public QObject {
public:
    static void Install()
    {
        static DialogsShowTheArrow* filter = nullptr;
        if (!filter) {
            filter = new DialogsShowTheArrow(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        // The set pairs each push with one pop: a repeated Show adds no second arrow, and a Hide
        // pops only for a dialog that was given one.
        if (event->type() == QEvent::Show && QApplication::overrideCursor() && !arrowed_.contains(dialog)) {
            arrowed_.insert(dialog);
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        } else if (event->type() == QEvent::Hide && arrowed_.remove(dialog)) {
            QApplication::restoreOverrideCursor();
        }
        return false;
    }

private:
    QSet<QObject*> arrowed_;
};

} // namespace

WaitCursor::WaitCursor()
{
    DialogsShowTheArrow::Install();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}
