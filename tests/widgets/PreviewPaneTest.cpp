// The open dialog's preview pane: it loads off the window's thread, ends with
// the latest selection, keeps its specified texts, and shows the remembered
// file when the dialog opens again.
#include "platform/widgets/DialogSeams.h"
#include "platform/widgets/OpenPictureDialog.h"
#include "platform/widgets/PicturePreview.h"
#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"

#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

void WriteSmall(const std::string& path, int width, int height)
{
    WriteFileBytes(
        path, MakeBmp24(width, height, [](int x, int y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 50};
        }));
}

// Sets only the size and depth in the recipe, no pixels. At 32 bits, 65535 x 2048 declares 65535 *
// 2048 * 4 = 536,862,720 bytes of pixel data.
void WriteHeaderOnly(const std::string& path, int width, int height)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bitsPerPixel = 32;
    WriteFileBytes(path, WriteBmp(recipe));
}

// Waiting runs the event loop, without which the loaded picture could never be delivered. After 60
// seconds it gives up and returns false, so callers must check the result.
bool WaitUntilShown(const PicturePreviewPane& pane)
{
    return QTest::qWaitFor([&] { return !pane.Loading(); }, 60000);
}

TEST(PreviewPane, LoadsOffTheWindowsThreadAndThenShowsTheSize)
{
    // Declared before the pane and so destroyed after it: the folder outlives the pane that reads
    // from it.
    TempDir dir;
    WriteHeaderOnly(dir / "large.bmp", 65535, 2048);
    PicturePreviewPane pane;
    pane.ShowFile(QString::fromStdString(dir / "large.bmp"));
    // The picture arrives through the event queue, never inside ShowFile.
    EXPECT_TRUE(pane.Loading());
    EXPECT_FALSE(pane.HasPicture());
    EXPECT_EQ(pane.Caption(), QStringLiteral("Picture:"));
    ASSERT_TRUE(WaitUntilShown(pane));
    EXPECT_TRUE(pane.HasPicture());
    EXPECT_EQ(pane.Caption(), QStringLiteral(" (65535x2048)"));
    EXPECT_LT(pane.Image().width(), 65535); // sampled
}

TEST(PreviewPane, EndsWithTheLatestSelection)
{
    TempDir dir;
    WriteHeaderOnly(dir / "large.bmp", 65535, 2048);
    WriteSmall(dir / "small.bmp", 6, 4);
    PicturePreviewPane pane;
    pane.ShowFile(QString::fromStdString(dir / "large.bmp"));
    // Chosen without waiting for the large file, so whichever load finishes first, only this one
    // may be shown.
    pane.ShowFile(QString::fromStdString(dir / "small.bmp"));
    ASSERT_TRUE(WaitUntilShown(pane));
    QTest::qWait(50); // a late delivery of the large file would land now
    EXPECT_EQ(pane.Caption(), QStringLiteral(" (6x4)"));
    EXPECT_EQ(pane.Image().size(), QSize(6, 4));
}

TEST(PreviewPane, WhatCannotBeShownKeepsTheSpecifiedTexts)
{
    TempDir dir;
    // Opening a pipe that has no writer normally blocks, so a loader that simply opened it would
    // hang and the wait below would time out.
    ASSERT_EQ(::mkfifo((dir / "p.bmp").c_str(), 0600), 0);
    // Thirty bytes are enough for the 14-byte file header, but they do not begin with "BM".
    WriteFileBytes(dir / "broken.bmp", std::vector<std::uint8_t>(30, 'x'));
    PicturePreviewPane pane;
    // One pane serves all three names, so it must also recover from each failure to take the next
    // file.
    for (const char* name : {"p.bmp", "broken.bmp", "missing.bmp"}) {
        pane.ShowFile(QString::fromStdString(dir / name));
        ASSERT_TRUE(WaitUntilShown(pane)) << name;
        EXPECT_FALSE(pane.HasPicture()) << name;
        EXPECT_EQ(pane.Caption(), QStringLiteral("Picture:")) << name;
    }
}

TEST(PreviewPane, TheRememberedFileIsShownWhenTheDialogOpens)
{
    TempDir dir;
    WriteSmall(dir / "remembered.bmp", 6, 4);
    TOpenPictureDialog dialog(nullptr);
    dialog.SetFilter("Bitmaps (*.bmp)|*.bmp");
    dialog.SetFileName(dir / "remembered.bmp");
    QString caption;
    // Runs in place of the dialog's own loop and receives the dialog already built. Returning
    // Rejected is what makes Execute return false.
    SetFileDialogRunner([&](QFileDialog& fileDialog) {
        PicturePreviewPane* pane = nullptr; // the class has no meta-object of its own: findChild cannot tell it
        for (QWidget* child : fileDialog.findChildren<QWidget*>())
            if (!pane) pane = dynamic_cast<PicturePreviewPane*>(child);
        // With no pane found, or a load that never ends, caption stays empty and the final
        // comparison fails.
        if (pane && WaitUntilShown(*pane)) caption = pane->Caption();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_FALSE(dialog.Execute());
    // The runner captures a local by reference, so it must be removed before this test returns.
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(caption, QStringLiteral(" (6x4)"));
}

} // namespace
