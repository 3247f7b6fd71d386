#include "StepView.h"

#include "FigureTexts.h"
#include "StepTexts.h"

#include "compare/Marks.h"
#include "compare/WrapPicture.h"
#include "platform/widgets/TimingLog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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
    Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event.key() == Qt::Key_Plus || event.key() == Qt::Key_Equal) modifiers &= ~Qt::ShiftModifier;
    return modifiers;
}

std::optional<StepAction> ActionOf(const QKeyEvent& event)
{
    int key = event.key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    if (key == Qt::Key_Equal && event.modifiers() & Qt::ControlModifier) key = Qt::Key_Plus;
    for (const StepKey& row : StepKeys)
        if (row.key == key && row.modifiers == TableModifiers(event)) return row.action;
    return std::nullopt;
}

// The colours of the cells: black and white for decided ones, a light blue
// grey for those still pending; the marks' colours are the table's
// (compare/Marks.h).
const QColor PendingFill(222, 230, 238);
const QColor GridLine(150, 160, 170);
const QColor DarkInk(16, 16, 16);
const QColor FaintOnWhite(165, 165, 165);
const QColor FaintOnBlack(120, 120, 120);
QColor MarkInk(Mark mark)
{
    const Rgb rgb = MarkOf(mark).color;
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QColor MarkHalo(Mark mark)
{
    const Rgb rgb = MarkOf(mark).halo.value_or(RgbWhite);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

const QColor LabelGround(255, 255, 255, 230);

QColor MarkColor(WrapKind kind)
{
    const std::optional<Mark> mark = MarkOfWrap(kind);
    return mark ? MarkInk(*mark) : QColor(Qt::gray);
}

// A wrap's shape, so that the kinds differ without their colours (the
// table's: a triangle up for a borrow, down for a carry, a block for a
// negative colour).
void DrawWrapShape(QPainter& painter, const QRectF& box, WrapKind kind)
{
    const std::optional<Mark> mark = MarkOfWrap(kind);
    if (!mark) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DarkInk, 1));
    painter.setBrush(MarkColor(kind));
    const double l = box.left(), r = box.right(), t = box.top(), b = box.bottom(), cx = box.center().x();
    switch (MarkOf(*mark).shape) {
    case MarkShape::Up: painter.drawPolygon(QPolygonF({QPointF(cx, t), QPointF(r, b), QPointF(l, b)})); break;
    case MarkShape::Down: painter.drawPolygon(QPolygonF({QPointF(l, t), QPointF(r, t), QPointF(cx, b)})); break;
    default: painter.drawRect(box.adjusted(box.width() / 8, box.height() / 8, -box.width() / 8, -box.height() / 8));
    }
    painter.restore();
}

QPointF Offset(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return {1, 0};
    case ShareDirection::LowerLeft: return {-1, 1};
    case ShareDirection::Below: return {0, 1};
    case ShareDirection::LowerRight: return {1, 1};
    }
    return {};
}

// A label on a white ground, centred at centre.
void DrawLabel(QPainter& painter, QPointF centre, const QString& text, const QColor& ink)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF box(centre.x() - metrics.horizontalAdvance(text) / 2 - 2, centre.y() - metrics.height() / 2,
                     metrics.horizontalAdvance(text) + 4, metrics.height());
    painter.fillRect(box, LabelGround);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

void DrawArrow(QPainter& painter, QPointF from, QPointF to, bool dashed, const QColor& ink, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, width);
    if (dashed) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(from, to);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    if (length > 0) {
        const QPointF unit = along / length, side(-unit.y(), unit.x());
        const double head = std::max(5.0, width * 3.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPolygon(
            QPolygonF({to, to - unit * head + side * head * 0.5, to - unit * head - side * head * 0.5}));
    }
    painter.restore();
}

QString AnchorWords(AnchorSource source)
{
    switch (source) {
    case AnchorSource::Pinned: return Text("釘選的點");
    case AnchorSource::Pointer: return Text("開啟時指標下的點");
    case AnchorSource::Spot: return Text("到最大差異處的點");
    case AnchorSource::FirstWrap: return Text("第一個溢位");
    case AnchorSource::FirstPixel: return Text("第一點");
    }
    return {};
}

QString PlaceText(RasterPlace p)
{
    return QStringLiteral("(%1, %2)").arg(p.x).arg(p.y);
}

} // namespace

StepView::StepView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void StepView::SetPicture(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                          std::shared_ptr<const TracedDecisions> decisions, CauseCounts causes)
{
    if (trace == trace_ && wraps == wraps_ && decisions == decisions_) return;
    timer_.stop();
    trace_ = std::move(trace);
    wraps_ = std::move(wraps);
    decisions_ = std::move(decisions);
    causes_ = causes;
    why_.clear();
    cursor_ = trace_ ? StepCursor(trace_->Width(), trace_->Height()) : StepCursor();
    cursor_.SetSizeIndex(DefaultStepAreaSize);
    divergence_ = trace_ && wraps_ ? FirstDivergence(*trace_, *wraps_) : std::nullopt;
    anchor_ = {};
    anchorSource_ = AnchorSource::FirstPixel;
    Refresh();
}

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
        update();
    }
}

void StepView::GoTo(std::optional<RasterPlace> place)
{
    if (!place) return;
    cursor_.GoTo(*place);
    Refresh();
}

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
    if (!cursor_.Forward()) timer_.stop();
    Refresh();
}

void StepView::Do(StepAction action)
{
    if (action == StepAction::Unpin) {
        if (OnUnpin) OnUnpin();
        return;
    }
    if (!trace_ || !wraps_ || cursor_.Empty()) return;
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
    Refresh();
}

QString StepView::Line() const
{
    if (!trace_) return {};
    return StepLine(state_);
}

QString StepView::HeaderLine() const
{
    if (!trace_) return why_;
    const RasterPlace at = cursor_.Current();
    QString text = PlaceText(at) + Text("　第 ") + QString::number(RasterIndex(at, trace_->Width()) + 1) + Text("／") +
        QString::number(static_cast<qlonglong>(trace_->Width()) * trace_->Height()) + Text(" 點　錨點 ") +
        PlaceText(anchor_) + Text("：") + AnchorWords(anchorSource_) + Text("　第一個分歧 ");
    text += divergence_ ? PlaceText(*divergence_) : Text("沒有：兩者處處相同");
    text += Text("\n") + CauseCountsLine(causes_) + Text(Playing() ? "　播放中，每秒 " : "　暫停；播放時每秒 ") +
        QString::number(StepsPerSecond()) + Text(" 步");
    text += Text("\n") + CauseLine(cause_);
    return text;
}

QString StepView::MarksKey()
{
    return QString::fromStdString(MarkLegend({StepViewMarks.begin(), StepViewMarks.end()}));
}

QString StepView::KeyLine()
{
    QStringList entries;
    for (const StepKey& row : StepKeys)
        if (row.keyWords) entries << Text(row.keyWords) + QStringLiteral(" ") + Text(row.actionWords);
    return entries.join(Text("　"));
}

StepView::Layout StepView::LayoutFor(QSize size) const
{
    Layout layout;
    const int margin = 8, gap = 16;
    const int line = fontMetrics().height();
    const int width = size.width() - 2 * margin;
    layout.header = QRect(margin, margin, width, 3 * line);
    layout.captions = QRect(margin, layout.header.bottom() + 6, width, line);
    const int listHeight = 4 * line + 4;
    const int wordsHeight = 5 * line;
    const int top = layout.captions.bottom() + 4;
    const int roomWidth = std::max((width - gap) / 2, 1);
    const int roomHeight = size.height() - top - listHeight - wordsHeight - margin;
    const StepArea area = cursor_.Area();
    const int columns = std::max(area.width, 1), rows = std::max(area.height, 1);
    // Half a cell around the grid, for the arrows of shares that leave the picture.
    layout.cell = std::max(std::min(roomWidth / (columns + 1), roomHeight / (rows + 1)), 6);
    for (int side = 0; side < 2; ++side) {
        const int left = margin + side * (roomWidth + gap) + (roomWidth - columns * layout.cell) / 2;
        layout.grids[static_cast<std::size_t>(side)] =
            QRect(left, top + layout.cell / 2, columns * layout.cell, rows * layout.cell);
    }
    layout.lists = QRect(margin, top + (rows + 1) * layout.cell + 4, width, listHeight);
    layout.words = QRect(margin, layout.lists.bottom() + 4, width, size.height() - layout.lists.bottom() - 4 - margin);
    return layout;
}

std::optional<RasterPlace> StepView::CellAt(QPoint position) const
{
    if (!trace_) return std::nullopt;
    const Layout layout = LayoutFor(size());
    const StepArea area = cursor_.Area();
    for (const QRect& grid : layout.grids) {
        if (!grid.contains(position)) continue;
        return RasterPlace{area.left + (position.x() - grid.left()) / layout.cell,
                           area.top + (position.y() - grid.top()) / layout.cell};
    }
    return std::nullopt;
}

std::optional<QRect> StepView::CellRect(int side, RasterPlace p) const
{
    if (!trace_ || !cursor_.Area().Contains(p)) return std::nullopt;
    return CellIn(LayoutFor(size()), side, p);
}

QRect StepView::CellIn(const Layout& layout, int side, RasterPlace p) const
{
    const StepArea area = cursor_.Area();
    const QRect& grid = layout.grids[static_cast<std::size_t>(side)];
    return QRect(grid.left() + (p.x - area.left) * layout.cell, grid.top() + (p.y - area.top) * layout.cell,
                 layout.cell, layout.cell);
}

QImage StepView::Picture()
{
    return grab().toImage();
}

namespace {

// The bytes of a packed colour, blue, green and red, told apart by colour
// (and by place), starting at x on the baseline of box; gives the x after.
int DrawColorBytes(QPainter& painter, const QRect& box, int x, TColor color)
{
    const QColor inks[3] = {QColor(110, 110, 110), QColor(0, 120, 40), QColor(190, 20, 20)};
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i < 3; ++i) {
        const QString byte =
            QStringLiteral("%1").arg((static_cast<std::uint32_t>(color) >> (16 - 8 * i)) & 0xFF, 2, 16, QChar(u'0'));
        painter.setPen(inks[i]);
        painter.drawText(QRect(x, box.top(), metrics.horizontalAdvance(byte) + 1, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, byte.toUpper());
        x += metrics.horizontalAdvance(byte.toUpper());
    }
    return x;
}

} // namespace

void StepView::DrawCell(QPainter& painter, const QRect& rect, int side, RasterPlace p, const Receiving* receiving) const
{
    const StepCell& cell = state_.CellAt(p);
    const bool white = side == 0 ? cell.matrixWhite : cell.pixelColorWhite;
    painter.fillRect(rect, cell.decided ? (white ? QColor(Qt::white) : QColor(Qt::black)) : PendingFill);
    const int size = rect.width();
    if (size < 14) return;
    QFont big = font(), small = font();
    big.setPixelSize(std::clamp(size * 3 / 10, 6, 20));
    small.setPixelSize(std::clamp(size / 5, 6, 16));
    const int value = side == 0 ? cell.matrixValue : static_cast<int>(cell.color & 0xFF);
    const QColor ink = cell.decided ? (white ? FaintOnWhite : FaintOnBlack) : DarkInk;
    // The packed colour in the small font, made smaller until "→" and six
    // hex digits fit the cell, if that leaves it legible (9 pixels).
    while (small.pixelSize() > 9 && QFontMetrics(small).horizontalAdvance(QStringLiteral("→BDBD0D")) >= size - 6)
        small.setPixelSize(small.pixelSize() - 1);
    painter.setFont(small);
    const bool colorFits =
        side == 1 && !cell.decided && painter.fontMetrics().horizontalAdvance(QStringLiteral("→BDBD0D")) < size - 6;
    std::vector<std::function<void(const QRect&)>> lines;
    if (side == 1 && receiving && colorFits) {
        // A receiving TBitmap cell: its packed colour before and after the share.
        lines.push_back([&, color = cell.color](const QRect& box) {
            const int width = painter.fontMetrics().horizontalAdvance(QStringLiteral("FFFFFF"));
            DrawColorBytes(painter, box, box.center().x() - width / 2, color);
        });
        lines.push_back([&, after = receiving->after](const QRect& box) {
            const int width = painter.fontMetrics().horizontalAdvance(QStringLiteral("→FFFFFF"));
            const int x = box.center().x() - width / 2;
            painter.setPen(DarkInk);
            painter.drawText(QRect(x, box.top(), width, box.height()), Qt::AlignLeft | Qt::AlignVCenter, Text("→"));
            DrawColorBytes(painter, box, x + painter.fontMetrics().horizontalAdvance(Text("→")), after);
        });
    } else {
        lines.push_back([&](const QRect& box) {
            painter.setFont(big);
            painter.setPen(ink);
            painter.drawText(box, Qt::AlignCenter, QString::number(value));
            painter.setFont(small);
        });
        if (colorFits)
            lines.push_back([&, color = cell.color](const QRect& box) {
                const int width = painter.fontMetrics().horizontalAdvance(QStringLiteral("FFFFFF"));
                DrawColorBytes(painter, box, box.center().x() - width / 2, color);
            });
    }
    if (receiving)
        lines.push_back([&, change = receiving->change](const QRect& box) {
            QFont bold = small;
            bold.setBold(true);
            painter.setFont(bold);
            painter.setPen(QColor(0, 60, 160));
            painter.drawText(box, Qt::AlignCenter, ChangeText(change));
            painter.setFont(small);
        });
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i)
        lines[static_cast<std::size_t>(i)](
            QRect(rect.left(), rect.top() + 2 + i * (size - 4) / count, size, (size - 4) / count));
    // The wraps the cell has received so far, small in its corner.
    if (side == 1 && cell.received) {
        const double mark = std::max(5.0, size / 7.0);
        double x = rect.left() + 2;
        for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative}) {
            if (!HasMark(cell.received, kind)) continue;
            DrawWrapShape(painter, QRectF(x, rect.top() + 2, mark, mark), kind);
            x += mark + 1;
        }
    }
}

void StepView::DrawShares(QPainter& painter, const Layout& layout, int side) const
{
    const StepArea area = cursor_.Area();
    const QRect& grid = layout.grids[static_cast<std::size_t>(side)];
    const RasterPlace at = state_.step.at;
    const double cell = layout.cell;
    const QPointF centre(grid.left() + (at.x - area.left + 0.5) * cell, grid.top() + (at.y - area.top + 0.5) * cell);
    for (std::size_t i = 0; i < state_.step.matrix.shares.size(); ++i) {
        const MatrixShare& toCell = state_.step.matrix.shares[i];
        const PixelColorShare& toColor = state_.step.pixelColor.shares[i];
        const QPointF direction = Offset(toCell.direction);
        const QPointF target = centre + direction * cell;
        // From the pixel's edge to the receiving cell's edge.
        const QPointF from = centre + direction * cell * 0.5, to = target - direction * cell * 0.12;
        const WrapKind wrap = side == 1 ? toColor.wrap : WrapKind::None;
        const QColor ink = wrap != WrapKind::None ? MarkColor(wrap) : MarkInk(Mark::Share);
        DrawArrow(painter, from - direction * cell * 0.12, to, toCell.outside, ink, wrap != WrapKind::None ? 3 : 2);
        if (toCell.outside) {
            // Beyond the picture's edge: the share is lost.
            painter.setFont(font());
            DrawLabel(painter, target, Text("圖外"), DarkInk);
            continue;
        }
        if (wrap == WrapKind::None) continue;
        // The receiving cell: the wrap's colour round it and its shape.
        const QRectF box(target.x() - cell / 2, target.y() - cell / 2, cell, cell);
        painter.save();
        painter.setPen(QPen(ink, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1.5, 1.5, -1.5, -1.5));
        painter.restore();
        const double mark = std::max(8.0, cell / 4.5);
        DrawWrapShape(painter, QRectF(box.right() - mark - 4, box.bottom() - mark - 4, mark, mark), wrap);
    }
}

void StepView::DrawSide(QPainter& painter, const Layout& layout, int side) const
{
    const StepArea area = cursor_.Area();
    const QRect& grid = layout.grids[static_cast<std::size_t>(side)];
    std::vector<std::pair<RasterPlace, Receiving>> receiving;
    for (std::size_t i = 0; i < state_.step.matrix.shares.size(); ++i) {
        const MatrixShare& toCell = state_.step.matrix.shares[i];
        const PixelColorShare& toColor = state_.step.pixelColor.shares[i];
        if (toCell.outside || !area.Contains(toCell.to)) continue;
        receiving.emplace_back(toCell.to,
                               side == 0 ? Receiving{toCell.after - toCell.before, 0}
                                         : Receiving{toColor.after - toColor.before, toColor.after});
    }
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            const auto found = std::find_if(receiving.begin(), receiving.end(), [&](const auto& r) {
                return r.first == RasterPlace{x, y};
            });
            DrawCell(painter, CellIn(layout, side, {x, y}), side, {x, y},
                     found != receiving.end() ? &found->second : nullptr);
        }
    }
    painter.setFont(font());
    painter.setPen(QPen(GridLine, 1));
    for (int i = 0; i <= area.width; ++i)
        painter.drawLine(grid.left() + i * layout.cell, grid.top(), grid.left() + i * layout.cell, grid.bottom() + 1);
    for (int i = 0; i <= area.height; ++i)
        painter.drawLine(grid.left(), grid.top() + i * layout.cell, grid.right() + 1, grid.top() + i * layout.cell);
    // The anchor: a small disc in its corner.
    if (area.Contains(anchor_)) {
        const QRect a = CellIn(layout, side, anchor_);
        const double d = std::max(4.0, layout.cell / 8.0);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(DarkInk, 1));
        painter.setBrush(MarkInk(Mark::Anchor));
        painter.drawEllipse(QPointF(a.left() + d + 2, a.bottom() - d - 2), d, d);
        painter.restore();
    }
    // The pixel in turn: a dark line and a light one, so that one stands
    // out from either cell.
    const QRect current = CellIn(layout, side, state_.step.at);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(MarkInk(Mark::PixelInTurn), 4));
    painter.drawRect(current.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(MarkHalo(Mark::PixelInTurn), 2));
    painter.drawRect(current.adjusted(1, 1, -1, -1));
    painter.setFont(font());
    DrawShares(painter, layout, side);
}

void StepView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(DarkInk);
    const Layout layout = LayoutFor(size());
    if (!trace_ || cursor_.Empty()) {
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, why_);
    } else {
        painter.drawText(layout.header, Qt::AlignLeft | Qt::AlignTop, HeaderLine());
        const int half = (layout.captions.width() - 16) / 2;
        painter.drawText(QRect(layout.captions.left(), layout.captions.top(), half, layout.captions.height()),
                         Qt::AlignCenter, Text("Matrix（處理正確）：灰階加上收到的誤差"));
        painter.drawText(
            QRect(layout.captions.left() + half + 16, layout.captions.top(), half, layout.captions.height()),
            Qt::AlignCenter, Text("TBitmap（處理錯誤）：紅色位元組；包裝色 藍 綠 紅"));
        for (int side = 0; side < 2; ++side) DrawSide(painter, layout, side);
        // Under each grid, the shares given, before and after.
        painter.setPen(DarkInk);
        const int line = fontMetrics().height();
        for (int side = 0; side < 2; ++side) {
            const int left = side == 0 ? layout.lists.left() : layout.lists.left() + half + 16;
            int y = layout.lists.top();
            for (std::size_t i = 0; i < state_.step.matrix.shares.size(); ++i) {
                const QString words =
                    side == 0 ? ShareLine(state_.step.matrix.shares[i]) : ShareLine(state_.step.pixelColor.shares[i]);
                painter.drawText(QRect(left, y, half, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 fontMetrics().elidedText(words, Qt::ElideRight, half));
                y += line;
            }
        }
        // The step in words, in bold, then the marks' key and the keys.
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        const QRect said = painter.boundingRect(layout.words, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Line());
        painter.drawText(layout.words, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Line());
        painter.setFont(font());
        painter.drawText(layout.words.adjusted(0, said.height() + 4, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, MarksKey() + Text("　　") + KeyLine());
    }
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
        if (ActionOf(*key) && key->modifiers() & Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void StepView::keyPressEvent(QKeyEvent* event)
{
    const std::optional<StepAction> action = ActionOf(*event);
    if (!action) {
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
    if (OnPointer) OnPointer(std::nullopt);
}
