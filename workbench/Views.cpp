/*
 * Holds one constant row for each view, from which the menu, the keys, the captions, the status
 * bar and saving take what differs between views. Code elsewhere asks RowOf for a view's row
 * instead of switching on the view. The specified view has no fixed halftone: what it shows
 * depends on the command that last handed over a result, so the two functions at the end take that
 * command as well.
 */
#include "Views.h"

#include <algorithm>
#include <array>

namespace {

using enum View;

// Kept out of the table below because it has no menu caption and no key: those fields are null,
// and code that walks the table uses them unchecked.
constexpr ViewRow SpecifiedRow{
    View::Specified,       nullptr, nullptr,       "",    "original", std::nullopt, Placement::Zoomed, KeyBelow::None,
    SavedPicture::Picture, "",      Figures::Hint, false, true};

// The order here is the order of the menu and of the help. A row saved as a Halftone must name its
// command, since saving dereferences HalftoneShown for it.
constexpr std::array Rows{
    ViewRow{Original, "原圖(&O)", "Ctrl+1", "原圖", "original", std::nullopt, Placement::Zoomed, KeyBelow::None,
            SavedPicture::Picture, "檢視：原圖", Figures::MeanGrey, true, true},
    ViewRow{Matrix, "Matrix 結果(&M)", "Ctrl+2", "Matrix 結果", "matrix", Command::Matrix, Placement::Zoomed,
            KeyBelow::None, SavedPicture::Halftone, "檢視：Matrix 結果", Figures::Result, false, true},
    ViewRow{PixelColor, "TBitmap 結果(&T)", "Ctrl+3", "TBitmap 結果", "tbitmap", Command::PixelColor, Placement::Zoomed,
            KeyBelow::None, SavedPicture::Halftone, "檢視：TBitmap 結果", Figures::Result, false, true},
    ViewRow{Difference, "差異：逐點(&D)", "Ctrl+4", "差異：逐點", "difference", std::nullopt, Placement::Zoomed,
            KeyBelow::DifferenceMarks, SavedPicture::Picture, "檢視：逐點差異", Figures::Difference, true, true},
    ViewRow{SideBySide, "並排比較(&B)", "Ctrl+5", "並排比較", "side-by-side", std::nullopt, Placement::Zoomed,
            KeyBelow::None, SavedPicture::Picture, "檢視：並排", Figures::SideBySide, true, true},
    ViewRow{ToneMap, "差異：色調圖(&G)", "Ctrl+6", "差異：色調圖", "tone-map", std::nullopt, Placement::Zoomed,
            KeyBelow::ToneScale, SavedPicture::ToneMapWithKey, "檢視：色調差異圖", Figures::ToneDifference, true, true},
    ViewRow{ToneResponse, "差異：色調響應曲線(&R)", "Ctrl+7", "差異：色調響應曲線", "tone-response", std::nullopt,
            Placement::NaturalSize, KeyBelow::None, SavedPicture::Plot,
            "檢視：色調響應曲線（每個灰階一塊 64 × 64 平塊）", Figures::None, false, false},
    ViewRow{Wraps, "溢位(&F)", "Ctrl+8", "溢位", "wraps", std::nullopt, Placement::Zoomed, KeyBelow::WrapMarks,
            SavedPicture::WrapsWithKey, "檢視：溢位（TBitmap 分送誤差時紅色位元組越界之處）", Figures::Wraps, true,
            true},
    ViewRow{Steps, "逐步擴散(&P)", "Ctrl+9", "逐步擴散", "steps", std::nullopt, Placement::Cells, KeyBelow::None,
            SavedPicture::Picture, "檢視：逐步擴散（兩種擴散一點一點走，左 Matrix、右 TBitmap）", Figures::None, true,
            true},
    ViewRow{Spectra, "頻譜(&Q)", "Ctrl+F", "頻譜", "spectra", std::nullopt, Placement::OwnPage, KeyBelow::None,
            SavedPicture::SpectraPage, "檢視：頻譜（每個來源值一塊 1024 × 1024 平塊，兩個指令各自半色調）",
            Figures::None, false, false},
};

} // namespace

std::span<const ViewRow> MenuViews()
{
    return Rows;
}

const ViewRow& RowOf(View view)
{
    const auto row = std::find_if(Rows.begin(), Rows.end(), [view](const ViewRow& r) { return r.view == view; });
    // Found by value, so rows can be reordered freely. A view without a row here gets the
    // specified view's, so the reference is valid for every argument.
    return row != Rows.end() ? *row : SpecifiedRow;
}

std::optional<Command> HalftoneShown(View view, std::optional<Command> handedOver)
{
    return view == View::Specified ? handedOver : RowOf(view).halftone;
}

View ViewStoodFor(View view, std::optional<Command> handedOver)
{
    // With a Matrix result handed over, the specified view counts as the Matrix view, so that menu
    // item is checked and Save treats both alike. Before any command it stands for itself, which
    // has no menu item to check.
    if (view == View::Specified && handedOver) return ViewOf(*handedOver);
    return view;
}
