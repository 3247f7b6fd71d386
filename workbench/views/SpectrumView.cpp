#include "SpectrumView.h"

#include "workbench/base/PainterCanvas.h"

#include "compare/SpectrumPage.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "platform/widgets/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Where the arrows start before any value is chosen.
constexpr int MiddleValue = 128;
constexpr int LargeStep = 16;

SpectrumPageFacts FactsOf(const std::shared_ptr<const FlatPatchSpectra>& spectra, int chosen,
                          const LowFrequencyCurve& curve, int measured, bool keys)
{
    return SpectrumPageFacts{spectra, chosen, &curve, measured, keys};
}

} // namespace

// The page itself, at its own size in window points.
class SpectrumView::Page final : public QWidget {
public:
    explicit Page(SpectrumView& view)
        : view_(view)
    {
        setFixedSize(SpectrumPageWidth, SpectrumPageHeight);
        setAutoFillBackground(false);
    }

    void Draw(QPainter& painter, bool keys) const
    {
        PainterCanvas canvas(painter, font());
        DrawSpectrumPage(FactsOf(view_.spectra_, view_.chosen_, view_.curve_, view_.measured_, keys), canvas);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Draw(painter, true);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPointF at = event->position();
        if (const std::optional<int> source = CurveSourceAt({at.x(), at.y()}))
            RunGuarded(nullptr, [&] { view_.Choose(*source); });
    }

private:
    SpectrumView& view_;
};

SpectraCommands MenuCommands()
{
    return {MatrixHalftone, PixelColorHalftone};
}

SpectrumView::SpectrumView(SpectraCommands commands, QWidget* parent)
    : QScrollArea(parent)
    , commands_(commands)
{
    page_ = new Page(*this);
    setWidget(page_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
}

SpectrumView::~SpectrumView() = default;

void SpectrumView::StartWorker()
{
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
    StartWorker();
    curveWanted_ = true;
    if (measured_ < SourceValues) {
        const auto missing = std::find_if(curve_.begin(), curve_.end(), [](const auto& shares) { return !shares; });
        worker_->RequestCurve(static_cast<int>(missing - curve_.begin()));
    }
    if (chosen_ >= 0 && (!spectra_ || spectra_->source != chosen_)) worker_->RequestSpectra(chosen_);
    setFocus();
}

void SpectrumView::PauseCurve()
{
    curveWanted_ = false;
    if (worker_) worker_->PauseCurve();
}

void SpectrumView::Choose(int source)
{
    source = std::clamp(source, 0, SourceValues - 1);
    if (source == chosen_) return;
    chosen_ = source;
    StartWorker();
    if (!spectra_ || spectra_->source != chosen_) worker_->RequestSpectra(chosen_);
    Changed();
}

bool SpectrumView::Working() const
{
    return worker_ &&
        ((curveWanted_ && measured_ < SourceValues) || (chosen_ >= 0 && (!spectra_ || spectra_->source != chosen_)));
}

void SpectrumView::CurveStep(int source, const LowFrequencyShares& shares)
{
    auto& kept = curve_[static_cast<std::size_t>(source)];
    if (!kept) ++measured_;
    kept = shares;
    // Once every value is measured, the view shows where the two differ most,
    // unless a value was chosen meanwhile.
    if (measured_ == SourceValues && chosen_ < 0) {
        if (const std::optional<int> largest = LargestLowFrequencyDifference(curve_)) {
            Choose(*largest);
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

QImage SpectrumView::Picture() const
{
    QImage picture(SpectrumPageWidth, SpectrumPageHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    page_->Draw(painter, false);
    return picture;
}

void SpectrumView::keyPressEvent(QKeyEvent* event)
{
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
    if (!to || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    RunGuarded(nullptr, [&] { Choose(*to); });
}
