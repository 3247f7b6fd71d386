// The step view's facts as JSON for the page: a step as halftone-cli steps
// --json prints it (the same function writes both), and the state of the
// view's area around the pixel in turn.
#pragma once

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "steps/StepWords.h"

#include <cstddef>
#include <optional>
#include <string>

// text as a JSON string, quotes included.
std::string JsonText(const std::string& text);

// One line of halftone-cli steps --json, its newline included.
std::string StepJsonLine(const DiffusionStep& step);

// {"step":…,"index":…,"pixels":…,"area":{…},"cells":[…],"matrix_received":[…],
//  "pixel_color_received":[…],"cause":{…},"first_divergence":…,"words":{…}}
// with the window's words for it (steps/StepWords.h): "header", "line", and
// each share's whole arithmetic in "matrix_shares" and "pixel_shares"; the
// header says whether the view plays and how fast.
struct StepViewFacts {
    int width = 0, height = 0;
    std::optional<RasterPlace> divergence;
    bool playing = false;
    int stepsPerSecond = 0;
    // The whole picture's differing dots by cause, once known: the header
    // gives them on a line of its own, as the window's does.
    std::optional<CauseCounts> causeCounts;
    std::size_t jumps = 0; // jumps made that Backspace can go back along
    RasterPlace anchor;    // where A goes, and the header names
    AnchorSource anchorSource = AnchorSource::FirstPixel;
};
std::string StepStateJson(const StepState& state, const DivergenceCause& cause, const StepViewFacts& view);

// The table of marks (compare/Marks.h) for the page to draw with:
// {"marks":{"borrow":{"shape":"up","glyph":"▲","color":"rgb(204,51,0)",
//  "halo":null,"color_name":"紅","word":"借位"},…},
//  "step_view":["borrow",…], "wraps":[{"bit":1,"mark":"carry"},…]}
// where "wraps" gives the mark of each bit of a cell's received wraps.
std::string MarksJson();
