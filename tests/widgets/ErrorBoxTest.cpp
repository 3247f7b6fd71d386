// The error box: a failure escaping a handler shows its message under the
// full-stop rule with the application title as caption, and the program
// carries on.
#include "WindowFixture.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <new>
#include <stdexcept>

namespace {

using ErrorBoxTest = WindowFixture;

// The box a person sees is captioned with the executable's name: this test
// program is widget_tests, so its boxes say "widget_tests".
TEST_F(ErrorBoxTest, RealBoxIsCaptionedWithTheExecutablesName)
{
    ASSERT_EQ(QCoreApplication::applicationFilePath().section('/', -1), "widget_tests");
    const MessageBoxHandler recorder = SetErrorBoxHandler(nullptr);
    QString caption, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Form1->N4->OnClick = [](TObject*) { throw EInvalidGraphic("Bitmap image is not valid"); };
    Form1->N4->Activate();
    SetErrorBoxHandler(recorder);

    EXPECT_EQ(caption.toStdString(), "widget_tests");
    EXPECT_EQ(text.toStdString(), "Bitmap image is not valid.");
}

struct Failure {
    std::string label;
    std::function<void()> raise;
    std::string text;
};

TEST_F(ErrorBoxTest, HandlerFailureShowsOneBoxAndTheNextCommandRuns)
{
    const std::vector<Failure> failures{
        {"no full stop yet", [] { throw EInvalidGraphic("Bitmap image is not valid"); }, "Bitmap image is not valid."},
        {"ends in a full stop", [] { throw EReadError("Done."); }, "Done."},
        {"ends in )", [] { throw EInvalidGraphic("Unknown picture file extension (.txt)"); },
         "Unknown picture file extension (.txt)"},
        {"ends in Chinese", [] { throw Exception("請載入圖檔"); }, "請載入圖檔."},
        {"empty", [] { throw Exception(""); }, ""},
        {"memory exhausted", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"outside the family", [] { throw std::runtime_error("library detail"); }, ""},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.label);
        errorBoxes_.clear();
        Form1->N4->OnClick = [&](TObject*) { failure.raise(); };
        Form1->N4->Activate();
        EXPECT_EQ(errorBoxes_, (std::vector<RecordedBox>{{Application->Title(), failure.text}}));
    }
    // The window takes the next command at once.
    notices_.clear();
    Form1->N1->Activate();
    EXPECT_EQ(notices_, std::vector<std::string>{"請載入圖檔!!"});
}

// A failure in any event handler, not only a menu command, reaches the box.
TEST_F(ErrorBoxTest, FailureInAnyEventReachesTheBox)
{
    QTimer::singleShot(0, [] { throw EOutOfResources("Out of system resources"); });
    Application->ProcessMessages();
    EXPECT_EQ(errorBoxes_, (std::vector<RecordedBox>{{Application->Title(), "Out of system resources."}}));
}

// The standard box itself: stop icon, one OK button, modal to the whole
// application, caption and text as given.
TEST_F(ErrorBoxTest, StandardBoxHasStopIconAndOneOkButton)
{
    QMessageBox* seen = nullptr;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!seen) return;
        title = seen->windowTitle();
        text = seen->text();
        icon = seen->icon();
        buttons = seen->buttons();
        modality = seen->windowModality();
        seen->button(QMessageBox::Ok)->click();
    });
    ShowStandardErrorBox("Halftone", "Stream read error.");

    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(title.toStdString(), "Halftone");
    EXPECT_EQ(text.toStdString(), "Stream read error.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

} // namespace
