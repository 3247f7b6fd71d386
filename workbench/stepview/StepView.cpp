/*
 * Moves a cursor over a recorded trace in answer to keys, the play timer and outside calls. After
 * a move, Refresh derives the state and its cause at the new place and asks for a repaint, so
 * these two members must not be used for a place the cursor has left. Painting, hit testing and
 * the saved picture all start from Scene() and a layout measured by the same canvas. Pins, the
 * pointer and leaving a presentation are reported through callbacks, which may be unset.
 */
#include "StepView.h"

#include "workbench/base/PainterCanvas.h"
#include "StepKeys.h"

#include "compare/FontFiles.h"
#include "compare/RasterCanvas.h"
#include "compare/Marks.h"
#include "platform/widgets/TimingLog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

StepView::StepView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and OnPointer would miss
    // plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    // One pixel is enough, as this canvas only measures text. The bitmap is declared before the
    // canvas in the class, so it is destroyed after it.
    measureBitmap_ = std::make_unique<TBitmap>();
    measure_ = std::make_unique<RasterCanvas>(*measureBitmap_, 1, 1);
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
StepView::~StepView() = default;

void StepView::SetPicture(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                          std::shared_ptr<const TracedDecisions> decisions, CauseCounts causes)
{
    // Being given the same picture again keeps the cursor's place and lets play go on.
    if (trace == trace_ && wraps == wraps_ && decisions == decisions_) return;
    timer_.stop();
    trace_ = std::move(trace);
    wraps_ = std::move(wraps);
    decisions_ = std::move(decisions);
    causes_ = causes;
    why_.clear();
    cursor_ = trace_ ? StepCursor(trace_->Width(), trace_->Height()) : StepCursor();
    cursor_.SetSizeIndex(presenting_ ? PresentationAreaSize : DefaultStepAreaSize);
    // Searched once for each picture; the D key and the header line reuse the result.
    divergence_ = trace_ && wraps_ ? FirstDivergence(*trace_, *wraps_) : std::nullopt;
    anchor_ = {};
    anchorSource_ = AnchorSource::FirstPixel;
    Refresh();
}

// Drops the picture and all that was derived from it, so no state of the old trace stays readable.
// The presentation mode is kept.
void StepView::Clear(const QString& why)
{
    timer_.stop();
    trace_.reset();
    wraps_.reset();
    decisions_.reset();
    causes_ = {};
    why_ = why;
    cursor_ = StepCursor();
    state_ = StepState();
    cause_ = DivergenceCause();
    divergence_.reset();
    update();
}

void StepView::SetAnchor(RasterPlace anchor, AnchorSource source, bool go)
{
    anchor_ = anchor;
    anchorSource_ = source;
    if (go) {
        GoTo(anchor);
    } else {
        // The cursor has not moved, so the state still holds and only the drawing of the anchor
        // changes.
        update();
    }
}

void StepView::GoTo(std::optional<RasterPlace> place)
{
    if (!place) return;
    cursor_.GoTo(*place);
    Refresh();
}

// Recomputes state_ and then cause_, in that order, since the cause is looked up with the place
// and white flags of the new state. Without a picture it only repaints.
void StepView::Refresh()
{
    if (trace_ && wraps_ && !cursor_.Empty()) {
        state_ = StateAt(*trace_, cursor_.Current(), cursor_.Area());
        cause_ = CauseAt(*wraps_, state_.step.at, state_.step.matrix.white, state_.step.pixelColor.white);
    }
    update();
}

void StepView::Tick()
{
    // When there is no step left, play stops. The refresh still runs, because the header says
    // whether the view is playing.
    if (!cursor_.Forward()) timer_.stop();
    Refresh();
}

void StepView::Do(StepAction action)
{
    // Handled before the picture check, so that a pin can be released while the view has nothing
    // to show.
    if (action == StepAction::Unpin) {
        if (OnUnpin) OnUnpin();
        return;
    }
    if (!trace_ || !wraps_ || cursor_.Empty()) return;
    // Taken before any move: the searches start from this place, and Pin reports it.
    const RasterPlace at = cursor_.Current();
    switch (action) {
    case StepAction::Forward: cursor_.Forward(); break;
    case StepAction::Back: cursor_.Back(); break;
    case StepAction::RowForward: cursor_.RowForward(); break;
    case StepAction::RowBack: cursor_.RowBack(); break;
    case StepAction::NextWrap:
        // When no further wrap is found the cursor stays where it is; the other searches below
        // behave alike.
        if (const auto next = NextWrapStep(*trace_, *wraps_, at)) cursor_.JumpTo(*next);
        break;
    case StepAction::PreviousWrap:
        if (const auto previous = PreviousWrapStep(*trace_, *wraps_, at)) cursor_.JumpTo(*previous);
        break;
    case StepAction::FirstDivergence:
        if (divergence_) cursor_.JumpTo(*divergence_);
        break;
    case StepAction::NextDifference:
        if (decisions_)
            if (const auto next = NextDifference(*decisions_, at)) cursor_.JumpTo(*next);
        break;
    case StepAction::PreviousDifference:
        if (decisions_)
            if (const auto previous = PreviousDifference(*decisions_, at)) cursor_.JumpTo(*previous);
        break;
    case StepAction::ToCause:
        // Reads the state and cause of the present pixel, which the Refresh after the previous
        // move left up to date.
        if (const auto cause = CauseStep(state_, cause_)) cursor_.JumpTo(*cause);
        break;
    case StepAction::JumpBack: cursor_.JumpBack(); break;
    case StepAction::ToAnchor: cursor_.JumpTo(anchor_); break;
    case StepAction::PlayPause:
        if (timer_.isActive())
            timer_.stop();
        else
            timer_.start(1000 / StepsPerSecond());
        break;
    case StepAction::Faster:
    case StepAction::Slower:
        // The speed stops at either end of StepSpeeds instead of wrapping round. A running timer
        // is restarted to take the new interval; a stopped one stays stopped and uses it at the
        // next play.
        speed_ =
            std::clamp(speed_ + (action == StepAction::Faster ? 1 : -1), 0, static_cast<int>(StepSpeeds.size()) - 1);
        if (timer_.isActive()) timer_.start(1000 / StepsPerSecond());
        break;
    case StepAction::FewerCells: cursor_.SetSizeIndex(cursor_.SizeIndex() - 1); break;
    case StepAction::MoreCells: cursor_.SetSizeIndex(cursor_.SizeIndex() + 1); break;
    case StepAction::DefaultCells: cursor_.SetSizeIndex(DefaultStepAreaSize); break;
    case StepAction::Pin:
        if (OnPin) OnPin(at);
        break;
    case StepAction::Unpin: break;
    }
    // Needed even when the cursor stood still, since play and speed show in the header.
    Refresh();
}

QString StepView::Line() const
{
    if (!trace_) return {};
    return QString::fromStdString(StepLine(state_));
}

QString StepView::HeaderLine() const
{
    if (!trace_) return why_;
    StepHeaderFacts facts;
    facts.at = cursor_.Current();
    facts.width = trace_->Width();
    facts.height = trace_->Height();
    facts.anchor = anchor_;
    facts.anchorSource = anchorSource_;
    facts.divergence = divergence_;
    facts.cause = cause_;
    facts.playing = Playing();
    facts.stepsPerSecond = StepsPerSecond();
    facts.causeCounts = causes_;
    // The leading :: calls the free function; without it the member of the same name would be
    // found.
    return QString::fromStdString(::HeaderLine(facts));
}

std::vector<std::string> StepView::KeyEntries()
{
    return StepKeyEntries();
}

QString StepView::MarksKey()
{
    return QString::fromStdString(MarkLegend({StepViewMarks.begin(), StepViewMarks.end()}));
}

QString StepView::KeyLine()
{
    QStringList entries;
    for (const std::string& entry : KeyEntries()) entries << QString::fromStdString(entry);
    return entries.join(Text("　"));
}

void StepView::SetPresenting(bool presenting)
{
    // Also protects the remembered size: a second call with true would otherwise overwrite it with
    // the presentation's own.
    if (presenting == presenting_) return;
    presenting_ = presenting;
    // A presentation shows 6 x 4 cells, large enough for their numbers at
    // its text size; leaving it gives the view back the size it had.
    if (presenting) {
        sizeBeforePresenting_ = cursor_.SizeIndex();
        cursor_.SetSizeIndex(PresentationAreaSize);
    } else {
        cursor_.SetSizeIndex(sizeBeforePresenting_);
    }
    Refresh();
}

// Gathers what is to be drawn, without measuring or drawing. With no picture it holds only the
// text sizes and the reason, and the remaining fields keep their defaults.
StepScene StepView::Scene() const
{
    StepScene scene;
    scene.text = presenting_ ? PresentationText(width(), height()) : PageText(width(), height(), WindowFontPixels);
    if (!trace_ || cursor_.Empty()) {
        scene.why = why_.toStdString();
        return scene;
    }
    scene.state = state_;
    scene.anchor = anchor_;
    scene.header = presenting_ ? PresentationHeader(cursor_.Current(), cause_) : HeaderLine().toStdString();
    scene.keyWords = presenting_ ? PresentationKeyEntries() : KeyEntries();
    scene.presenting = presenting_;
    return scene;
}

StepLayout StepView::CurrentLayout() const
{
    return LayOutStep(*measure_, Scene(), width(), height());
}

std::optional<RasterPlace> StepView::CellAt(QPoint position) const
{
    if (!trace_ || cursor_.Empty()) return std::nullopt;
    // Tests the middle of the pixel: position (10, 20) is looked up as (10.5, 20.5).
    return CurrentLayout().CellAt(PlotPoint{position.x() + 0.5, position.y() + 0.5});
}

std::optional<QRect> StepView::CellRect(int side, RasterPlace p) const
{
    // A pixel outside the area now shown has no cell on screen, even if the picture contains it.
    if (!trace_ || !cursor_.Area().Contains(p)) return std::nullopt;
    const StepLayout layout = CurrentLayout();
    const PlotPoint corner = layout.CellCorner(side, p);
    const int cell = static_cast<int>(layout.cell);
    return QRect(static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)), cell, cell);
}

// The view as the raster draws it at the screen's resolution: what
// halftone-cli draws for the same state at the same size.
QImage StepView::Picture()
{
    const double ratio = devicePixelRatioF();
    // A width of 800 points at ratio 1.5 gives 1200 pixels. The canvas below gets at least one
    // pixel each way, also for a view of no size.
    const int pixelsWide = static_cast<int>(std::lround(width() * ratio)),
              pixelsHigh = static_cast<int>(std::lround(height() * ratio));
    const StepScene scene = Scene();
    TBitmap bitmap;
    RasterCanvas canvas(bitmap, std::max(pixelsWide, 1), std::max(pixelsHigh, 1));
    canvas.SetTextLevels(StepTextLevels);
    // Laid out in window points and then scaled, not laid out anew at the pixel size, so that
    // lines break where they do in the window.
    DrawStep(canvas, scene, ScaledLayout(LayOutStep(*measure_, scene, width(), height()), ratio));
    QImage picture(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Rgb c = PixelAt(bitmap, x, y);
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    // Lets Qt show the 1200 pixels of that example as 800 points again.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void StepView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas canvas(painter, font());
    const StepScene scene = Scene();
    // Measured with measure_, not with the canvas being painted on, whose font may give other
    // widths.
    DrawStep(canvas, scene, LayOutStep(*measure_, scene, width(), height()));
    // Only the first paint after a logged key press ends the timing; paints from other causes log
    // nothing.
    if (stepPaintPending_) {
        stepPaintPending_ = false;
        timing::Log("step-paint-end");
    }
    if (OnPainted) OnPainted();
}

bool StepView::event(QEvent* event)
{
    // The view's own Ctrl keys before the window's shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing a
        // shortcut. Ctrl+0 is claimed this way, while Ctrl+9 has no row in the table and remains
        // the window's.
        if ((StepActionOf(*key) && key->modifiers() & Qt::ControlModifier) ||
            (presenting_ && key->key() == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void StepView::keyPressEvent(QKeyEvent* event)
{
    // Comes before the table, where Esc means Unpin, so leaving a presentation does not release a
    // pin.
    if (presenting_ && event->key() == Qt::Key_Escape) {
        if (OnLeavePresentation) OnLeavePresentation();
        event->accept();
        return;
    }
    const std::optional<StepAction> action = StepActionOf(*event);
    if (!action) {
        // The base class ignores keys it does not use, which passes them on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Logged before the action, so that the measured time covers the replay as well as the paint.
    if (timing::Enabled() && trace_) {
        timing::Log("step-start");
        stepPaintPending_ = true;
    }
    Do(*action);
    event->accept();
}

void StepView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<RasterPlace> cell = CellAt(event->position().toPoint()); cell && OnPin) OnPin(*cell);
}

void StepView::mouseMoveEvent(QMouseEvent* event)
{
    if (OnPointer) OnPointer(CellAt(event->position().toPoint()));
}

void StepView::leaveEvent(QEvent*)
{
    // No move event follows once the pointer is outside, so the last cell has to be cleared here.
    if (OnPointer) OnPointer(std::nullopt);
}
