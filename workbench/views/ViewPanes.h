// Each view's drawing in the picture area: the panes it shows, each
// captioned with the view's name and file or with the command's caption, and
// in place of a picture not there yet, what is missing and how to make it.
#pragma once

#include "workbench/pictures/Findings.h"
#include "workbench/pictures/HeldPictures.h"
#include "workbench/pictures/ComparisonPictures.h"
#include "PictureViewer.h"
#include "workbench/base/Views.h"

#include <QString>

#include <vector>

class ViewPanes {
public:
    ViewPanes(HeldPictures& held, ComparisonPictures& comparisons, Findings& findings)
        : held(held)
        , comparisons(comparisons)
        , findings(findings)
    {
    }

    // The panes of view on a screen of device pixel ratio (at which the plot
    // is drawn). The wrap view asks for the trace it waits for.
    std::vector<ViewerPane> Of(View view, double ratio);

private:
    // A result's pane: of any load or of the current one only; captioned with
    // the view's name and file, or with the command's caption.
    enum class FromLoad { Any, CurrentOnly };
    enum class Captioned { ByView, ByCommand };
    ViewerPane ResultPane(Command command, FromLoad from, Captioned captioned);
    ViewerPane OriginalPane();
    ViewerPane WrapPane();
    QString CaptionOf(const ViewRow& row) const;

    HeldPictures& held;
    ComparisonPictures& comparisons;
    Findings& findings;
};
