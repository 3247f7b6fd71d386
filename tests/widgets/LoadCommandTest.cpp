// The load command: the dialog answered as a person would, the picture put
// into the hidden Image2, every failure shown in the error box.
#include "WindowFixture.h"

#include "platform/widgets/Application.h"
#include "tests/support/BmpWriter.h"

#include <QWidget>

#include <fstream>

namespace {

using LoadCommandTest = WindowFixture;

// Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before the dialog names it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(LoadCommandTest, ConfirmedBitmapGoesIntoImage2AndNothingShows)
{
    // The upper-case extension is deliberate: the load must recognise .BMP as well as .bmp.
    WritePicture(PathOf("chart.BMP"), 40, 30);
    Answer(PathOf("chart.BMP"));
    Form1->BMP1->Activate();

    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].typedName, "");
    EXPECT_EQ(dialogs_[0].fileType, "Bitmaps (*.bmp)");
    // The cast gives null both for no graphic and for one of another class, so the ASSERT must
    // come before the size checks.
    const auto* bitmap = dynamic_cast<const TBitmap*>(Form1->Image2->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 40);
    EXPECT_EQ(bitmap->Height(), 30);
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName(), PathOf("chart.BMP"));
    EXPECT_TRUE(errorBoxes_.empty());
    EXPECT_TRUE(notices_.empty());
    // Image2 stays hidden with its bounds; Image1 shows nothing as before.
    EXPECT_FALSE(Form1->Image2->View()->isVisible());
    // The picture is 40 wide, yet Image2 keeps its stored 33: it does not size itself to what it
    // holds.
    EXPECT_EQ(Form1->Image2->Width(), 33);
    EXPECT_EQ(Form1->Image1->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Form1->Image1->Width(), 281);
}

TEST_F(LoadCommandTest, CancelChangesNothing)
{
    WritePicture(PathOf("first.bmp"), 5, 4);
    Answer(PathOf("first.bmp"));
    Form1->BMP1->Activate();
    // Kept only to compare identity: the same pointer afterwards means the graphic object was not
    // replaced.
    const TGraphic* before = Form1->Image2->Picture()->Graphic();

    Answer(std::nullopt);
    Form1->BMP1->Activate();

    EXPECT_EQ(Form1->Image2->Picture()->Graphic(), before);
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName(), PathOf("first.bmp"));
    EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(LoadCommandTest, NextOpeningStartsWithTheLastConfirmedName)
{
    WritePicture(PathOf("first.bmp"), 5, 4);
    Answer(PathOf("first.bmp"));
    // Answers are queued ahead, one for each of the three openings below.
    Answer(std::nullopt);
    Answer(std::nullopt);
    Form1->BMP1->Activate();
    Form1->BMP1->Activate();
    Form1->BMP1->Activate();

    ASSERT_EQ(dialogs_.size(), 3u);
    // Opening 0 is left out because no name had been confirmed before it.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(dialogs_[i].typedName, "first.bmp");
        EXPECT_EQ(dialogs_[i].folder, PathOf("").substr(0, PathOf("").size() - 1));
    }
}

// The name also becomes the test's name, so two rows must still differ once their punctuation is
// turned into underscores.
struct FailedLoad {
    std::string name;     // typed into the dialog, in the test's folder
    std::string contents; // written first unless empty
    std::string message;  // the error box's text; "{}" stands for the full path
};

// WindowFixture already is a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadFailureTest : public WindowFixture, public ::testing::WithParamInterface<FailedLoad> { };

TEST_P(LoadFailureTest, ShowsTheErrorBoxAndKeepsImage2)
{
    const FailedLoad& load = GetParam();
    WritePicture(PathOf("good.bmp"), 6, 7);
    Answer(PathOf("good.bmp"));
    Form1->BMP1->Activate();
    const TGraphic* before = Form1->Image2->Picture()->Graphic();
    ASSERT_NE(before, nullptr);

    // Rows with empty contents leave no file behind. "noextension" still reports its extension,
    // not a failed opening, so the extension is judged first.
    if (!load.contents.empty()) WriteText(PathOf(load.name), load.contents);
    Answer(PathOf(load.name));
    Form1->BMP1->Activate();

    std::string message = load.message;
    if (const auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, PathOf(load.name));
    // Comparing the whole list also proves that exactly one box appeared.
    EXPECT_EQ(errorBoxes_, (std::vector<RecordedBox>{{Application->Title(), message}}));
    EXPECT_EQ(Form1->Image2->Picture()->Graphic(), before);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), 6);
    // The name is remembered even though loading it failed.
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName(), PathOf(load.name));

    // The program carries on: the next command works at once.
    Form1->N1->Activate();
    EXPECT_EQ(Form1->Image1->Picture()->Width(), 6);
    EXPECT_EQ(errorBoxes_.size(), 1u);
}

// A dot in a folder's name gives no extension. The 5 bytes of short.bmp end inside the 14-byte
// file header; text.bmp is long enough for one but does not begin with "BM".
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(FailedLoad{"notes.txt", "some text", "Unknown picture file extension (.txt)"},
                      FailedLoad{"noextension", "", "Unknown picture file extension (.)"},
                      FailedLoad{"folder.d/picture", "", "Unknown picture file extension (.)"},
                      FailedLoad{"missing.bmp", "", "Cannot open file {}."},
                      FailedLoad{"short.bmp", "BM\x01\x02\x03", "Stream read error."},
                      FailedLoad{"text.bmp", "this is a text file, not a picture", "Bitmap image is not valid."}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores here: "folder.d/picture" becomes
        // "folder_d_picture". The cast below matters because isalnum is undefined for negative
        // char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
