// The status bar's texts from their facts: what is loaded, what the view
// shows and what the comparison still needs.
#include "workbench/figures/FigureTexts.h"
#include "workbench/figures/StatusTexts.h"

#include <gtest/gtest.h>

namespace {

// Fills plain fact structures by hand, turns them into texts and compares the wording exactly,
// down to full-width spaces and the true minus sign. Most tests go through MakeStatusTexts, which
// gives a file, a view and a figures text for one view; the others call the formatters for tone
// errors, spots, readouts and the pointer directly. No window is needed. Within a test the facts
// often build up from one check to the next, so the order of the assignments matters.
struct FileCase {
    std::optional<LoadedFacts> loaded;
    const char* text;
};

TEST(StatusTextsTest, FileTextSaysWhatIsLoaded)
{
    // The numbers in LoadedFacts are width, height, bits per pixel and rows without pixel data.
    // Missing rows are reported between size and depth, and a size of 0 x 0 replaces all figures
    // with the remark that there is no bitmap to halftone.
    for (const FileCase& c :
         {FileCase{std::nullopt, "尚未載入圖檔"},
          FileCase{LoadedFacts{"a.bmp", 640, 480, 8, 0}, "a.bmp　640 × 480，8 位元"},
          FileCase{LoadedFacts{"cut.bmp", 64, 48, 24, 5}, "cut.bmp　64 × 48（檔案不完整：5 列缺少像素資料），24 位元"},
          FileCase{LoadedFacts{"icon.ico", 0, 0, 0, 0}, "icon.ico（沒有可半色調的點陣圖）"}}) {
        StatusFacts facts;
        facts.loaded = c.loaded;
        EXPECT_EQ(MakeStatusTexts(facts, View::Original).file.Text().toStdString(), c.text);
    }
}

// While the specified view shows, the bar lists what each key opens: every
// view's key, then the window's keys that have a word in the hint; with a
// picture loaded and no result yet, first what to do next.
TEST(StatusTextsTest, TheSpecifiedViewListsTheKeys)
{
    StatusFacts facts;
    facts.loaded = LoadedFacts{"a.bmp", 10, 10, 24, 0};
    // The text is spelled out in full, so a new view, a new key or a changed command name has to
    // be entered here too.
    EXPECT_EQ(
        MakeStatusTexts(facts, View::Specified).figures.Text().toStdString(),
        "下一步：Ctrl+1 看原圖，或執行 Processing → 半色調 Matrix in_out(處理正確) 或 半色調 TBitmap(處理錯誤)｜"
        "Ctrl+1 原圖　Ctrl+2 Matrix 結果　Ctrl+3 TBitmap 結果　Ctrl+4 差異：逐點　Ctrl+5 並排比較　Ctrl+6 "
        "差異：色調圖　Ctrl+7 差異：色調響應曲線　Ctrl+8 溢位　Ctrl+9 逐步擴散　Ctrl+F 頻譜　Ctrl+G 到最大差異處　"
        "Ctrl+I 數據");
}

TEST(StatusTextsTest, ToneErrorIsANumber)
{
    StatusFacts facts;
    facts.loaded = LoadedFacts{"a.bmp", 10, 10, 24, 0};
    // The error is the share of white dots less the mean grey: 0.493 - 0.5 gives −0.7%, and 0.52 -
    // 0.5 below gives +2.0%. The last field tells whether the result belongs to the picture now
    // loaded; false adds the remark naming the older file.
    facts.matrix = ResultFacts{"a.bmp", 0.493, 0.5, true};
    EXPECT_EQ(MakeStatusTexts(facts, View::Matrix).figures.Text().toStdString(),
              "白點 49.3%，原圖平均灰階 50.0%（−0.7%）");
    facts.pixelColor = ResultFacts{"old.bmp", 0.52, 0.5, false};
    EXPECT_EQ(MakeStatusTexts(facts, View::PixelColor).figures.Text().toStdString(),
              "白點 52.0%，原圖平均灰階 50.0%（+2.0%）；這是先前載入的 old.bmp 的結果");
    EXPECT_EQ(MakeStatusTexts(facts, View::PixelColor).view.Text().toStdString(), "檢視：TBitmap 結果（old.bmp）");
}

TEST(StatusTextsTest, ComparisonNamesWhatItStillNeeds)
{
    // The same facts grow through four stages: no picture, no result, one result, both. Each stage
    // asks only for what is still missing, and the last gives the count, where 1234 of 10000 is
    // 12.34% and shows as 12.3%.
    StatusFacts facts;
    EXPECT_EQ(MakeStatusTexts(facts, View::Difference).figures.Text().toStdString(),
              "請先載入圖檔（檔案 → 載入BMP檔）");
    facts.loaded = LoadedFacts{"a.bmp", 10, 10, 24, 0};
    EXPECT_EQ(MakeStatusTexts(facts, View::SideBySide).figures.Text().toStdString(),
              "比較需要兩個半色調：請執行 Processing → 半色調 Matrix in_out(處理正確) 與 半色調 TBitmap(處理錯誤)");
    facts.matrix = ResultFacts{"a.bmp", 0.5, 0.5, true};
    EXPECT_EQ(MakeStatusTexts(facts, View::ToneMap).figures.Text().toStdString(),
              "比較還缺一個結果：請執行 Processing → 半色調 TBitmap(處理錯誤)");
    facts.pixelColor = ResultFacts{"a.bmp", 0.5, 0.5, true};
    facts.differing = 1234;
    facts.pixels = 10000;
    EXPECT_EQ(MakeStatusTexts(facts, View::ToneMap).figures.Text().toStdString(), "位置不同的點 1,234（12.3%）");
}

TEST(StatusTextsTest, ViewsNameTheFileTheyShowAndSayWhenALaterLoadCame)
{
    StatusFacts facts;
    facts.loaded = LoadedFacts{"new.bmp", 10, 10, 24, 0};
    facts.meanGrey = 0.25;
    facts.shownFile = "new.bmp";
    EXPECT_EQ(MakeStatusTexts(facts, View::Original).view.Text().toStdString(), "檢視：原圖（new.bmp）");
    EXPECT_EQ(MakeStatusTexts(facts, View::Original).figures.Text().toStdString(), "平均灰階 25.0%");
    facts.shownFile = "old.bmp";
    // This flag replaces the figures with the notice. Neither command has a result here, yet the
    // notice appears instead of the request to run them.
    facts.shownFromEarlierLoad = true;
    EXPECT_EQ(MakeStatusTexts(facts, View::SideBySide).view.Text().toStdString(), "檢視：並排（old.bmp）");
    EXPECT_EQ(MakeStatusTexts(facts, View::SideBySide).figures.Text().toStdString(),
              "畫面仍是先前載入的 old.bmp；再選一次這個檢視即顯示新載入的圖");
}

TEST(StatusTextsTest, TheSpecifiedViewNamesEveryViewsKey)
{
    const std::string hint = MakeStatusTexts(StatusFacts{}, View::Specified).figures.Text().toStdString();
    // Walks the menu's own table, so a view added there must also turn up in the hint, its key and
    // name one space apart. Empty facts suffice, as the key list does not depend on a picture.
    for (const ViewRow& row : MenuViews()) {
        EXPECT_NE(hint.find(std::string(row.key) + " " + row.name), std::string::npos) << hint;
    }
}

// After a load the specified window shows nothing of the picture: the hint
// first says what to do next, until a command has run on it.
TEST(StatusTextsTest, AfterALoadTheHintSaysWhatToDoNext)
{
    StatusFacts facts;
    facts.loaded = LoadedFacts{"a.bmp", 10, 10, 24, 0};
    const std::string next = "下一步：Ctrl+1 看原圖，或執行 Processing → 半色調 Matrix in_out(處理正確) 或 "
                             "半色調 TBitmap(處理錯誤)｜Ctrl+1 原圖　Ctrl+2 ";
    // rfind with position 0 can match only at the very start, so a result of 0 means the hint
    // begins with this text.
    EXPECT_EQ(MakeStatusTexts(facts, View::Specified).figures.Text().toStdString().rfind(next, 0), 0u)
        << MakeStatusTexts(facts, View::Specified).figures.Text().toStdString();
    facts.pixelColor = ResultFacts{"a.bmp", 0.5, 0.5, true};
    EXPECT_EQ(MakeStatusTexts(facts, View::Specified).figures.Text().toStdString().rfind("Ctrl+1 原圖　Ctrl+2 ", 0),
              0u);
    // The result has to go first; otherwise it alone would explain why the next step is absent,
    // and not the file without a bitmap.
    facts.pixelColor.reset();
    facts.loaded = LoadedFacts{"icon.ico", 0, 0, 0, 0};
    EXPECT_EQ(MakeStatusTexts(facts, View::Specified).figures.Text().toStdString().rfind("Ctrl+1 原圖", 0), 0u);
}

// Each view's own figures lead, the tone errors of the two results follow;
// where Ctrl+G went comes before them all. The bar between two parts goes
// with the later one.
TEST(StatusTextsTest, EachViewsOwnFiguresLeadAndTheSpotBeforeThem)
{
    ToneErrors errors;
    // Each pair holds the error and the share lying above 5 %, both as fractions: 0.029 and 0.114
    // read 2.9 % and 11.4 %. The short form used for the bar leaves out the second figure.
    errors.matrix = {0.008, 0.001};
    errors.pixelColor = {0.029, 0.114};
    EXPECT_EQ(ToneErrorText(errors).toStdString(), "色調誤差 Matrix 0.8 %（>5 %: 0.1 %）TBitmap 2.9 %（>5 %: 11.4 %）");
    StatusFacts facts;
    facts.loaded = LoadedFacts{"a.bmp", 100, 100, 24, 0};
    facts.matrix = ResultFacts{"a.bmp", 0.5, 0.5, true};
    facts.pixelColor = ResultFacts{"a.bmp", 0.5, 0.5, true};
    facts.differing = 10;
    facts.pixels = 10000;
    facts.toneErrors = ShortToneErrorText(errors);
    facts.wraps = QString::fromUtf8("借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）");
    EXPECT_EQ(MakeStatusTexts(facts, View::SideBySide).figures.parts.front().toStdString(), "位置不同的點 10（0.1%）");
    EXPECT_EQ(MakeStatusTexts(facts, View::SideBySide).figures.parts.back().toStdString(),
              "｜色調誤差 Matrix 0.8 %，TBitmap 2.9 %");
    EXPECT_EQ(MakeStatusTexts(facts, View::Difference).figures.Text().toStdString(),
              "位置不同的點 10（0.1%）｜色調誤差 Matrix 0.8 %，TBitmap 2.9 %");
    // The same two parts as for the difference view, in reverse order; the bar now stands before
    // the count because the count comes second.
    EXPECT_EQ(MakeStatusTexts(facts, View::ToneMap).figures.Text().toStdString(),
              "色調誤差 Matrix 0.8 %，TBitmap 2.9 %｜位置不同的點 10（0.1%）");
    // Comparing the whole list also shows that this view leaves out the count of differing dots,
    // although the facts hold it.
    EXPECT_EQ(MakeStatusTexts(facts, View::Wraps).figures.parts,
              (QStringList{QString::fromUtf8("借位 12 次（12 點），進位 3 次（3 點），負色 0 次（0 點）"),
                           QString::fromUtf8("｜色調誤差 Matrix 0.8 %，TBitmap 2.9 %")}));
    // The index counts from 0 and the text from 1, so 1 of 20 reads 2／20; -0.617 becomes −61.7 %.
    facts.spot = SpotText(1, 20, ToneSpot{23, 283, -0.617});
    const QStringList parts = MakeStatusTexts(facts, View::SideBySide).figures.parts;
    EXPECT_EQ(parts.front().toStdString(), "第 2／20 處 (23, 283)：局部色調 TBitmap − Matrix −61.7 %");
    // The count had no bar while it led the list; behind the spot it gains one.
    EXPECT_EQ(parts[1].toStdString(), "｜位置不同的點 10（0.1%）");
}

// The readout of a pixel whose red byte borrowed, and the packed colour's hex.
TEST(StatusTextsTest, ReadoutGivesWhatEachDecisionRead)
{
    // Six upper-case hex digits, padded with zeros on the left.
    EXPECT_EQ(PackedColorText(0x01013F).toStdString(), "0x01013F");
    EXPECT_EQ(PackedColorText(0).toStdString(), "0x000000");
    DecisionsAtPixel seen;
    seen.x = 3;
    seen.y = 4;
    seen.red = seen.green = seen.blue = 11;
    seen.grey = 10;
    seen.matrix = {-45, false, -45};
    // Red is the lowest byte of the packed colour: 0xD2 is 210. Taken as white it passes on 210 -
    // 255 = -45, the same error the matrix command passes on from -45 taken as black, so the two
    // agree in error while their decisions are opposite.
    seen.pixelColor.color = 0x0A09D2;
    seen.pixelColor.red = 210;
    seen.pixelColor.white = true;
    seen.pixelColor.error = -45;
    // One share received, of one kind: the last line's total and its three counts come from this
    // call.
    seen.pixelColor.received.Add(WrapKind::Borrowed);
    EXPECT_EQ(ReadoutText(seen).toStdString(),
              "(3, 4)　RGB 11, 11, 11　灰階 10\n"
              "Matrix：讀到 -45 → 黑，傳出誤差 -45\n"
              "TBitmap：讀到 0x0A09D2（紅色位元組 210）→ 白，傳出誤差 -45\n"
              "　此點收到 1 份誤差：▲ 借位 1，▼ 進位 0，■ 負色 0");
}

TEST(StatusTextsTest, PointerTextGivesWhatIsKnownThere)
{
    PointerFacts facts;
    facts.x = 3;
    facts.y = 4;
    EXPECT_EQ(PointerText(facts).Text().toStdString(), "(3, 4)");
    facts.color = std::array<int, 3>{255, 0, 10};
    facts.grey = 77;
    facts.matrixWhite = true;
    // A decision of false is still known and prints as black; the first check, with nothing set,
    // prints the position alone.
    facts.pixelColorWhite = false;
    // The decisions first: where the bar is narrow, the colour gives way.
    EXPECT_EQ(PointerText(facts).Text().toStdString(), "(3, 4)  Matrix 白  TBitmap 黑  RGB 255,0,10  灰階 77");
    // Position, two decisions, colour and grey are separate parts, so that one can be dropped
    // without cutting another.
    EXPECT_EQ(PointerText(facts).parts.size(), 5);
}

} // namespace
