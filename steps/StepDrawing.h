// The step view (逐步擴散) drawn on any PlotCanvas: the window's painter, the
// FreeType raster of halftone-cli and of the exported lessons, and the web
// page's canvas. Matrix on the left, TBitmap on the right, each a grid of
// cells around the pixel in turn; its four shares as short arrows between
// the cells (in the gap beside the numbers, never over one), what each
// share changes written in the receiving cell, a wrapped share marked by its
// colour round the cell and its shape in a corner; under the grids the
// share lines with their whole arithmetic, the pixel's own arithmetic, and
// the key line.
//
// Everything is sized from one character height (StepScene::text), so the
// view grows with its page and a presentation is the same drawing with a
// larger one. The layout is a value: the window finds the cell under its
// pointer with the very numbers the drawing used.
#pragma once

#include "StepWords.h"

#include "compare/PlotCanvas.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What one drawing of the step view shows.
struct StepScene {
    // Empty: nothing to step through, and why says why.
    std::optional<StepState> state;
    std::string why;
    RasterPlace anchor;
    std::string header;                // HeaderLine, its two lines parted by '\n'
    std::vector<std::string> keyWords; // the keys' entries, after the marks' own
    double text = 11;                  // the character height of the smallest text, in canvas units
    // A presentation: the same state in fewer, larger words (short captions,
    // one line a share for both commands).
    bool presenting = false;
};

// The scene at state, with the header's facts and the keys' entries, at a
// character height of text units.
StepScene SceneOf(const StepState& state, const StepHeaderFacts& facts, std::vector<std::string> keyWords, double text);

// The smallest text of the view for a page of width x height units, never
// below windowText: the view grows with its page, and a presentation asks
// for a larger one (PresentationText).
double PageText(double width, double height, double windowText);
// The text of a presentation filling a width x height screen: every digit
// twenty device pixels tall or more at 768 lines.
double PresentationText(double width, double height);

struct StepLayout {
    double width = 0, height = 0;
    double text = 0, line = 0, margin = 0;
    StepArea area;
    double cell = 0;
    bool colorsFit = false;           // whether a packed colour fits a cell still to come
    std::array<PlotPoint, 2> grids{}; // top-left corner of each side's cells: 0 Matrix, 1 TBitmap
    // The lines, already broken to the page's width.
    std::vector<std::string> header, captions, shares, words, key;
    double headerTop = 0, captionsTop = 0, sharesTop = 0, wordsTop = 0, keyTop = 0;

    // Where cell p of side is drawn (p inside area).
    PlotPoint CellCorner(int side, RasterPlace p) const;
    // The cell of the area under point, if any.
    std::optional<RasterPlace> CellAt(PlotPoint point) const;
};

// Lays scene out on a width x height page, measuring its words on canvas.
// One layout serves every canvas: the window lays out once, measuring with
// the raster's font, and both its painter and the picture it saves draw
// the same lines in the same cells.
StepLayout LayOutStep(PlotCanvas& canvas, const StepScene& scene, double width, double height);
// The same layout factor times as large (a screen's device pixels).
StepLayout ScaledLayout(StepLayout layout, double factor);
// Draws scene as laid out.
void DrawStep(PlotCanvas& canvas, const StepScene& scene, const StepLayout& layout);

// The colours the drawing fills and writes with, besides the blends of its
// glyphs' and lines' edges: an animation's palette keeps every one exact.
std::vector<Rgb> StepDrawingColors();
// The shades of its glyphs' edges on a raster: few enough that a frame keeps
// to an animated GIF's 256 colours, and so equals its GIF frame exactly.
inline constexpr int StepTextLevels = 16;

// Breaks text into lines no wider than width at a character height of
// pixels: after a space or a punctuation mark where one is near, else between
// characters. Entries are never broken: the lines break only between them,
// an entry too wide for a line standing alone.
std::vector<std::string> BreakText(PlotCanvas& canvas, const std::string& text, double pixels, double width);
std::vector<std::string> BreakEntries(PlotCanvas& canvas, const std::vector<std::string>& entries,
                                      const std::string& gap, double pixels, double width);
