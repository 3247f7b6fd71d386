/*
 * Shows one or more pictures in panes that share one zoom, one centre and one pair of scroll bars.
 * The centre is kept in picture pixels, the layout in widget points, and the scroll bars count
 * device pixels. Changes of panes, size, zoom or centre end in Relayout, which derives the layout
 * and the bars from zoom_ and centre_. Scrolling goes the other way: scrollContentsBy has
 * CentreFromScrollBars read the centre back. paintEvent asks each picture to render just the
 * exposed part.
 */
#include "PictureViewer.h"

#include "Zoom.h"

#include "platform/widgets/TimingLog.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Grid shapes tried for several panes, as columns x rows.
constexpr std::pair<int, int> Arrangements[] = {{3, 1}, {2, 2}, {1, 3}};

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and OnPointer would miss
    // the rest.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before painting, so paintEvent has to fill every exposed
    // pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    zoom_ = NaturalZoom(DevicePixelRatio());
}

double PictureViewer::DevicePixelRatio() const
{
    return viewport()->devicePixelRatioF();
}

void PictureViewer::SetPanes(std::vector<ViewerPane> panes)
{
    panes_ = std::move(panes);
    // Until the user scrolls or zooms, or SetCentre is called, new panes start at their middle.
    // After that the centre is kept, so switching pictures stays at the same spot.
    if (!centreKnown_) {
        const QSize largest = LargestPicture();
        centre_ = QPointF(largest.width() / 2.0, largest.height() / 2.0);
    }
    Relayout();
}

// Each side is the largest on its own: 300 × 100 and 100 × 200 give 300 × 200. Without pictures it
// is 0 × 0.
QSize PictureViewer::LargestPicture() const
{
    QSize largest(0, 0);
    for (const ViewerPane& pane : panes_) {
        if (pane.image) largest = largest.expandedTo(QSize(pane.image->Width(), pane.image->Height()));
    }
    return largest;
}

int PictureViewer::MarginInDevicePixels() const
{
    return static_cast<int>(std::lround(Margin * DevicePixelRatio()));
}

QSize PictureViewer::ContentSize() const
{
    const QSize largest = LargestPicture();
    const int margin = MarginInDevicePixels();
    return {static_cast<int>(std::lround(largest.width() * zoom_)) + 2 * margin,
            static_cast<int>(std::lround(largest.height() * zoom_)) + 2 * margin};
}

// The first pane stands for all, since MakeLayout makes them equal in size. It reads layout_,
// which therefore has to be up to date.
QSize PictureViewer::Room() const
{
    if (layout_.pictures.empty()) return {0, 0};
    const double ratio = DevicePixelRatio();
    const QRect area = layout_.pictures.front();
    return {static_cast<int>(std::lround(area.width() * ratio)), static_cast<int>(std::lround(area.height() * ratio))};
}

PictureViewer::Layout PictureViewer::MakeLayout() const
{
    Layout layout;
    const QRect whole = viewport()->rect();
    const int count = static_cast<int>(panes_.size());
    // No panes still give one area, so layout_.pictures can be longer than panes_; loops over both
    // check both lengths.
    if (count <= 1) {
        layout.panes.push_back(whole);
        layout.pictures.push_back(whole);
        return layout;
    }
    // The shape that shows the most of each picture at this zoom; the row
    // wins a tie.
    const QSize content = ContentSize();
    const double ratio = DevicePixelRatio();
    int bestColumns = 3, bestRows = 1;
    double bestShown = -1;
    for (const auto& [columns, rows] : Arrangements) {
        // Four panes, for example, leave only the 2 × 2 shape.
        if (columns * rows < count) continue;
        const double width = (whole.width() - (columns - 1) * PaneGap) / static_cast<double>(columns);
        const double height = (whole.height() - (rows - 1) * PaneGap) / static_cast<double>(rows) - CaptionHeight;
        // The visible area of one picture in device pixels, no larger than the content itself.
        // When the content fits in every shape, all score the same.
        const double shown = std::min(width * ratio, static_cast<double>(content.width())) *
                             std::min(std::max(height, 0.0) * ratio, static_cast<double>(content.height()));
        // A later shape has to win by more than half a pixel, so that rounding in the doubles
        // cannot decide a tie.
        if (shown > bestShown + 0.5) {
            bestShown = shown;
            bestColumns = columns;
            bestRows = rows;
        }
    }
    const int width = (whole.width() - (bestColumns - 1) * PaneGap) / bestColumns;
    const int height = (whole.height() - (bestRows - 1) * PaneGap) / bestRows;
    for (int i = 0; i < count; ++i) {
        // Panes fill row by row: with two columns, pane 3 goes to column 1 of row 1.
        const QRect pane((i % bestColumns) * (width + PaneGap), (i / bestColumns) * (height + PaneGap), width, height);
        layout.panes.push_back(pane);
        layout.pictures.push_back(pane.adjusted(0, CaptionHeight, 0, 0));
    }
    return layout;
}

void PictureViewer::Relayout()
{
    // First, because Room below measures the new layout.
    layout_ = MakeLayout();
    const QSize content = ContentSize();
    const QSize room = Room();
    const QSize largest = LargestPicture();
    const int margin = MarginInDevicePixels();
    // Setting the bars calls scrollContentsBy, which would read centre_ back from half-placed
    // bars; the flag makes it return at once.
    placing_ = true;
    // A side that fits whole has its centre in the middle of the picture, so
    // that zooming in from there keeps the picture's middle in view.
    if (content.width() <= room.width()) centre_.setX(largest.width() / 2.0);
    if (content.height() <= room.height()) centre_.setY(largest.height() / 2.0);
    for (const auto& [bar, contentLength, roomLength, centre] :
         {std::tuple{horizontalScrollBar(), content.width(), room.width(), centre_.x()},
          std::tuple{verticalScrollBar(), content.height(), room.height(), centre_.y()}}) {
        const int range = std::max(0, contentLength - roomLength);
        bar->setRange(0, range);
        bar->setPageStep(std::max(roomLength, 1));
        // A step is one picture pixel at high zoom, but at least 20 device pixels.
        bar->setSingleStep(std::max(static_cast<int>(std::lround(zoom_)), 20));
        // Puts the centre in the middle of the room: centre 500 at zoom 2 with margin 8 and room
        // 800 gives 1000 + 8 - 400 = 608. The bar limits the value to its range, so near an edge
        // the view stops short of the centre.
        bar->setValue(static_cast<int>(std::lround(centre * zoom_ + margin - roomLength / 2.0)));
    }
    placing_ = false;
    viewport()->update();
}

// The centre as the scroll bars show it: where the view was scrolled to, or
// where a scroll stopped at an end. A side that fits keeps its centre.
void PictureViewer::CentreFromScrollBars()
{
    // A viewer not on screen keeps the centre it was given.
    if (!isVisible()) return;
    const QSize room = Room();
    const int margin = MarginInDevicePixels();
    const QSize largest = LargestPicture();
    const auto centreOf = [&](int value, int roomLength, int pictureLength) {
        // The reverse of the bar value set in Relayout: (608 + 400 - 8) / 2 = 500. The clamp keeps
        // the centre on the picture where the margin is in view.
        const double centre = (value + roomLength / 2.0 - margin) / zoom_;
        return std::clamp(centre, 0.0, static_cast<double>(pictureLength));
    };
    // A bar without range stays at 0 and says nothing about the centre.
    if (horizontalScrollBar()->maximum() > 0)
        centre_.setX(centreOf(horizontalScrollBar()->value(), room.width(), largest.width()));
    if (verticalScrollBar()->maximum() > 0)
        centre_.setY(centreOf(verticalScrollBar()->value(), room.height(), largest.height()));
    centreKnown_ = true;
}

// Takes picture pixels. Relayout still moves a side that fits whole back to the middle.
void PictureViewer::SetCentre(QPointF centre)
{
    centre_ = centre;
    centreKnown_ = true;
    Relayout();
}

void PictureViewer::SetZoom(double zoom)
{
    // The lower bound keeps zoom_ above zero, as it is divided by elsewhere.
    zoom_ = std::clamp(zoom, 1e-3, LargestZoom);
    Relayout();
    // Called after Relayout, so the listener finds the new layout in place; it is called even when
    // the zoom came out the same.
    if (OnZoomChanged) OnZoomChanged();
}

void PictureViewer::ZoomIn()
{
    // Has to come before SetZoom, because the bars' values only make sense with the zoom they were
    // set for.
    CentreFromScrollBars();
    SetZoom(::ZoomIn(zoom_, DevicePixelRatio()));
}

void PictureViewer::ZoomOut()
{
    CentreFromScrollBars();
    SetZoom(::ZoomOut(zoom_, DevicePixelRatio()));
}

void PictureViewer::NaturalSize()
{
    CentreFromScrollBars();
    SetZoom(NaturalZoom(DevicePixelRatio()));
}

void PictureViewer::FitToWindow()
{
    const QSize largest = LargestPicture();
    const double ratio = DevicePixelRatio();
    // The room a pane would have without scroll bars.
    QSize room = Room();
    // A visible bar takes room that a fitted picture gets back, so its thickness is added, turned
    // from points into device pixels.
    if (verticalScrollBar()->isVisible()) room.rwidth() += static_cast<int>(verticalScrollBar()->width() * ratio);
    if (horizontalScrollBar()->isVisible()) room.rheight() += static_cast<int>(horizontalScrollBar()->height() * ratio);
    const int margin = MarginInDevicePixels();
    centre_ = QPointF(largest.width() / 2.0, largest.height() / 2.0);
    SetZoom(FitZoom(largest.width(), largest.height(), room.width() - 2 * margin, room.height() - 2 * margin, ratio));
}

void PictureViewer::ZoomAbout(double zoom, QPoint position)
{
    CentreFromScrollBars();
    const std::optional<PointedPixel> pointed = PixelAt(position);
    // Off the pictures there is no point to hold on to, so the zoom keeps the centre instead.
    if (!pointed) {
        SetZoom(zoom);
        return;
    }
    // The exact picture point under the pointer, and its distance from the
    // centre of the room, stay the same.
    const double ratio = DevicePixelRatio();
    const QRect area = layout_.pictures[static_cast<std::size_t>(pointed->pane)];
    const QSize room = Room();
    const double fromCentreX = (position.x() - area.x()) * ratio - room.width() / 2.0;
    const double fromCentreY = (position.y() - area.y()) * ratio - room.height() / 2.0;
    // With centre 500 and the pointer 200 device pixels to its right, going from zoom 1 to 2 holds
    // point 700: the new centre is 700 - 200 / 2 = 600, and 700 is again (700 - 600) * 2 = 200
    // from it.
    const double pointX = centre_.x() + fromCentreX / zoom_, pointY = centre_.y() + fromCentreY / zoom_;
    // Clamped here as well as in SetZoom, since the new centre is right only for the zoom that is
    // really used.
    const double newZoom = std::clamp(zoom, 1e-3, LargestZoom);
    centre_ = QPointF(pointX - fromCentreX / newZoom, pointY - fromCentreY / newZoom);
    SetZoom(newZoom);
}

std::vector<QRect> PictureViewer::PictureAreas() const
{
    return layout_.pictures;
}

// Takes a position in viewport points. Captions, gaps, margins and panes without a picture give
// nothing.
std::optional<PointedPixel> PictureViewer::PixelAt(QPoint position) const
{
    const double ratio = DevicePixelRatio();
    const int margin = MarginInDevicePixels();
    for (std::size_t i = 0; i < layout_.pictures.size() && i < panes_.size(); ++i) {
        const QRect area = layout_.pictures[i];
        const auto& image = panes_[i].image;
        if (!image || !area.contains(position)) continue;
        const double deviceX = (position.x() - area.x()) * ratio + horizontalScrollBar()->value() - margin;
        const double deviceY = (position.y() - area.y()) * ratio + verticalScrollBar()->value() - margin;
        // Floor, not a plain cast: -0.5 becomes -1 and is refused, where a cast would make it
        // pixel 0.
        const int x = static_cast<int>(std::floor(deviceX / zoom_)), y = static_cast<int>(std::floor(deviceY / zoom_));
        if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return std::nullopt;
        return PointedPixel{static_cast<int>(i), x, y};
    }
    return std::nullopt;
}

void PictureViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QColor background = palette().color(QPalette::Window);
    const double ratio = DevicePixelRatio();
    const int margin = MarginInDevicePixels();
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const QRect& exposed : event->region()) {
        painter.fillRect(exposed, background);
        for (std::size_t i = 0; i < layout_.pictures.size() && i < panes_.size(); ++i) {
            const ViewerPane& pane = panes_[i];
            const QRect area = layout_.pictures[i];
            // Captions exist only with several panes; MakeLayout gives a single pane the whole
            // viewport.
            if (panes_.size() > 1 && exposed.intersects(layout_.panes[i])) {
                const QRect caption(layout_.panes[i].topLeft(), QSize(layout_.panes[i].width(), CaptionHeight));
                painter.fillRect(caption, palette().color(QPalette::Mid));
                painter.setPen(palette().color(QPalette::BrightText));
                painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, pane.caption);
            }
            const QRect shown = exposed & area;
            if (shown.isEmpty()) continue;
            if (!pane.image) {
                painter.setPen(palette().color(QPalette::WindowText));
                painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, pane.emptyText);
                continue;
            }
            // The exposed part in device pixels of the pane's content.
            const int left = static_cast<int>(std::floor((shown.x() - area.x()) * ratio));
            const int top = static_cast<int>(std::floor((shown.y() - area.y()) * ratio));
            const int right = static_cast<int>(std::ceil((shown.right() + 1 - area.x()) * ratio));
            const int bottom = static_cast<int>(std::ceil((shown.bottom() + 1 - area.y()) * ratio));
            const QRect device(left, top, right - left, bottom - top);
            // Adding the scroll offset turns pane positions into the content positions Render
            // expects.
            QImage tile = pane.image->Render(device.translated(offset), zoom_, margin, background.rgb());
            // Makes one tile pixel one device pixel; otherwise the painter would enlarge the tile
            // by the ratio.
            tile.setDevicePixelRatio(ratio);
            painter.save();
            // The tile may reach past the exposed part because of the rounding, and must not paint
            // over a caption or another pane.
            painter.setClipRect(shown);
            painter.drawImage(QPointF(area.x() + left / ratio, area.y() + top / ratio), tile);
            painter.restore();
        }
    }
    timing::PaintEnded();
}

void PictureViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // centre_ is untouched by a resize, so the same spot stays in the middle unless a side now
    // fits.
    Relayout();
}

void PictureViewer::scrollContentsBy(int dx, int dy)
{
    if (placing_) return;
    CentreFromScrollBars();
    timing::ScrollStarted();
    const double ratio = DevicePixelRatio();
    // The bars count device pixels while QWidget::scroll moves by points, and the two agree only
    // at ratio 1. Any other ratio repaints everything. Each picture area is scrolled by itself, so
    // the captions stay put.
    const bool whole = std::abs(ratio - std::round(ratio)) < 1e-9 && static_cast<int>(std::round(ratio)) == 1;
    if (!whole) {
        viewport()->update();
        return;
    }
    // What is on screen moves; only the uncovered strips are painted.
    for (const QRect& area : layout_.pictures) viewport()->scroll(dx, dy, area);
}

void PictureViewer::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y();
    // A purely sideways turn has no vertical part and must not count as zooming out.
    if (steps == 0) return;
    const double ratio = DevicePixelRatio();
    ZoomAbout(steps > 0 ? ::ZoomIn(zoom_, ratio) : ::ZoomOut(zoom_, ratio), event->position().toPoint());
    event->accept();
}

void PictureViewer::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* const vertical = verticalScrollBar();
    QScrollBar* const horizontal = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        horizontal->setValue(0);
        vertical->setValue(0);
        break;
    case Qt::Key_End:
        horizontal->setValue(horizontal->maximum());
        vertical->setValue(vertical->maximum());
        break;
    default:
        // Arrows, Page Up and Page Down as every scroll area takes them.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PictureViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (OnPointer) OnPointer(PixelAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PictureViewer::leaveEvent(QEvent* event)
{
    // Tells the listener that no pixel is pointed at any more.
    if (OnPointer) OnPointer(std::nullopt);
    QAbstractScrollArea::leaveEvent(event);
}

bool PictureViewer::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Made from the pictures at natural size, whatever the zoom, scroll position or arrangement on
// screen. One pane gives its picture without a caption; without any picture the image is null.
QImage PictureViewer::Composed() const
{
    if (panes_.size() == 1) return panes_.front().image ? panes_.front().image->NaturalImage() : QImage();
    const QSize largest = LargestPicture();
    if (largest.isEmpty()) return {};
    // Narrow pictures still get 160 pixels, which leaves room for the caption.
    const int paneWidth = std::max(largest.width(), 160);
    QImage picture(static_cast<int>(panes_.size()) * paneWidth + (static_cast<int>(panes_.size()) - 1) * PaneGap,
                   CaptionHeight + largest.height(), QImage::Format_RGB32);
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.setFont(font());
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const int left = static_cast<int>(i) * (paneWidth + PaneGap);
        const QRect caption(left, 0, paneWidth, CaptionHeight);
        painter.fillRect(caption, palette().color(QPalette::Mid));
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, panes_[i].caption);
        // A pane without a picture keeps its caption and place, with plain background below.
        if (panes_[i].image) painter.drawImage(left, CaptionHeight, panes_[i].image->NaturalImage());
    }
    return picture;
}
