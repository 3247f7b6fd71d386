// What Save and Copy take from the view on screen: its picture, made when
// asked for (on any thread: what only the main thread can reach is taken at
// once), what Save writes of it, and why there is nothing to take.
#pragma once

#include "workbench/pictures/Findings.h"
#include "workbench/pictures/HeldPictures.h"
#include "workbench/pictures/ComparisonPictures.h"
#include "PictureSaving.h"
#include "workbench/base/Views.h"
#include "workbench/base/WorkbenchParts.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class PictureViewer;
class SpectrumView;
class StepView;

struct ViewOnScreen {
    View view; // as the views table has it (Image1's view is View::Specified)
    const HeldPictures& held;
    const ComparisonPictures& comparisons;
    const Findings& findings;
    const PictureViewer& viewer;
    StepView& steps;
    const SpectrumView& spectrum;
    const WorkbenchParts& parts;

    // The view whose picture is taken: the result Image1 shows stands for its view.
    View StoodFor() const { return ViewStoodFor(view, held.shownCommand); }
};

PictureTake PictureTaker(const ViewOnScreen& screen);
// What Save writes (a halftone at one bit per pixel, else the picture).
SaveRequest SaveRequestOf(const ViewOnScreen& screen);
std::optional<QString> NothingToTake(const ViewOnScreen& screen);
