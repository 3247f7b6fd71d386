/*
 * Turns the view on screen into a picture for Save or Copy. PictureTaker picks the source by how
 * the view's row is saved and returns a function that makes the picture later, at the size its
 * caller's rule asks for. Whatever has to be drawn by the widgets is drawn before that function is
 * returned, and the rest is captured by value. SaveRequestOf calls the function at once at natural
 * size, except for a halftone, whose bits it passes on. NothingToTake gives the message for a view
 * that has no picture, and should be asked first.
 */
#include "ViewTaking.h"

#include "workbench/pictures/PictureLoading.h"
#include "workbench/views/PictureViewer.h"
#include "workbench/views/SpectrumView.h"
#include "workbench/figures/StatusTexts.h"
#include "workbench/stepview/StepView.h"
#include "workbench/base/WaitCursor.h"

#include "compare/WrapPicture.h"
#include "platform/graphics/foundation/MemoryBudget.h"

#include <algorithm>

namespace {

// The wrap picture with its key, as halftone-cli writes it.
PictureTake WrapsWithKey(std::shared_ptr<const OneBitPicture> bits, std::shared_ptr<const WrapObservation> wraps)
{
    // The shared pointers keep bits and observation alive until the function runs, even if the
    // window has moved on to other results. The memory is asked for before drawing, and the rule
    // is given the size of the finished drawing, key included.
    return [bits = std::move(bits), wraps = std::move(wraps)](const SizeRule& rule) {
        const int width = bits->Width(), height = bits->Height();
        RequireMemory(MemoryNeed().AddBitmap(width, height, 24));
        TBitmap picture;
        DrawWrapPictureWithKey(*bits, *wraps, picture);
        const DisplayImage display(picture);
        return display.ImageAt(rule(QSize(display.Width(), display.Height())));
    };
}

// A picture made already (small: a plot, a page, what a view draws itself).
PictureTake Made(QImage picture)
{
    return [picture = std::move(picture)](const SizeRule& rule) { return ReducedImage(picture, rule(picture.size())); };
}

// Whether the picture area shows the one picture given.
bool ShowsOnly(const PictureViewer& viewer, const std::shared_ptr<const DisplayImage>& image)
{
    // Compares the pointers, not the pixels. The check for an image comes first so that an empty
    // pane does not match a null image.
    return viewer.Panes().size() == 1 && viewer.Panes().front().image && viewer.Panes().front().image == image;
}

} // namespace

PictureTake PictureTaker(const ViewOnScreen& screen)
{
    const HeldPictures& held = screen.held;
    switch (RowOf(screen.StoodFor()).saved) {
    case SavedPicture::Halftone: {
        // The command is dereferenced unchecked, so a view saved as a halftone must have one by
        // now. Without a result the function gives a null image, which PrepareCopy turns into an
        // empty copy. Otherwise it holds its own copy of display and no reference to held.
        const std::optional<KeptResult>& result = held.Result(*HalftoneShown(screen.view, held.shownCommand));
        if (!result) return [](const SizeRule&) { return QImage(); };
        return [display = result->display](const SizeRule& rule) {
            return display->ImageAt(rule(QSize(display->Width(), display->Height())));
        };
    }
    case SavedPicture::ToneMapWithKey:
        // The key is added only while both results are current and one pane shows a picture;
        // otherwise the viewer composes what it has. Both results are copied into the function, so
        // held may change before it runs.
        if (held.BothCurrent() && screen.viewer.Panes().size() == 1 && screen.viewer.Panes().front().image)
            return
                [m = *held.matrix, p = *held.pixelColor](const SizeRule& rule) { return ToneMapWithKey(m, p, rule); };
        return screen.viewer.Composer();
    case SavedPicture::WrapsWithKey:
        // The pane must hold the very picture the findings made, not just any picture, before its
        // keyed version may stand in for it.
        if (screen.findings.TraceReadyFor(held) && held.Current(held.pixelColor) &&
            ShowsOnly(screen.viewer, screen.findings.WrapDisplayMade()))
            return WrapsWithKey(held.pixelColor->bits, screen.findings.Trace().wraps);
        return screen.viewer.Composer();
    case SavedPicture::Plot: {
        // The plot on screen has its measurement: drawing it again is quick.
        WaitCursor wait;
        return Made(screen.comparisons.ToneResponseAsWritten());
    }
    case SavedPicture::Picture:
        // The switch goes by the view stood for, but the placement is asked of the view itself,
        // because Image1's area is drawn from the form's parts.
        if (RowOf(screen.view).placement == Placement::FormArea) return Made(ImageOfSpecifiedView(screen.parts));
        if (RowOf(screen.view).placement == Placement::Cells) return Made(screen.steps.Picture());
        return screen.viewer.Composer();
    case SavedPicture::SpectraPage: return Made(screen.spectrum.Picture());
    }
    return [](const SizeRule&) { return QImage(); };
}

SaveRequest SaveRequestOf(const ViewOnScreen& screen)
{
    const HeldPictures& held = screen.held;
    const View stood = screen.StoodFor();
    SaveRequest request;
    request.loadedPath = held.loaded ? held.loaded->path : std::string();
    request.viewWord = ViewFileWord(stood);
    // A halftone travels as shared bits, with no image made. If its result is missing, both
    // members stay empty.
    if (RowOf(stood).saved == SavedPicture::Halftone) {
        if (const std::optional<KeptResult>& result = held.Result(*HalftoneShown(screen.view, held.shownCommand)))
            request.halftone = result->bits;
    } else {
        WaitCursor wait;
        request.picture = PictureTaker(screen)(NaturalSize);
    }
    return request;
}

std::optional<QString> NothingToTake(const ViewOnScreen& screen)
{
    const HeldPictures& held = screen.held;
    const View view = screen.view;
    const ViewRow& row = RowOf(screen.StoodFor());
    const bool formArea = RowOf(view).placement == Placement::FormArea;
    // Has to come before the halftone branch, which dereferences the command that HalftoneShown
    // finds.
    if (formArea && !held.shownCommand)
        return NothingToTakeText(QString::fromUtf8("畫面上還沒有結果\n請執行 Processing 的一個半色調指令"));
    if (row.saved == SavedPicture::Halftone) {
        const Command command = *HalftoneShown(view, held.shownCommand);
        if (!held.Result(command)) return NothingToTakeText(MissingResultText(command == Command::Matrix));
        return std::nullopt;
    }
    if (formArea) return std::nullopt;
    // The spectra page and the step view draw what they show themselves.
    if (row.saved == SavedPicture::SpectraPage) return std::nullopt;
    if (row.placement == Placement::Cells) {
        if (screen.steps.Trace()) return std::nullopt;
        return NothingToTakeText(held.PictureLoaded() ? QString::fromUtf8("計算兩種擴散的軌跡中…")
                                                      : MissingOriginalText());
    }
    const auto& panes = screen.viewer.Panes();
    // One filled pane is enough. With none filled, the first pane's own empty text gives the
    // reason.
    if (std::any_of(panes.begin(), panes.end(), [](const ViewerPane& pane) { return pane.image != nullptr; }))
        return std::nullopt;
    return NothingToTakeText(panes.empty() ? QString() : panes.front().emptyText);
}
