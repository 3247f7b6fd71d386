// The workbench's views, one row each: what the 檢視(&V) menu offers, the key
// that opens it, what it shows and how, what Save and Copy take from it and
// in which formats, and what the status bar says. A new view is one row here
// and its drawing (ViewPanes.cpp); the menu, the help, the status bar, Save,
// Copy and the zoom items take the rest from the row.
#pragma once

#include <optional>
#include <span>

// The two halftone commands of the Processing menu.
enum class Command { Matrix, PixelColor };

enum class View {
    Specified,
    Original,
    Matrix,
    PixelColor,
    Difference,
    SideBySide,
    ToneMap,
    ToneResponse,
    Wraps,
    Steps,
    Spectra,
};

// How a view's pictures are placed.
enum class Placement {
    FormArea,    // the form's own picture area, as the halftone commands left it (the specified view)
    Zoomed,      // at the picture area's zoom, scrolled
    NaturalSize, // at its own size whatever the zoom (fitted when the window is smaller)
    Cells,       // no picture area: the step view's cells around the pixel in turn
    OwnPage,     // a page of its own, drawn at the screen's resolution and scrolled, not the picture area
};

// What Save and Copy take from a view, which also says the formats offered.
enum class SavedPicture {
    Halftone,       // the result's bits: 1-bit BMP, 1-bit PNG, PBM
    Picture,        // what is drawn, at natural size: 24-bit BMP, PNG
    ToneMapWithKey, // the tone map with its key below it: 24-bit BMP, PNG
    WrapsWithKey,   // the wrap picture with its key below it: 24-bit BMP, PNG
    SpectraPage,    // the spectra page at natural size: 24-bit BMP, PNG
    Plot,           // the plot as halftone-cli draws it, at natural size: 24-bit BMP, PNG
};

// The key that stands below the picture area, outside what scrolls.
enum class KeyBelow { None, ToneScale, DifferenceMarks, WrapMarks };

// What a view waits for from the work done off the window's thread before
// its picture is there: it is shown again when that arrives.
enum class Awaits { Nothing, Trace };

// The figures the status bar gives for a view.
enum class Figures { Hint, MeanGrey, Result, Difference, ToneDifference, SideBySide, Wraps, None };

struct ViewRow {
    View view;
    const char* menuCaption;         // with its mnemonic; none for the specified view
    const char* key;                 // its shortcut
    const char* name;                // above a single view's picture, before the file's name
    const char* fileWord;            // in the suggested file name: chart-matrix.bmp
    std::optional<Command> halftone; // the halftone it shows alone
    Placement placement;
    Awaits awaits;
    KeyBelow keyBelow; // what stands below the picture area
    SavedPicture saved;
    const char* statusView; // the status bar's name of the view
    Figures figures;
    bool namesShownFile; // the status bar names the file the view was made from
    bool pointerReadout; // its pixels are a picture's (not the plot's)
    bool zooms;          // the zoom items act on it (a page of its own has no zoom)
    bool showsSpots;     // 到最大差異處 shows its spots in this view
};

// The views in the menu's order (the specified view, which is not in the menu, excluded).
std::span<const ViewRow> MenuViews();
const ViewRow& RowOf(View view);
// The view 到最大差異處 shows its spots in.
View SpotsView();

// The halftone that view shows, handedOver being the command whose result
// the specified view shows (if any).
std::optional<Command> HalftoneShown(View view, std::optional<Command> handedOver);
// The row whose texts, Save and Copy stand for view: for the specified view,
// the row of the halftone it shows.
View ViewStoodFor(View view, std::optional<Command> handedOver);

inline View ViewOf(Command command)
{
    return command == Command::Matrix ? View::Matrix : View::PixelColor;
}
