/*
 * Shows the two diffusions one pixel at a time and lets keys, mouse and a timer move through them.
 * A key becomes a StepAction through one table, Do moves the cursor, and Refresh derives the state
 * and cause at the new place and asks for a repaint. Painting, hit testing and the exported
 * picture each build a fresh scene and lay it out with the same measuring canvas, so they agree on
 * where the cells are. The traces come in through SetPicture and are shared, not changed.
 */
#include "StepView.h"

#include "PainterCanvas.h"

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

// The keys, one table: what keyPressEvent does and what the key line says.
// A row without words works but is not listed (a second key for the same).
struct StepKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    StepAction action;
    const char* keyWords;
    const char* actionWords;
};

// The order of rows is the order of the entries in the key line. A row with keyWords needs
// actionWords too, because KeyEntries joins them after testing only the first.
const std::array<StepKey, 21> StepKeys{{
    {Qt::Key_Right, Qt::NoModifier, StepAction::Forward, "→", "下一點"},
    {Qt::Key_Left, Qt::NoModifier, StepAction::Back, "←", "上一點"},
    {Qt::Key_Down, Qt::NoModifier, StepAction::RowForward, "↓", "下一列"},
    {Qt::Key_Up, Qt::NoModifier, StepAction::RowBack, "↑", "上一列"},
    {Qt::Key_Space, Qt::NoModifier, StepAction::PlayPause, "空白鍵", "播放／暫停"},
    {Qt::Key_Plus, Qt::NoModifier, StepAction::Faster, "+ -", "快慢"},
    {Qt::Key_Equal, Qt::NoModifier, StepAction::Faster, nullptr, nullptr},
    {Qt::Key_Minus, Qt::NoModifier, StepAction::Slower, nullptr, nullptr},
    {Qt::Key_W, Qt::NoModifier, StepAction::NextWrap, "W／Shift+W", "下／上一個溢位"},
    {Qt::Key_W, Qt::ShiftModifier, StepAction::PreviousWrap, nullptr, nullptr},
    {Qt::Key_D, Qt::NoModifier, StepAction::FirstDivergence, "D", "第一個分歧"},
    {Qt::Key_N, Qt::NoModifier, StepAction::NextDifference, "N／Shift+N", "下／上一個不同點"},
    {Qt::Key_N, Qt::ShiftModifier, StepAction::PreviousDifference, nullptr, nullptr},
    {Qt::Key_C, Qt::NoModifier, StepAction::ToCause, "C", "到原因"},
    {Qt::Key_Backspace, Qt::NoModifier, StepAction::JumpBack, "Backspace", "跳回"},
    {Qt::Key_A, Qt::NoModifier, StepAction::ToAnchor, "A", "回錨點"},
    {Qt::Key_Plus, Qt::ControlModifier, StepAction::FewerCells, "Ctrl+ + - 0", "格子放大、縮小、預設"},
    {Qt::Key_Minus, Qt::ControlModifier, StepAction::MoreCells, nullptr, nullptr},
    {Qt::Key_0, Qt::ControlModifier, StepAction::DefaultCells, nullptr, nullptr},
    {Qt::Key_Return, Qt::NoModifier, StepAction::Pin, "Enter 或點一下", "釘選"},
    {Qt::Key_Escape, Qt::NoModifier, StepAction::Unpin, "Esc", "放開"},
}};

// A key's modifiers as the table gives them: the keypad's flag dropped, and
// Shift where a character needs it (+ is Shift+= on many keyboards).
Qt::KeyboardModifiers TableModifiers(const QKeyEvent& event)
{
    // Alt is kept although no row uses it, so that a combination such as Alt+Left matches nothing
    // and is passed on.
    Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event.key() == Qt::Key_Plus || event.key() == Qt::Key_Equal) modifiers &= ~Qt::ShiftModifier;
    return modifiers;
}

// Finds the row whose key and modifiers both match exactly; Ctrl+W, for one, has no row and gives
// nothing. The keypad's Enter counts as Return.
std::optional<StepAction> ActionOf(const QKeyEvent& event)
{
    int key = event.key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    // Ctrl+= stands for Ctrl++, which saves a second row: the key becomes Plus, the modifiers stay
    // Ctrl, and the row for FewerCells matches.
    if (key == Qt::Key_Equal && event.modifiers() & Qt::ControlModifier) key = Qt::Key_Plus;
    for (const StepKey& row : StepKeys)
        if (row.key == key && row.modifiers == TableModifiers(event)) return row.action;
    return std::nullopt;
}

} // namespace

StepView::StepView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends mouse moves only while a button is held, and OnPointer would miss
    // plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    // A canvas of one pixel, used to lay out scenes and not to show anything. The bitmap is made
    // first because the canvas is built on it.
    measureBitmap_ = std::make_unique<TBitmap>();
    measure_ = std::make_unique<RasterCanvas>(*measureBitmap_, 1, 1);
}

StepView::~StepView() = default;

// Takes a new set of traces and starts over at the first pixel, with playback stopped and the
// anchor reset. A caller that wants another anchor has to set it after this call.
void StepView::SetPicture(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                          std::shared_ptr<const TracedDecisions> decisions, CauseCounts causes)
{
    // The same three objects again change nothing, so the cursor, the anchor and any playback
    // survive a repeated call.
    if (trace == trace_ && wraps == wraps_ && decisions == decisions_) return;
    timer_.stop();
    trace_ = std::move(trace);
    wraps_ = std::move(wraps);
    decisions_ = std::move(decisions);
    causes_ = causes;
    why_.clear();
    cursor_ = trace_ ? StepCursor(trace_->Width(), trace_->Height()) : StepCursor();
    // The new cursor has its own size, so the one for the current mode is set again.
    cursor_.SetSizeIndex(presenting_ ? PresentationAreaSize : DefaultStepAreaSize);
    // Found once for each picture, as the header and the FirstDivergence action both use it.
    divergence_ = trace_ && wraps_ ? FirstDivergence(*trace_, *wraps_) : std::nullopt;
    anchor_ = {};
    anchorSource_ = AnchorSource::FirstPixel;
    Refresh();
}

// Drops the traces and everything derived from them; why is then shown in place of the grids. The
// timer stops first, so that no tick steps through an empty view.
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

// With go false only the mark moves and the cursor stays, so a repaint is enough; with go true
// GoTo refreshes the state as well.
void StepView::SetAnchor(RasterPlace anchor, AnchorSource source, bool go)
{
    anchor_ = anchor;
    anchorSource_ = source;
    if (go) {
        GoTo(anchor);
    } else {
        update();
    }
}

void StepView::GoTo(std::optional<RasterPlace> place)
{
    if (!place) return;
    cursor_.GoTo(*place);
    Refresh();
}

// Has to run after each move of the cursor or change of its area, because painting reads state_
// and cause_ and not the cursor's place alone. The cause is worked out from the state just made,
// so the order matters.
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
    // Playback ends when the cursor can go no further.
    if (!cursor_.Forward()) timer_.stop();
    Refresh();
}

// Carries out one action, whether or not it moves the cursor, and refreshes once at the end.
// Searches that find nothing leave the cursor where it is.
void StepView::Do(StepAction action)
{
    // Handled before the test for a picture, so that a pin can be released even when the view is
    // empty.
    if (action == StepAction::Unpin) {
        if (OnUnpin) OnUnpin();
        return;
    }
    if (!trace_ || !wraps_ || cursor_.Empty()) return;
    // Copied before anything moves: the searches start from here, and Pin reports this place.
    const RasterPlace at = cursor_.Current();
    switch (action) {
    case StepAction::Forward: cursor_.Forward(); break;
    case StepAction::Back: cursor_.Back(); break;
    case StepAction::RowForward: cursor_.RowForward(); break;
    case StepAction::RowBack: cursor_.RowBack(); break;
    case StepAction::NextWrap:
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
        // speed_ is an index into StepSpeeds, and the clamp makes Faster and Slower stop at the
        // ends of that table.
        speed_ =
            std::clamp(speed_ + (action == StepAction::Faster ? 1 : -1), 0, static_cast<int>(StepSpeeds.size()) - 1);
        // Restarting a running timer applies the new interval at once; a paused view only
        // remembers the speed.
        if (timer_.isActive()) timer_.start(1000 / StepsPerSecond());
        break;
    // A smaller index means fewer cells in the area, so zooming in counts down.
    case StepAction::FewerCells: cursor_.SetSizeIndex(cursor_.SizeIndex() - 1); break;
    case StepAction::MoreCells: cursor_.SetSizeIndex(cursor_.SizeIndex() + 1); break;
    case StepAction::DefaultCells: cursor_.SetSizeIndex(DefaultStepAreaSize); break;
    case StepAction::Pin:
        if (OnPin) OnPin(at);
        break;
    case StepAction::Unpin: break;
    }
    Refresh();
}

QString StepView::Line() const
{
    if (!trace_) return {};
    return QString::fromStdString(StepLine(state_));
}

// Without a trace this is the reason given to Clear.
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
    // The leading :: is needed, as the member of the same name would otherwise hide the free
    // function.
    return QString::fromStdString(::HeaderLine(facts));
}

// Rows without words are skipped, so second keys such as Shift+W appear only within the entry of
// the first.
std::vector<std::string> StepView::KeyEntries()
{
    std::vector<std::string> entries;
    for (const StepKey& row : StepKeys)
        if (row.keyWords) entries.push_back(std::string(row.keyWords) + " " + row.actionWords);
    return entries;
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
    // Besides saving work, this protects sizeBeforePresenting_: a second call with true would
    // overwrite it with the presentation's own size.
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

// Gathers what DrawStep and LayOutStep need, at the widget's current size. Without a picture only
// the text settings and the reason are filled in.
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
    // A presentation's header: the pixel in turn and its cause, in a line
    // or two, so that the cells keep room for their numbers.
    scene.header = presenting_ ? PlaceText(cursor_.Current()) + "　" + CauseLine(cause_) : HeaderLine().toStdString();
    // A presentation lists only how to leave it: the keys work as ever.
    scene.keyWords = presenting_ ? std::vector<std::string>{"F5／Esc 結束簡報"} : KeyEntries();
    scene.presenting = presenting_;
    return scene;
}

// Laid out anew on each call, so it follows the current size and state without a stored copy to
// keep up to date.
StepLayout StepView::CurrentLayout() const
{
    return LayOutStep(*measure_, Scene(), width(), height());
}

std::optional<RasterPlace> StepView::CellAt(QPoint position) const
{
    if (!trace_ || cursor_.Empty()) return std::nullopt;
    // Half a pixel is added to test the pixel's centre rather than its corner, which could lie on
    // a cell's edge.
    return CurrentLayout().CellAt(PlotPoint{position.x() + 0.5, position.y() + 0.5});
}

// Gives nothing for a place outside the area shown. side selects the grid; the corner is rounded
// to whole pixels, while the cell's size is cut down to them.
std::optional<QRect> StepView::CellRect(int side, RasterPlace p) const
{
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
    const int pixelsWide = static_cast<int>(std::lround(width() * ratio)),
              pixelsHigh = static_cast<int>(std::lround(height() * ratio));
    const StepScene scene = Scene();
    TBitmap bitmap;
    // A view without width or height still gets a canvas of one pixel each way.
    RasterCanvas canvas(bitmap, std::max(pixelsWide, 1), std::max(pixelsHigh, 1));
    canvas.SetTextLevels(StepTextLevels);
    // The layout is made at the widget's logical size and then scaled, so the picture breaks its
    // lines as the screen does. At a ratio of 1.5, a view 800 wide becomes 1200 pixels with the
    // same arrangement.
    DrawStep(canvas, scene, ScaledLayout(LayOutStep(*measure_, scene, width(), height()), ratio));
    QImage picture(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Rgb c = PixelAt(bitmap, x, y);
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    // Tells Qt that the extra pixels are resolution, so that the picture is shown at the view's
    // size and not enlarged.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void StepView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas canvas(painter, font());
    const StepScene scene = Scene();
    DrawStep(canvas, scene, LayOutStep(*measure_, scene, width(), height()));
    // Closes the measurement opened in keyPressEvent. The flag is cleared so that repaints from
    // other causes log nothing.
    if (stepPaintPending_) {
        stepPaintPending_ = false;
        timing::Log("step-paint-end");
    }
    if (OnPainted) OnPainted();
}

// Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the key arrive as an
// ordinary key press instead. This is done only for Ctrl keys found in the table and for Esc
// during a presentation, so other shortcuts keep working.
bool StepView::event(QEvent* event)
{
    // The view's own Ctrl keys before the window's shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((ActionOf(*key) && key->modifiers() & Qt::ControlModifier) ||
            (presenting_ && key->key() == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void StepView::keyPressEvent(QKeyEvent* event)
{
    // Tested before the table, where Esc means Unpin: during a presentation it leaves that
    // instead.
    if (presenting_ && event->key() == Qt::Key_Escape) {
        if (OnLeavePresentation) OnLeavePresentation();
        event->accept();
        return;
    }
    const std::optional<StepAction> action = ActionOf(*event);
    if (!action) {
        // Unknown keys go to the base class, which lets a parent widget have them.
        QWidget::keyPressEvent(event);
        return;
    }
    if (timing::Enabled() && trace_) {
        timing::Log("step-start");
        stepPaintPending_ = true;
    }
    Do(*action);
    event->accept();
}

// A left click pins the cell under it without moving the cursor; clicks beside the cells do
// nothing.
void StepView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<RasterPlace> cell = CellAt(event->position().toPoint()); cell && OnPin) OnPin(*cell);
}

void StepView::mouseMoveEvent(QMouseEvent* event)
{
    // Between or beside the cells CellAt gives nothing, which is passed on so that the listener
    // can clear what it shows.
    if (OnPointer) OnPointer(CellAt(event->position().toPoint()));
}

// No further move arrives once the pointer is outside, so the empty value has to be sent here.
void StepView::leaveEvent(QEvent*)
{
    if (OnPointer) OnPointer(std::nullopt);
}
