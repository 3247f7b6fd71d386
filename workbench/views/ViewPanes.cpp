/*
 * Turns a view into the list of panes to show, reading what the held pictures, comparisons and
 * findings have at that moment. Of picks the case and the private methods build single panes, each
 * with either an image or a text in its place. Nothing is remembered between calls, so the panes
 * must be asked for again when a result or trace arrives.
 */
#include "ViewPanes.h"

#include "workbench/figures/StatusTexts.h"

QString ViewPanes::CaptionOf(const ViewRow& row) const
{
    const QString name = QString::fromUtf8(row.name);
    if (!held.loaded) return name;
    const QString file = QString::fromStdString(FileNameOf(held.loaded->path));
    // U+FF1A is the full-width colon: a name that already contains one is parted from the file by
    // a wide space instead of a second colon.
    return name + (name.contains(QChar(0xFF1A)) ? QString::fromUtf8("　") : QString::fromUtf8("：")) + file;
}

// Caption and image are decided separately. Under Any, a result of an earlier load is still shown
// and its caption says so; under CurrentOnly the same result gives the missing text.
ViewerPane ViewPanes::ResultPane(Command command, FromLoad from, Captioned captioned)
{
    const std::optional<KeptResult>& result = held.Result(command);
    const bool isMatrix = command == Command::Matrix;
    ViewerPane pane;
    if (captioned == Captioned::ByCommand) {
        pane.caption = QString::fromUtf8(isMatrix ? MatrixCaption : PixelColorCaption);
    } else {
        const QString name = QString::fromUtf8(RowOf(ViewOf(command)).name);
        const QString file = result ? QString::fromStdString(FileNameOf(result->path)) : QString();
        if (!result || file.isEmpty())
            pane.caption = name;
        else if (held.Current(result))
            pane.caption = name + QString::fromUtf8("：") + file;
        else
            pane.caption = name + QString::fromUtf8("（先前載入的 ") + file + QString::fromUtf8("）");
    }
    if (result && (from == FromLoad::Any || held.Current(result))) {
        pane.image = result->display;
        pane.generation = result->generation;
    } else
        pane.emptyText = MissingResultText(isMatrix);
    return pane;
}

ViewerPane ViewPanes::OriginalPane()
{
    ViewerPane pane;
    pane.caption = CaptionOf(RowOf(View::Original));
    if (held.PictureLoaded()) {
        pane.image = held.loaded->Display();
        pane.generation = held.loaded->generation;
    } else
        pane.emptyText = MissingOriginalText();
    return pane;
}

std::vector<ViewerPane> ViewPanes::Of(View target, double ratio)
{
    const ViewRow& row = RowOf(target);
    // A null display means the comparison cannot be shown. With only the matrix result current,
    // its pane alone is returned; with neither, one pane says that both are missing.
    const auto comparison = [&](std::shared_ptr<const DisplayImage> display) -> std::vector<ViewerPane> {
        if (display) return {ViewerPane{CaptionOf(row), std::move(display), QString(), held.loaded->generation}};
        // What exists of the current load, the missing one named.
        std::vector<ViewerPane> panes;
        for (const Command command : {Command::Matrix, Command::PixelColor})
            if (held.Current(held.Result(command)))
                panes.push_back(ResultPane(command, FromLoad::CurrentOnly, Captioned::ByCommand));
        if (panes.empty()) panes.push_back(ViewerPane{CaptionOf(row), nullptr, MissingBothText()});
        return panes;
    };
    switch (target) {
    case View::Specified:
    case View::Original: return {OriginalPane()};
    case View::Matrix: return {ResultPane(Command::Matrix, FromLoad::Any, Captioned::ByView)};
    case View::PixelColor: return {ResultPane(Command::PixelColor, FromLoad::Any, Captioned::ByView)};
    case View::Difference:
        // BothCurrent is tested first because both results are dereferenced here.
        return comparison(held.BothCurrent() ? comparisons.Difference(*held.matrix, *held.pixelColor) : nullptr);
    case View::ToneMap:
        return comparison(held.BothCurrent() ? comparisons.ToneMap(*held.matrix, *held.pixelColor) : nullptr);
    case View::ToneResponse: {
        // Drawn at the screen's resolution, its words at the window's text size.
        return {ViewerPane{QString::fromUtf8(row.name), comparisons.ToneResponse(ratio), QString(), 0, ratio}};
    }
    case View::Wraps: return {WrapPane()};
    case View::Steps: return {};
    case View::Spectra: return {}; // a page of its own (SpectrumView)
    case View::SideBySide:
        // Current results only, so the three panes never mix pictures of different loads.
        return {OriginalPane(), ResultPane(Command::Matrix, FromLoad::CurrentOnly, Captioned::ByCommand),
                ResultPane(Command::PixelColor, FromLoad::CurrentOnly, Captioned::ByCommand)};
    }
    return {};
}

// The checks go in order of dependence: the picture, then the current pixel-colour result, then
// its trace. The first one lacking decides the text, and the image is built only once all three
// are there.
ViewerPane ViewPanes::WrapPane()
{
    ViewerPane pane;
    pane.caption = CaptionOf(RowOf(View::Wraps));
    if (!held.PictureLoaded()) {
        pane.emptyText = MissingOriginalText();
    } else if (!held.Current(held.pixelColor)) {
        pane.emptyText = MissingResultText(false);
    } else if (!findings.TraceReadyFor(held)) {
        // Building the pane is what asks for the trace, and it asks again at each call until the
        // trace is ready.
        findings.RequestTrace(*held.loaded);
        pane.emptyText = QString::fromUtf8("計算溢位中…");
    } else {
        pane.image = findings.WrapDisplay(*held.pixelColor);
        pane.generation = findings.Trace().generation;
    }
    return pane;
}
