/*
 * Starts the Qt application, runs its loop and turns failures in handlers into error boxes.
 * Failures arrive by two routes, the guarded notify for events and RunGuarded for other calls, and
 * both end in HandleException. The constructor creates the Qt object before anything that depends
 * on it, and the destructor takes things down in reverse.
 */
#include "Application.h"

#include "MessageBoxes.h"
#include "Resources.h"
#include "platform/graphics/foundation/FailureText.h"
#include "platform/graphics/foundation/Notices.h"
#include "platform/graphics/foundation/TextRules.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

TApplication* Application = nullptr;

namespace {

constexpr std::string_view MainIconResource = "MAINICON";

// Every event is handled inside a guard, so that a failure in any handler
// reaches the error box and the loop carries on.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            // Qt does not support exceptions passing through its event dispatch, so they end here.
            // Application is still null while the Qt object is being constructed.
            if (Application) Application->HandleException(nullptr);
            return false;
        }
    }
};

// The program's name as it was started, for messages written before the
// window system is up.
std::string programName;

// The window system aborts when it cannot open its display; the user gets a
// clear message and exit code 1 instead.
void ExitOnFatalMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::fprintf(stderr, "%s: cannot open a window: %s\n", programName.c_str(), message.toLocal8Bit().constData());
    // Qt aborts the process once a handler returns from a fatal message; leaving here prevents
    // that, and runs no destructors or exit handlers.
    std::_Exit(1);
}

QIcon MainIcon()
{
    const auto bytes = FindResource(MainIconResource);
    if (bytes.empty()) return {};
    const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "ICO");
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

struct TApplication::Impl {
    Impl(int& argc, char** argv)
    {
        // Set before the handler is installed, which prints it. "/usr/bin/viewer" gives "viewer";
        // argc may be 0, which gives an empty name.
        programName = argc > 0 && argv[0] ? std::filesystem::path(argv[0]).filename().string() : std::string();
        const QtMessageHandler previous = qInstallMessageHandler(ExitOnFatalMessage);
        // QApplication keeps the reference to argc, so the caller's variable and argv must outlive
        // this object. The fatal-message handler is in place only during this construction, where
        // a missing display shows itself.
        application = std::make_unique<GuardedApplication>(argc, argv);
        qInstallMessageHandler(previous);
    }

    std::unique_ptr<GuardedApplication> application;
};

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr)
    , impl_(std::make_unique<Impl>(argc, argv))
{
    Application = this;
    title_ = DefaultTitle(QCoreApplication::applicationFilePath().toStdString());
    // Closing the last window does not end the loop; Terminate does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (const QIcon icon = MainIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);
    SetNoticeHandler([this](const std::string& text) { ShowStandardNoticeBox(title_, text); });
}

TApplication::~TApplication()
{
    // The handler captures this, so it is removed before anything else goes.
    SetNoticeHandler(nullptr);
    // The forms go while the window system is still open.
    DestroyComponents();
    // Cleared after the components, so that their destructors can still reach Application. The
    // comparison leaves the pointer alone if another object has taken it over.
    if (Application == this) Application = nullptr;
}

void TApplication::SetDesktopFileName(const std::string& name)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void TApplication::FormDestroyed(TForm* form)
{
    // Keeps Run from showing a destroyed form; the next form created then becomes the main form.
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Initialize()
{
    if (InitProc) InitProc();
}

void TApplication::Run()
{
    if (!mainForm_) return;
    mainForm_->Show();
    // Qt ignores an exit asked for before exec starts, so a Terminate called while the form was
    // being shown is known only from this flag.
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::ShowException(const Exception& E)
{
    ShowErrorBox(title_, ErrorBoxText(E.Message()));
}

void TApplication::HandleException(TObject*)
{
    // Must be called from within a catch block, since the message is taken from the exception
    // being handled.
    ShowErrorBox(title_, ErrorBoxText(MessageOfCurrentFailure()));
}

void RunGuarded(TObject* sender, const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        // Without an application there is nowhere to show the failure, so the caller gets it.
        if (!Application) throw;
        Application->HandleException(sender);
    }
}
