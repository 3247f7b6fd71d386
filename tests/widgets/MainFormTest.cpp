// The main window as its description builds it: components, window
// properties, menu tree, handler binding and the File menu's mnemonics.
#include "WindowFixture.h"

#include "platform/widgets/Application.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

using MainFormTest = WindowFixture;

TEST_F(MainFormTest, CreatesTheComponentsInTheDescriptionsOrder)
{
    // Name and class are compared as one ordered list, so a missing, extra or swapped component
    // fails the test.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Image1", "TImage"},
        {"Image2", "TImage"},
        {"MainMenu1", "TMainMenu"},
        {"mm_File", "TMenuItem"},
        {"BMP1", "TMenuItem"},
        {"mm_dash2", "TMenuItem"},
        {"X1", "TMenuItem"},
        {"Processing1", "TMenuItem"},
        {"N4", "TMenuItem"},
        {"N1", "TMenuItem"},
        {"OpenPictureDialog1", "TOpenPictureDialog"},
    };
    std::vector<std::pair<std::string, std::string>> actual;
    for (int i = 0; i < Form1->ComponentCount(); ++i)
        actual.emplace_back(Form1->Components(i)->Name(), std::string(Form1->Components(i)->ClassName()));
    EXPECT_EQ(actual, expected);

    // Every declared field holds the component of its name.
    const std::vector<std::pair<TComponent*, std::string>> fields{
        {Form1->MainMenu1, "MainMenu1"},
        {Form1->mm_File, "mm_File"},
        {Form1->BMP1, "BMP1"},
        {Form1->mm_dash2, "mm_dash2"},
        {Form1->X1, "X1"},
        {Form1->Image1, "Image1"},
        {Form1->Processing1, "Processing1"},
        {Form1->N1, "N1"},
        {Form1->OpenPictureDialog1, "OpenPictureDialog1"},
        {Form1->Image2, "Image2"},
        {Form1->N4, "N4"},
    };
    // A field left unbound would be null and is caught first; one bound to the wrong component
    // differs from what the lookup by name finds.
    for (const auto& [component, name] : fields) {
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component, Form1->FindComponent(name)) << name;
    }
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Application->MainForm(), Form1);
}

TEST_F(MainFormTest, WindowHasItsStoredProperties)
{
    EXPECT_EQ(Form1->Caption(), "為什麼?為什麼?為什麼?為什麼?");
    EXPECT_EQ(Form1->Window()->windowTitle().toStdString(), "為什麼?為什麼?為什麼?為什麼?");
    EXPECT_EQ(Form1->Left(), 148);
    EXPECT_EQ(Form1->Top(), 117);
    EXPECT_EQ(Form1->Width(), 863);
    EXPECT_EQ(Form1->Height(), 671);
    // frameGeometry includes the window's frame, so the form's position and size are those of the
    // whole window, not of its client area.
    EXPECT_EQ(Form1->Window()->frameGeometry(), QRect(148, 117, 863, 671));
    EXPECT_EQ(Form1->Color(), clBtnFace);
    // clBtnFace names a system colour and must be resolved to a real one first. The result holds
    // red in its lowest byte: 0x00C8D0D4 would give red 0xD4, green 0xD0 and blue 0xC8.
    const auto face = static_cast<std::uint32_t>(ColorToRGB(clBtnFace));
    EXPECT_EQ(Form1->Window()->palette().color(QPalette::Window),
              QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
    EXPECT_EQ(Form1->Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(Form1->Font()->Color(), clWindowText);
    EXPECT_EQ(Form1->Font()->Height(), -11);
    EXPECT_EQ(Form1->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form1->Font()->Style(), 0);
    // A negative font height gives the character height in pixels, so -11 becomes a pixel size of
    // 11. At 96 pixels per inch that is 8 points: 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(Form1->Window()->font().pixelSize(), 11);
    EXPECT_EQ(Form1->Menu(), Form1->MainMenu1);
    EXPECT_FALSE(Form1->OldCreateOrder());
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
    EXPECT_EQ(Form1->TextHeight(), 13);
}

TEST_F(MainFormTest, ImageViewsAndDialogHaveTheirStoredProperties)
{
    struct Expected {
        TImage* image;
        int left, top, width, height;
        bool autoSize, visible;
    };
    // Image1 sizes itself to its picture, but with none loaded it must keep its stored 281 x 297.
    for (const Expected& e : {Expected{Form1->Image1, 8, 8, 281, 297, true, true},
                              Expected{Form1->Image2, 416, 16, 33, 25, false, false}}) {
        SCOPED_TRACE(e.image->Name());
        EXPECT_EQ(e.image->Left(), e.left);
        EXPECT_EQ(e.image->Top(), e.top);
        EXPECT_EQ(e.image->Width(), e.width);
        EXPECT_EQ(e.image->Height(), e.height);
        EXPECT_EQ(e.image->AutoSize(), e.autoSize);
        EXPECT_EQ(e.image->Visible(), e.visible);
        // Qt reports a widget as visible only when its ancestors are shown too, so this also needs
        // the form's window to be on screen.
        EXPECT_EQ(e.image->View()->isVisible(), e.visible);
        EXPECT_EQ(e.image->Parent(), Form1);
        EXPECT_EQ(e.image->Picture()->Graphic(), nullptr);
    }
    EXPECT_EQ(Form1->OpenPictureDialog1->Filter(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName(), "");
}

TEST_F(MainFormTest, MenuTreeHasItsCaptionsAndHandlers)
{
    struct Expected {
        TMenuItem* item;
        TMenuItem* parent;
        std::string caption;
        bool clickHandler;
    };
    // The root item that holds the top-level menus; it is the parent expected for File and
    // Processing.
    TMenuItem* bar = Form1->MainMenu1->Items();
    const std::vector<Expected> tree{
        {Form1->mm_File, bar, "檔案(&F)", false},
        {Form1->BMP1, Form1->mm_File, "載入BMP檔", true},
        {Form1->mm_dash2, Form1->mm_File, "-", false},
        {Form1->X1, Form1->mm_File, "離開(&X)", true},
        {Form1->Processing1, bar, "Processing", false},
        {Form1->N4, Form1->Processing1, "半色調 TBitmap(處理錯誤)", true},
        {Form1->N1, Form1->Processing1, "半色調 Matrix in_out(處理正確)", true},
    };
    for (const Expected& e : tree) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.item->Parent(), e.parent);
        EXPECT_EQ(e.item->Caption(), e.caption);
        // Only whether a handler is set is checked here; ItemsRunTheirBoundHandlers shows that it
        // is the right one.
        EXPECT_EQ(static_cast<bool>(e.item->OnClick), e.clickHandler);
        EXPECT_TRUE(e.item->Action()->isEnabled());
        EXPECT_TRUE(e.item->Action()->isVisible());
        EXPECT_TRUE(e.item->Action()->shortcut().isEmpty());
        EXPECT_FALSE(e.item->Action()->isCheckable());
    }
    // The table cannot notice items it does not list. The counts close that gap: 2 + 3 + 2 makes
    // its seven rows.
    EXPECT_EQ(bar->Count(), 2);
    EXPECT_EQ(Form1->mm_File->Count(), 3);
    EXPECT_EQ(Form1->Processing1->Count(), 2);
    EXPECT_EQ(Form1->Processing1->Items(0), Form1->N4); // N4 stands above N1
    EXPECT_TRUE(Form1->mm_dash2->IsLine());
    EXPECT_TRUE(Form1->mm_dash2->Action()->isSeparator());

    // The menu bar shows the two menus, with the mnemonic marked.
    auto* window = static_cast<QMainWindow*>(Form1->Window());
    const QList<QAction*> entries = window->menuBar()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text().toStdString(), "檔案(&F)");
    EXPECT_EQ(entries[1]->text().toStdString(), "Processing");
    // Qt derives the shortcut from the "&F" in the text, so this fails if the ampersand is lost or
    // doubled on its way to the menu bar.
    EXPECT_EQ(QKeySequence::mnemonic(entries[0]->text()), QKeySequence(Qt::ALT | Qt::Key_F));
}

// Each handler is bound by its name: choosing the item does its command.
TEST_F(MainFormTest, ItemsRunTheirBoundHandlers)
{
    // Cancelling is enough to prove that the handler opens the dialog, and it leaves Image2 empty
    // for the notices checked next.
    Answer(std::nullopt);
    Form1->BMP1->Activate();
    EXPECT_EQ(dialogs_.size(), 1u);

    // Without a picture both halftone commands answer with the notice.
    Form1->N4->Activate();
    Form1->N1->Activate();
    EXPECT_EQ(notices_, (std::vector<std::string>{"請載入圖檔!!", "請載入圖檔!!"}));
    EXPECT_TRUE(errorBoxes_.empty());

    // With one loaded, each hands a result of its size to Image1.
    WritePicture(PathOf("p.bmp"), 30, 20);
    Answer(PathOf("p.bmp"));
    Form1->BMP1->Activate();
    for (TMenuItem* item : {Form1->N4, Form1->N1}) {
        // Image1 is emptied before each command; otherwise the second could pass on the result the
        // first left there.
        Form1->Image1->Picture()->Assign(nullptr);
        item->Activate();
        EXPECT_EQ(Form1->Image1->Picture()->Width(), 30) << item->Name();
        EXPECT_EQ(Form1->Image1->Picture()->Height(), 20) << item->Name();
    }
}

// The terminate flag cannot be lowered again, so each ending runs in a
// process of its own, which reports the flag as its exit code.
constexpr int Terminated = 3;
// Also the code for a child whose preconditions failed, so such a run can never pass as a proper
// ending. Both codes differ from 0, the code of an ordinary successful exit.
constexpr int StillRunning = 4;

// Must be called in the child after the action: the parent's flag is a separate copy and stays
// unchanged.
int TerminateFlag()
{
    return Application->Terminated() ? Terminated : StillRunning;
}

TEST_F(MainFormTest, ExitEndsTheLoop)
{
    // The flag is checked before the action, since one already raised would let the test pass
    // without Exit doing anything. _Exit leaves at once, without running destructors or exit
    // handlers, and the empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            if (Application->Terminated()) std::_Exit(StillRunning);
            Form1->X1->Activate();
            std::_Exit(TerminateFlag());
        },
        ::testing::ExitedWithCode(Terminated), "");
}

TEST_F(MainFormTest, ClosingTheWindowEndsTheLoop)
{
    // Takes the window's own close path rather than the menu item, and must raise the same flag.
    EXPECT_EXIT(
        {
            if (Application->Terminated()) std::_Exit(StillRunning);
            Form1->Window()->close(); // the close box, Alt+F4 and the task bar come here
            std::_Exit(TerminateFlag());
        },
        ::testing::ExitedWithCode(Terminated), "");
}

// Runs in the child process: true when File opened with its first item
// active and X was pressed in it.
bool PressAltFThenX()
{
    // Qt matches mnemonics only in the active window, so the key press has to wait until
    // activation has really happened.
    QWidget* window = Form1->Window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return false;
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    QMenu* popup = nullptr;
    // The lambda stores the popup as it tests it, so popup is set once the wait succeeds. Waiting
    // keeps events running, which the menu may need to open.
    if (!QTest::qWaitFor([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        return false;
    // The popup must be File's own, and its first item must be active: X then has to move away
    // from the load command rather than find nothing selected.
    if (popup->menuAction() != Form1->mm_File->Action() || popup->activeAction() != Form1->BMP1->Action()) return false;
    // Sent to the popup without Alt, because an open menu takes the bare letter of an item's
    // mnemonic, here the "&X" of Exit.
    QTest::keyClick(popup, Qt::Key_X);
    return true;
}

// Alt+F opens File, whose first item is active; X then chooses Exit.
TEST_F(MainFormTest, AltFOpensFileAndXChoosesExit)
{
    // dialogs_ is examined inside the child, as its recordings never reach the parent. An empty
    // list shows that X did not trigger the active load item. A failed key sequence exits with
    // StillRunning, whatever the flag says.
    EXPECT_EXIT(
        {
            if (Application->Terminated()) std::_Exit(StillRunning);
            const bool pressed = PressAltFThenX();
            std::_Exit(pressed && dialogs_.empty() ? TerminateFlag() : StillRunning);
        },
        ::testing::ExitedWithCode(Terminated), "");
}

} // namespace
