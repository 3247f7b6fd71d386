// The facts the status bar, the figures panel and the pointer's place are
// written from, gathered from what the workbench holds and has worked out.
// Each names only what belongs to the picture it speaks of.
#pragma once

#include "FigureTexts.h"
#include "workbench/pictures/Findings.h"
#include "workbench/pictures/HeldPictures.h"
#include "PixelReadout.h"
#include "StatusTexts.h"

// The status bar's facts for view (Save's and Copy's note and the spot's
// are the caller's).
StatusFacts StatusFactsOf(HeldPictures& held, const Findings& findings, View view);

// The figures panel's facts of the load whose pictures are on screen (0:
// none); working: whether figures are still being worked out.
PanelFacts PanelFactsOf(HeldPictures& held, const Findings& findings, int screenGeneration, bool working);

// The pointer's facts at place: its load's colour and grey, and the
// decisions of results made from it.
PointerFacts PointerFactsOf(HeldPictures& held, const PlaceOnPicture& place);
