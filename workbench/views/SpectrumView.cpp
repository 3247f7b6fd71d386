/*
 * Shows the spectra page inside a scroll area and keeps its figures up to date from a background
 * worker. Requests go out from Open and Choose; results come back as queued calls on delivery_, so
 * curve_, spectra_ and chosen_ are changed on the main thread and need no lock. Each accepted
 * result ends in Changed, which repaints the page and tells the owner. The nested page holds no
 * figures of its own: it reads the view's members as it draws and turns clicks back into Choose.
 */
#include "SpectrumView.h"

#include "workbench/base/PainterCanvas.h"

#include "compare/SpectrumPage.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"
#include "platform/widgets/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Where the arrows start before any value is chosen.
constexpr int MiddleValue = 128;
constexpr int LargeStep = 16;
// Below this the page's small text would be too small to read.
constexpr double SmallestScale = 0.75;

// The facts hold plain pointers to the curve and the wraps, so both must outlive the returned
// value; Draw uses it up within one call.
SpectrumPageFacts FactsOf(const std::shared_ptr<const FlatPatchSpectra>& spectra, int chosen,
                          const LowFrequencyCurve& curve, int measured, bool keys,
                          const std::optional<FlatPatchWraps>& wraps)
{
    return SpectrumPageFacts{spectra, chosen, &curve, measured, keys, wraps ? &*wraps : nullptr};
}

} // namespace

// The page itself, in the arrangement and at the scale that fit its size,
// centred across.
class SpectrumView::Page final : public QWidget {
public:
    explicit Page(SpectrumView& view)
        : view_(view)
    {
        setAutoFillBackground(false);
    }

    // Shared by the screen and by Picture. It draws in the page's natural units, so any shift or
    // scale must already be set on the painter.
    void Draw(QPainter& painter, bool keys, SpectrumPageArrangement arrangement) const
    {
        PainterCanvas canvas(painter, font());
        DrawSpectrumPage(FactsOf(view_.spectra_, view_.chosen_, view_.curve_, view_.measured_, keys, view_.wraps_),
                         canvas, arrangement);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const SpectrumPageFit fit = Fit();
        // Shift first, then scale: the other way round, the left margin would itself be multiplied
        // by the scale.
        painter.translate(Left(fit), 0);
        painter.scale(fit.scale, fit.scale);
        Draw(painter, true, fit.arrangement);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const SpectrumPageFit fit = Fit();
        // Undoes paintEvent's transform in reverse order. With a left margin of 100 and scale 2, a
        // click at x 300 lands at page x 100.
        const QPointF at = (event->position() - QPointF(Left(fit), 0)) / fit.scale;
        if (const std::optional<int> source = CurveSourceAt({at.x(), at.y()}, fit.arrangement))
            RunGuarded(nullptr, [&] { view_.Choose(*source); });
    }

private:
    // Worked out afresh from the widget's size for both painting and clicks, so a click is read in
    // the arrangement that is drawn.
    SpectrumPageFit Fit() const { return FitSpectrumPage(width(), height()); }
    double Left(const SpectrumPageFit& fit) const
    {
        // In a widget 1000 wide, a page 400 wide at scale 2 takes 800 and leaves a margin of 100;
        // a page wider than the widget starts at 0.
        return std::max(0.0, (width() - SizeOf(fit.arrangement).width * fit.scale) / 2);
    }

    SpectrumView& view_;
};

SpectraCommands MenuCommands()
{
    // The order matters: the first two have the same type, so swapping them would still compile
    // and exchange the two commands' figures.
    return {MatrixHalftone, PixelColorHalftone, ObserveWraps};
}

SpectrumView::SpectrumView(SpectraCommands commands, QWidget* parent)
    : QScrollArea(parent)
    , commands_(commands)
{
    page_ = new Page(*this);
    setWidget(page_);
    setWidgetResizable(false);
    // Gives the page a size at once, before any resize event arrives.
    PlacePage();
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
}

SpectrumView::~SpectrumView() = default;

void SpectrumView::StartWorker()
{
    // Made on first need and then kept, so Open and Choose can both call this freely and building
    // a view starts no work.
    if (!worker_) {
        SpectraWorker::Callbacks callbacks;
        // Each result goes to the main thread's loop.
        callbacks.spectra = [this](std::shared_ptr<const FlatPatchSpectra> spectra) {
            QMetaObject::invokeMethod(
                &delivery_, [this, spectra] { SpectraArrived(spectra); }, Qt::QueuedConnection);
        };
        callbacks.curveStep = [this](int source, const LowFrequencyShares& shares) {
            QMetaObject::invokeMethod(
                &delivery_, [this, source, shares] { CurveStep(source, shares); }, Qt::QueuedConnection);
        };
        // The exception is carried over as a pointer and thrown again inside RunGuarded on the
        // main thread, not on the worker's.
        callbacks.failed = [this](std::exception_ptr failure) {
            QMetaObject::invokeMethod(
                &delivery_, [failure] { RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); }); },
                Qt::QueuedConnection);
        };
        worker_ = std::make_unique<SpectraWorker>(commands_.matrix, commands_.pixelColor, std::move(callbacks));
    }
}

void SpectrumView::Open()
{
    // A few hundredths of a second: 256 patches of 64 x 64.
    if (!wraps_ && commands_.observe) wraps_ = MeasureFlatPatchWraps(commands_.observe);
    StartWorker();
    curveWanted_ = true;
    if (measured_ < SourceValues) {
        // measured_ counts the filled entries, so below SourceValues a gap is certain to be found.
        // After a pause with 0 to 99 measured, the curve goes on from 100.
        const auto missing = std::find_if(curve_.begin(), curve_.end(), [](const auto& shares) { return !shares; });
        worker_->RequestCurve(static_cast<int>(missing - curve_.begin()));
    }
    if (chosen_ >= 0 && (!spectra_ || spectra_->source != chosen_)) worker_->RequestSpectra(chosen_);
    setFocus();
}

void SpectrumView::PauseCurve()
{
    // Also makes Working stop counting the curve; a value already in hand may still arrive, and
    // CurveStep keeps it.
    curveWanted_ = false;
    if (worker_) worker_->PauseCurve();
}

void SpectrumView::Choose(int source)
{
    // Key steps may overshoot: Right at 255 asks for 256, is clamped to 255 and ends at the next
    // line as no change.
    source = std::clamp(source, 0, SourceValues - 1);
    if (source == chosen_) return;
    chosen_ = source;
    StartWorker();
    // Going from 10 to 20 and back before 20 arrives finds the spectra of 10 still held, so
    // nothing is requested; the late 20 is dropped on arrival.
    if (!spectra_ || spectra_->source != chosen_) worker_->RequestSpectra(chosen_);
    Changed();
}

bool SpectrumView::Working() const
{
    // Two separate reasons to be busy: a curve that is wanted and incomplete, or a chosen value
    // whose spectra are not the ones held.
    return worker_ &&
        ((curveWanted_ && measured_ < SourceValues) || (chosen_ >= 0 && (!spectra_ || spectra_->source != chosen_)));
}

void SpectrumView::CurveStep(int source, const LowFrequencyShares& shares)
{
    auto& kept = curve_[static_cast<std::size_t>(source)];
    // Counted only when the entry was empty, so a value delivered twice does not push measured_
    // ahead of the filled entries, which Open's search relies on.
    if (!kept) ++measured_;
    kept = shares;
    // Once every value is measured, the view shows where the two differ most,
    // unless a value was chosen meanwhile.
    if (measured_ == SourceValues && chosen_ < 0) {
        if (const std::optional<int> largest = LargestLowFrequencyDifference(curve_)) {
            Choose(*largest);
            // Choose has already called Changed, so falling through would notify twice.
            return;
        }
    }
    Changed();
}

void SpectrumView::SpectraArrived(std::shared_ptr<const FlatPatchSpectra> spectra)
{
    // Only the value chosen now: one asked for before is stale.
    if (spectra->source != chosen_) return;
    spectra_ = std::move(spectra);
    Changed();
}

void SpectrumView::Changed()
{
    page_->update();
    if (OnChanged) OnChanged();
}

// Drawn at natural size in the tall arrangement and without the keys, whatever the window's size
// or scroll position.
QImage SpectrumView::Picture() const
{
    QImage picture(SpectrumPageWidth, SpectrumPageHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    page_->Draw(painter, false, SpectrumPageArrangement::Tall);
    return picture;
}

void SpectrumView::PlacePage()
{
    // The page fills the view; smaller than it could be read, it keeps the
    // smallest scale and the view scrolls.
    const QSize room = maximumViewportSize();
    const SpectrumPageFit fit = FitSpectrumPage(room.width(), room.height());
    if (fit.scale >= SmallestScale) {
        page_->resize(room);
        return;
    }
    const SpectrumPageSize size = SizeOf(fit.arrangement);
    // Rounded up so the page is not cut short: 1001 units at 0.75 are 750.75, giving 751 pixels.
    page_->resize(static_cast<int>(std::ceil(size.width * SmallestScale)),
                  static_cast<int>(std::ceil(size.height * SmallestScale)));
}

void SpectrumView::resizeEvent(QResizeEvent* event)
{
    // Placed first, so the base class sets its scroll bars for the page's new size.
    PlacePage();
    QScrollArea::resizeEvent(event);
}

void SpectrumView::keyPressEvent(QKeyEvent* event)
{
    // With nothing chosen yet, the first Right goes to 129. Targets may leave the range, as Page
    // Down from 5 gives -11, and Choose clamps them.
    const int from = chosen_ >= 0 ? chosen_ : MiddleValue;
    std::optional<int> to;
    switch (event->key()) {
    case Qt::Key_Right: to = from + 1; break;
    case Qt::Key_Left: to = from - 1; break;
    case Qt::Key_PageUp: to = from + LargeStep; break;
    case Qt::Key_PageDown: to = from - LargeStep; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = SourceValues - 1; break;
    default: break;
    }
    // Other keys, and these with Ctrl or Alt held, keep the scroll area's own handling.
    if (!to || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    RunGuarded(nullptr, [&] { Choose(*to); });
}
