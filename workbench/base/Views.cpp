/*
 * Holds the table of views and answers questions about a view by looking up its row. The specified
 * view has a row of its own outside the table, so code that walks the menu's views does not meet
 * it, while RowOf still finds it. What the specified view shows depends on the command handed over
 * to it, which the table cannot know; HalftoneShown and ViewStoodFor therefore take that command
 * as an argument. The rows are constants, so the references and spans given out stay valid for the
 * whole run.
 */
#include "Views.h"

#include <algorithm>
#include <array>

namespace {

using enum View;

// The caption and key are null because no menu item is made from this row; code that turns them
// into strings must go through MenuViews, not RowOf. The empty name and status text are what a
// caller gets when no halftone was handed over. With one, ViewStoodFor leads to that halftone's
// row instead, and these texts are not used.
constexpr ViewRow SpecifiedRow{.view = View::Specified,
                               .menuCaption = nullptr,
                               .key = nullptr,
                               .name = "",
                               .fileWord = "original",
                               .halftone = std::nullopt,
                               .placement = Placement::FormArea,
                               .awaits = Awaits::Nothing,
                               .keyBelow = KeyBelow::None,
                               .saved = SavedPicture::Picture,
                               .statusView = "",
                               .figures = Figures::Hint,
                               .namesShownFile = false,
                               .pointerReadout = true,
                               .zooms = true,
                               .showsSpots = false};

// The order here is the order of the menu and of the lines in WindowKeysHelp. Fields of a row have
// to agree with each other: the two rows with a halftone are the two saved as
// SavedPicture::Halftone, and the tone map and the wraps, saved with their key, also name the key
// that stands below them. Wraps and Steps are the rows that wait for the trace. The commands are
// written with Command:: because the plain names Matrix and PixelColor mean the views here.
constexpr std::array Rows{
    ViewRow{.view = Original,
            .menuCaption = "原圖(&O)",
            .key = "Ctrl+1",
            .name = "原圖",
            .fileWord = "original",
            .halftone = std::nullopt,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Picture,
            .statusView = "檢視：原圖",
            .figures = Figures::MeanGrey,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = Matrix,
            .menuCaption = "Matrix 結果(&M)",
            .key = "Ctrl+2",
            .name = "Matrix 結果",
            .fileWord = "matrix",
            .halftone = Command::Matrix,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Halftone,
            .statusView = "檢視：Matrix 結果",
            .figures = Figures::Result,
            .namesShownFile = false,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = PixelColor,
            .menuCaption = "TBitmap 結果(&T)",
            .key = "Ctrl+3",
            .name = "TBitmap 結果",
            .fileWord = "tbitmap",
            .halftone = Command::PixelColor,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Halftone,
            .statusView = "檢視：TBitmap 結果",
            .figures = Figures::Result,
            .namesShownFile = false,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = Difference,
            .menuCaption = "差異：逐點(&D)",
            .key = "Ctrl+4",
            .name = "差異：逐點",
            .fileWord = "difference",
            .halftone = std::nullopt,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::DifferenceMarks,
            .saved = SavedPicture::Picture,
            .statusView = "檢視：逐點差異",
            .figures = Figures::Difference,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = SideBySide,
            .menuCaption = "並排比較(&B)",
            .key = "Ctrl+5",
            .name = "並排比較",
            .fileWord = "side-by-side",
            .halftone = std::nullopt,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Picture,
            .statusView = "檢視：並排",
            .figures = Figures::SideBySide,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = true},
    ViewRow{.view = ToneMap,
            .menuCaption = "差異：色調圖(&G)",
            .key = "Ctrl+6",
            .name = "差異：色調圖",
            .fileWord = "tone-map",
            .halftone = std::nullopt,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::ToneScale,
            .saved = SavedPicture::ToneMapWithKey,
            .statusView = "檢視：色調差異圖",
            .figures = Figures::ToneDifference,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = ToneResponse,
            .menuCaption = "差異：色調響應曲線(&R)",
            .key = "Ctrl+7",
            .name = "差異：色調響應曲線",
            .fileWord = "tone-response",
            .halftone = std::nullopt,
            .placement = Placement::NaturalSize,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Plot,
            .statusView = "檢視：色調響應曲線（每個灰階一塊 64 × 64 平塊）",
            .figures = Figures::None,
            .namesShownFile = false,
            .pointerReadout = false,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = Wraps,
            .menuCaption = "溢位(&F)",
            .key = "Ctrl+8",
            .name = "溢位",
            .fileWord = "wraps",
            .halftone = std::nullopt,
            .placement = Placement::Zoomed,
            .awaits = Awaits::Trace,
            .keyBelow = KeyBelow::WrapMarks,
            .saved = SavedPicture::WrapsWithKey,
            .statusView = "檢視：溢位（TBitmap 分送誤差時紅色位元組越界之處）",
            .figures = Figures::Wraps,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = Steps,
            .menuCaption = "逐步擴散(&P)",
            .key = "Ctrl+9",
            .name = "逐步擴散",
            .fileWord = "steps",
            .halftone = std::nullopt,
            .placement = Placement::Cells,
            .awaits = Awaits::Trace,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::Picture,
            .statusView = "檢視：逐步擴散（兩種擴散一點一點走，左 Matrix、右 TBitmap）",
            .figures = Figures::None,
            .namesShownFile = true,
            .pointerReadout = true,
            .zooms = true,
            .showsSpots = false},
    ViewRow{.view = Spectra,
            .menuCaption = "頻譜(&Q)",
            .key = "Ctrl+F",
            .name = "頻譜",
            .fileWord = "spectra",
            .halftone = std::nullopt,
            .placement = Placement::OwnPage,
            .awaits = Awaits::Nothing,
            .keyBelow = KeyBelow::None,
            .saved = SavedPicture::SpectraPage,
            .statusView = "檢視：頻譜（每個來源值一塊 1024 × 1024 平塊，兩個指令各自半色調）",
            .figures = Figures::None,
            .namesShownFile = false,
            .pointerReadout = false,
            .zooms = false,
            .showsSpots = false},
};

constexpr bool OneViewShowsSpots()
{
    int views = 0;
    // Each flag adds 0 or 1, so the sum is the number of rows that set it.
    for (const ViewRow& row : Rows) views += row.showsSpots;
    return views == 1;
}
static_assert(OneViewShowsSpots(), "到最大差異處 shows its spots in exactly one view");

} // namespace

// The span looks straight into the table, with nothing copied; callers may keep it.
std::span<const ViewRow> MenuViews()
{
    return Rows;
}

// Goes through the rows in order and falls back to SpecifiedRow when none matches. That is how
// View::Specified gets its row, but a new enumerator without a row would get it too, with no
// error, so add the row together with the enumerator.
const ViewRow& RowOf(View view)
{
    const auto row = std::find_if(Rows.begin(), Rows.end(), [view](const ViewRow& r) { return r.view == view; });
    return row != Rows.end() ? *row : SpecifiedRow;
}

View SpotsView()
{
    const auto row = std::find_if(Rows.begin(), Rows.end(), [](const ViewRow& r) { return r.showsSpots; });
    // Used without a check against the end: the assertion on OneViewShowsSpots has already proved
    // at compile time that a row is found, and that it is the only one.
    return row->view;
}

std::optional<Command> HalftoneShown(View view, std::optional<Command> handedOver)
{
    // The command handed over counts for the specified view alone: View::Matrix gives
    // Command::Matrix even after a PixelColor command, and Difference gives none whatever was
    // handed over. For the specified view the answer is empty until there is a command.
    return view == View::Specified ? handedOver : RowOf(view).halftone;
}

View ViewStoodFor(View view, std::optional<Command> handedOver)
{
    // After Command::PixelColor the specified view stands for View::PixelColor, so its file word
    // is "tbitmap" and it is saved as a halftone. With no command it stays itself, and RowOf then
    // gives the file word "original" and a plain picture.
    if (view == View::Specified && handedOver) return ViewOf(*handedOver);
    return view;
}
