/*
 * Gives each widget test a window of its own and a temporary folder, and takes those away
 * afterwards. SetUp makes the folder, installs handlers that record boxes and notices and a runner
 * that answers file dialogs from the queue in answers_, then creates and shows Form1; TearDown
 * undoes this and fails the test if an answer was left over. Folder names carry the process id, so
 * that a global test environment can clear what ended processes left behind.
 */
#include "WindowFixture.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/DialogSeams.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/graphics/foundation/Notices.h"
#include "tests/support/BmpWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

constexpr std::string_view FolderPrefix = "halftone-widgets-";

// The process a test folder belongs to, from its name: prefix, pid, '-'.
std::optional<pid_t> OwnerOf(const std::string& name)
{
    // For example "halftone-widgets-4711-Suite-Name" gives 4711. A name without the prefix,
    // without a second '-', or with something other than digits between them has no owner, and its
    // folder is left alone.
    if (name.rfind(FolderPrefix, 0) != 0) return std::nullopt;
    const std::size_t end = name.find('-', FolderPrefix.size());
    if (end == std::string::npos || end == FolderPrefix.size()) return std::nullopt;
    pid_t pid = 0;
    for (std::size_t i = FolderPrefix.size(); i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return std::nullopt;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool Running(pid_t pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it does,
    // under another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the test folders of this process and of every process that has
// ended: a test that crashed, a run stopped by its time limit, a death
// test's child (it ends with _Exit, past every TearDown). Folders of test
// runs still going, other people's included, stay.
void RemoveLeftFolders()
{
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), failed)) {
        const std::optional<pid_t> owner = OwnerOf(entry.path().filename().string());
        // A folder with this process's own id goes too: before the first test it can only come
        // from an ended process whose id was given out again.
        if (!owner || (*owner != ::getpid() && Running(*owner))) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// Before the first test and after the last one.
class LeftFolders final : public ::testing::Environment {
public:
    void SetUp() override { RemoveLeftFolders(); }
    void TearDown() override { RemoveLeftFolders(); }
};

[[maybe_unused]] ::testing::Environment* const leftFolders = ::testing::AddGlobalTestEnvironment(new LeftFolders);

} // namespace

void WindowFixture::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
        (std::string(FolderPrefix) + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::create_directories(folder_);

    // The handlers capture this and are in place before the form is created, so boxes raised
    // during its creation are recorded as well.
    SetErrorBoxHandler([this](const std::string& caption, const std::string& text) {
        errorBoxes_.push_back({caption, text});
    });
    SetNoticeHandler([this](const std::string& text) { notices_.push_back(text); });
    SetFileDialogRunner([this](QFileDialog& dialog) {
        auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* fileType = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        dialogs_.push_back({nameField ? nameField->text().toStdString() : std::string(),
                            fileType ? fileType->currentText().toStdString() : std::string(),
                            dialog.directory().absolutePath().toStdString()});
        if (answers_.empty()) ADD_FAILURE() << "the dialog opened without an answer";
        // An empty queue is reported above and then treated like a queued nullopt: the dialog is
        // cancelled, so the test goes on instead of hanging.
        const DialogAnswer answer = answers_.empty() ? std::nullopt : answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        // Answered like a person: the name typed over the name field, which
        // has the focus, then Enter; or Esc to cancel.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the dialog did not become active";
        if (answer && nameField) {
            nameField->setFocus();
            nameField->setText(QString::fromStdString(*answer));
            QTest::keyClick(nameField, Qt::Key_Return);
        } else {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        // A dialog that refused the name is closed here, so that the caller gets a result.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog did not close";
            dialog.reject();
        }
        return dialog.result();
    });

    Application->CreateForm(Form1);
    BeforeShow();
    Form1->Show();
    Application->ProcessMessages();
}

void WindowFixture::TearDown()
{
    delete Form1;
    Form1 = nullptr;
    // The handlers point into this fixture, which is destroyed after the test, so they must not
    // outlive it.
    SetFileDialogRunner(nullptr);
    SetErrorBoxHandler(nullptr);
    SetNoticeHandler(nullptr);
    EXPECT_TRUE(answers_.empty()) << "the dialog opened fewer times than expected";
    std::filesystem::remove_all(folder_);
}

void WritePicture(const std::string& path, int width, int height)
{
    // The casts keep the low eight bits, so the ramp wraps: x = 40 gives 280, stored as 24.
    WriteFileBytes(path, MakeBmp24(width, height, [](int x, int y) {
                       return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7),
                                                          static_cast<std::uint8_t>(y * 5),
                                                          static_cast<std::uint8_t>(x + y)};
                   }));
}
