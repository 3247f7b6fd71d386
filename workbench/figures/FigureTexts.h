// The texts of the figures panel (數據) and of the status bar's tone figures,
// made from plain facts so that each can be checked on its own.
#pragma once

#include "compare/ToneErrors.h"
#include "halftone/DecisionTrace.h"
#include "halftone/Wraps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// A share of 0 .. 1 as a percentage with one decimal and a space: "2.9 %".
QString SpacedPercent(double share);

// "色調誤差 Matrix 0.8 %（>5 %: 0.1 %）TBitmap 2.9 %（>5 %: 11.4 %）"
QString ToneErrorText(const ToneErrors& errors);
// The status bar's short form: "色調誤差 Matrix 0.8 %，TBitmap 2.9 %".
QString ShortToneErrorText(const ToneErrors& errors);

// What each decision saw at one pixel, a line for each part.
QString ReadoutText(const DecisionsAtPixel& seen);
// The packed colour as the readout writes it: 0x01013F.
QString PackedColorText(TColor color);

// What the panel knows of the picture on screen.
struct PanelFacts {
    // On screen are the pictures of a load before the current one (that
    // file's name; the current one's is loadedFile): only what is kept of
    // it is listed.
    std::optional<std::string> earlierFile;
    std::string loadedFile;
    bool loaded = false;                                // a picture to halftone is loaded
    std::optional<double> matrixWhite, pixelColorWhite; // shares of white of the results of that picture
    std::optional<double> originalGrey;                 // the loaded picture's mean grey / 255
    std::optional<ToneErrors> tone;
    std::optional<std::int64_t> placedDifferently; // pixels where the two halftones differ
    std::int64_t pixels = 0;
    const WrapObservation* wraps = nullptr; // where the pixel-colour result of that picture wrapped
    bool working = false;                   // figures still being worked out
};

// "借位 18,890 次（18,548 點），進位 ...，負色 ..."
QString WrapCountsText(const WrapObservation& wraps);

// The panel's figures, a line each; a figure that needs a command not run
// yet names the command.
QStringList PanelFigureLines(const PanelFacts& facts);

// "第 2／20 處 (x, y)：..." for spot index (from 0) of count.
QString SpotText(int index, int count, const ToneSpot& spot);
// Why there is no spot to go to.
QString NoSpotText(bool resultsOfThisPicture);
