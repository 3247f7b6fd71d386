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

#include <unistd.h>

void WindowFixture::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
        ("halftone-widgets-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::create_directories(folder_);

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
    SetFileDialogRunner(nullptr);
    SetErrorBoxHandler(nullptr);
    SetNoticeHandler(nullptr);
    EXPECT_TRUE(answers_.empty()) << "the dialog opened fewer times than expected";
    std::filesystem::remove_all(folder_);
}

void WritePicture(const std::string& path, int width, int height)
{
    WriteFileBytes(path, MakeBmp24(width, height, [](int x, int y) {
                       return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7),
                                                          static_cast<std::uint8_t>(y * 5),
                                                          static_cast<std::uint8_t>(x + y)};
                   }));
}
