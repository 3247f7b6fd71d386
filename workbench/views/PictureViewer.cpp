/*
 * Shows one picture or several panes at a common zoom in a scroll area, and turns wheel, key and
 * pointer input into zoom, scroll and pin changes. Relayout derives areas_ and the scroll bars
 * from panes_, zoom_, centre_ and anchor_; painting and hit testing then read areas_ and the bar
 * values through GeometryOf. A zoom or pane change stores its value first, then calls Relayout,
 * then FollowPointer, because the pixel under a resting pointer changes without a mouse event. A
 * scroll by the user runs the other way, from the bars back to centre_, and placing_ keeps the two
 * directions apart. areas_ is in window points, while scroll values, content and room are in
 * device pixels.
 */
#include "PictureViewer.h"

#include "PointerOnScreen.h"

#include "workbench/base/Zoom.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "compare/Marks.h"
#include "platform/widgets/TimingLog.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QRect ToQRect(const RectI& r)
{
    return {r.x, r.y, r.width, r.height};
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the crosshair could not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill every exposed
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    zoom_ = NaturalZoom(DevicePixelRatio());
}

double PictureViewer::DevicePixelRatio() const
{
    return viewport()->devicePixelRatioF();
}

void PictureViewer::SetPanes(std::vector<ViewerPane> panes, Placement placement)
{
    panes_ = std::move(panes);
    placement_ = placement;
    if (panes_.size() <= 1) crosshair_.reset();
    // centreKnown_ turns true on a scroll, a zoom step or SetCentre. Until then each new set of
    // panes starts at the middle of the largest picture; afterwards centre_ survives the change.
    if (!centreKnown_) {
        const Extent largest = LargestPicture();
        centre_ = QPointF(largest.width / 2.0, largest.height / 2.0);
    }
    Relayout();
    FollowPointer();
}

void PictureViewer::Clear()
{
    panes_.clear();
    areas_.clear();
    viewport()->update();
}

// Width and height are maximised separately, so the result may match no single picture: 100 x 50
// and 40 x 80 give 100 x 80. Panes without an image do not count.
Extent PictureViewer::LargestPicture() const
{
    Extent largest;
    for (const ViewerPane& pane : panes_) {
        if (!pane.image) continue;
        largest.width = std::max(largest.width, pane.image->Width());
        largest.height = std::max(largest.height, pane.image->Height());
    }
    return largest;
}

Extent PictureViewer::ViewportExtent() const
{
    return {viewport()->width(), viewport()->height()};
}

// Compares the shapes by how many device pixels of content the first pane would show, which stands
// for all panes since they share one zoom and one scroll position. With more than four panes the
// three fixed shapes drop out and the fit is what remains.
Arrangement PictureViewer::ArrangementAt(double zoom) const
{
    const int count = static_cast<int>(panes_.size());
    if (count <= 1) return {1, 1};
    // The shape that shows the most of each picture at this zoom; of equals,
    // the one that would fit the pictures largest.
    const Extent room = ViewportExtent();
    const double ratio = DevicePixelRatio();
    const Extent largest = LargestPicture();
    const int margin = static_cast<int>(std::lround(Margin * ratio));
    const int contentWidth = ContentLength(largest.width, zoom, margin);
    const int contentHeight = ContentLength(largest.height, zoom, margin);
    const Arrangement fit = BestFitArrangement(count, room, largest, CaptionHeight, PaneGap, Margin, ratio);
    Arrangement best = fit;
    double bestShown = -1;
    for (const Arrangement candidate : {fit, Arrangement{3, 1}, Arrangement{2, 2}, Arrangement{1, 3}}) {
        if (candidate.columns * candidate.rows < count) continue;
        const RectI area = PaneAreas(candidate, 1, room, CaptionHeight, PaneGap).front();
        // On each side a pane shows the smaller of its room and the content: room 600 x 800 with
        // content 1000 x 500 counts 600 x 500 = 300000. The cast makes the product a double, so
        // large panes cannot overflow an int.
        const double shown = std::min(RoomInDevicePixels(area.width, ratio), contentWidth) *
            static_cast<double>(std::min(RoomInDevicePixels(area.height, ratio), contentHeight));
        // The products are whole numbers, so a margin of a half separates a real gain from a tie.
        // A tie keeps the earlier candidate, and the fit is tried first.
        if (shown > bestShown + 0.5) {
            bestShown = shown;
            best = candidate;
        }
    }
    return best;
}

double PictureViewer::DrawnZoom() const
{
    // In any other placement zoom_ has no effect on the drawing.
    if (placement_ == Placement::Zoomed) return zoom_;
    const double ratio = DevicePixelRatio();
    const RectI area = PaneAreas({1, 1}, 1, ViewportExtent(), CaptionHeight, PaneGap).front();
    const double perPoint = panes_.empty() ? 1 : panes_.front().pixelsPerPoint;
    // The smaller of the two shrinks a picture that is too large but never enlarges one beyond its
    // natural size. A pixelsPerPoint of 2 halves the natural zoom.
    return std::min(NaturalZoom(ratio) / perPoint,
                    FitZoomFor(LargestPicture(), Extent{area.width, area.height}, Margin, ratio));
}

Extent PictureViewer::ContentSize() const
{
    const Extent largest = LargestPicture();
    // The margin in device pixels, 10 at a ratio of 1.25. The layout, the centre and the painting
    // round it by the same formula; if one of them differed, the scroll position and the drawn
    // picture would disagree.
    const int margin = static_cast<int>(std::lround(Margin * DevicePixelRatio()));
    return {ContentLength(largest.width, DrawnZoom(), margin), ContentLength(largest.height, DrawnZoom(), margin)};
}

Extent PictureViewer::Room() const
{
    // One pair of scroll bars serves all panes, so the first area gives the room. There are no
    // areas before the first layout and after Clear.
    if (areas_.empty()) return {0, 0};
    const double ratio = DevicePixelRatio();
    return {RoomInDevicePixels(areas_.front().width, ratio), RoomInDevicePixels(areas_.front().height, ratio)};
}

ViewGeometry PictureViewer::GeometryOf(std::size_t pane) const
{
    ViewGeometry geometry;
    geometry.zoom = DrawnZoom();
    geometry.ratio = DevicePixelRatio();
    geometry.margin = Margin;
    geometry.scroll =
        PointF{static_cast<double>(horizontalScrollBar()->value()), static_cast<double>(verticalScrollBar()->value())};
    // An index past the areas leaves the origin at its default, while zoom, ratio and scroll are
    // still filled in.
    if (pane < areas_.size())
        geometry.origin = PointF{static_cast<double>(areas_[pane].x), static_cast<double>(areas_[pane].y)};
    return geometry;
}

void PictureViewer::Relayout()
{
    // Scroll bars that come or go while the ranges are set resize the
    // viewport (and lay it out again inside); the last room decides.
    for (int pass = 0; pass < 3; ++pass) {
        // The number of passes is limited because a bar that appears can change the layout so that
        // it is no longer needed, which could otherwise go back and forth without end.
        const Extent before = ViewportExtent();
        PlaceScrollBars();
        if (ViewportExtent() == before) break;
    }
    viewport()->update();
}

void PictureViewer::PlaceScrollBars()
{
    // At least one area is laid out even without panes, so areas_ can be longer than panes_. That
    // is why the loops over both test both sizes.
    const int count = std::max(static_cast<int>(panes_.size()), 1);
    // Room reads areas_, so the areas have to be in place before it is called below.
    areas_ = PaneAreas(ArrangementAt(DrawnZoom()), count, ViewportExtent(), CaptionHeight, PaneGap);
    const Extent content = ContentSize();
    const Extent room = Room();
    const Extent largest = LargestPicture();
    const double zoom = DrawnZoom();
    const int margin = static_cast<int>(std::lround(Margin * DevicePixelRatio()));
    // Setting the bars calls scrollContentsBy and may call resizeEvent. Both return early on this
    // flag; otherwise half-set bars would be read back into centre_, or Relayout would nest.
    placing_ = true;
    // A side that fits whole has its centre in the middle of the picture, so
    // that zooming in from there keeps the picture's middle in view.
    if (content.width <= room.width) centre_.setX(largest.width / 2.0);
    if (content.height <= room.height) centre_.setY(largest.height / 2.0);
    if (anchor_) {
        // The anchored point under the pointer; the centre follows it.
        const auto keep = [&](double picture, double pointer, int roomLength, int contentLength) {
            // The scroll that puts the anchored point back under the pointer, kept within the
            // bar's range. Picture point 100 at zoom 2 with margin 8 lies at 208 in the content;
            // with the pointer 50 into the pane the scroll is 158.
            return std::clamp(static_cast<int>(std::lround(picture * zoom + margin - pointer)), 0,
                              std::max(0, contentLength - roomLength));
        };
        if (content.width > room.width)
            centre_.setX(CentreOfScroll(keep(anchor_->picture.x, anchor_->pointer.x, room.width, content.width), zoom,
                                        margin, room.width));
        if (content.height > room.height)
            centre_.setY(CentreOfScroll(keep(anchor_->picture.y, anchor_->pointer.y, room.height, content.height), zoom,
                                        margin, room.height));
    }
    for (const auto& [bar, contentLength, roomLength, centre] :
         {std::tuple{horizontalScrollBar(), content.width, room.width, centre_.x()},
          std::tuple{verticalScrollBar(), content.height, room.height, centre_.y()}}) {
        // A side that fits gets the range 0 to 0, which CentreFromScrollBars later reads as
        // "nothing to scroll here".
        bar->setRange(0, std::max(0, contentLength - roomLength));
        bar->setPageStep(std::max(roomLength, 1));
        // One arrow step moves by one picture pixel when that is larger than 20 device pixels, and
        // by 20 otherwise: 32 at zoom 32, but 20 at zoom 2.
        bar->setSingleStep(std::max(static_cast<int>(std::lround(zoom)), 20));
        // The value comes after the range, because the bar cuts a value to the range it has at
        // that moment.
        bar->setValue(ScrollForCentre(centre, zoom, margin, roomLength, contentLength));
    }
    placing_ = false;
}

// The centre as the scroll bars show it: where the view was scrolled to, or
// where a scroll stopped at an end. A side that fits keeps its centre.
void PictureViewer::CentreFromScrollBars()
{
    // The view has moved or is about to be zoomed about its centre, so a point held under the
    // pointer no longer applies.
    anchor_.reset();
    // The conversions below use zoom_, which matches the bars only in the Zoomed placement. A
    // hidden view's bars need not reflect its final size, so the kept centre stands.
    if (!isVisible() || placement_ != Placement::Zoomed) return;
    const Extent room = Room();
    const Extent largest = LargestPicture();
    const int margin = static_cast<int>(std::lround(Margin * DevicePixelRatio()));
    if (horizontalScrollBar()->maximum() > 0)
        centre_.setX(std::clamp(CentreOfScroll(horizontalScrollBar()->value(), zoom_, margin, room.width), 0.0,
                                static_cast<double>(largest.width)));
    if (verticalScrollBar()->maximum() > 0)
        centre_.setY(std::clamp(CentreOfScroll(verticalScrollBar()->value(), zoom_, margin, room.height), 0.0,
                                static_cast<double>(largest.height)));
    centreKnown_ = true;
}

void PictureViewer::SetCentre(QPointF centre)
{
    // An anchor left in place would override the new centre in PlaceScrollBars.
    anchor_.reset();
    // The centre is stored as given. On a side that fits, Relayout replaces it with the picture's
    // middle.
    centre_ = centre;
    centreKnown_ = true;
    Relayout();
}

// Leaves anchor_ alone, and Relayout uses it if it is set: ZoomAbout sets it just before this
// call, and the other zoom commands clear it first. OnZoomChanged comes last, so its listener sees
// the finished layout, and it is called even when the zoom stays the same.
void PictureViewer::SetZoom(double zoom)
{
    // The lower bound keeps the zoom above zero for the conversions that divide by it.
    zoom_ = std::clamp(zoom, 1e-3, LargestZoom);
    Relayout();
    FollowPointer();
    if (OnZoomChanged) OnZoomChanged();
}

void PictureViewer::ZoomIn()
{
    // This has to come before SetZoom: the bars still belong to the old zoom_, and reading them
    // with the new one would give a wrong centre.
    CentreFromScrollBars();
    // The :: picks the free function that computes the next step; the member of the same name
    // would hide it.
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
    const Extent largest = LargestPicture();
    const double ratio = DevicePixelRatio();
    // The room the panes would have without scroll bars.
    Extent room = ViewportExtent();
    // Bars visible now take space that a fitted picture gets back, so their thickness is added to
    // the room before the fit is worked out.
    if (verticalScrollBar()->isVisible()) room.width += verticalScrollBar()->width();
    if (horizontalScrollBar()->isVisible()) room.height += horizontalScrollBar()->height();
    const int count = std::max(static_cast<int>(panes_.size()), 1);
    // ArrangementAt tries this same fit first. When the whole picture shows in it, no other shape
    // can show more, so the layout keeps the arrangement the zoom was computed for.
    const Arrangement arrangement =
        count > 1 ? BestFitArrangement(count, room, largest, CaptionHeight, PaneGap, Margin, ratio) : Arrangement{1, 1};
    const RectI area = PaneAreas(arrangement, 1, room, CaptionHeight, PaneGap).front();
    anchor_.reset();
    centre_ = QPointF(largest.width / 2.0, largest.height / 2.0);
    SetZoom(FitZoomFor(largest, Extent{area.width, area.height}, Margin, ratio));
}

void PictureViewer::ZoomAbout(double zoom, QPointF position)
{
    const std::optional<PointedPixel> pointed = PixelAt(position);
    // Over a margin, a caption or an empty pane there is no picture point to hold, so the zoom
    // goes about the centre instead.
    if (!pointed || placement_ != Placement::Zoomed) {
        CentreFromScrollBars();
        SetZoom(zoom);
        return;
    }
    // The picture point under the pointer stays there: taken from the scroll
    // on screen, not from the kept centre, which a side that fits does not
    // follow, and held while scroll bars come or go with the step.
    const ViewGeometry geometry = GeometryOf(static_cast<std::size_t>(pointed->pane));
    const PointF device = geometry.DeviceOfPoint(PointF{position.x(), position.y()});
    // Taken at the old zoom, before SetZoom changes the geometry. Subtracting the scroll leaves
    // the pointer's distance from the pane's corner, which stays the same while the content moves:
    // 258 in the content at scroll 58 is 200 into the pane.
    anchor_ =
        Anchor{geometry.PictureOfDevice(device), PointF{device.x - geometry.scroll.x, device.y - geometry.scroll.y}};
    centreKnown_ = true;
    SetZoom(zoom);
}

std::vector<QRect> PictureViewer::PictureAreas() const
{
    std::vector<QRect> areas;
    for (const RectI& area : areas_) areas.push_back(ToQRect(area));
    return areas;
}

// The index is not checked here: pane must be less than areas_.size(), which the callers' loops
// ensure.
QRect PictureViewer::DeviceAreaOf(std::size_t pane) const
{
    const ViewGeometry geometry = GeometryOf(pane);
    const RasterPlace origin = geometry.OriginInDevicePixels();
    const double ratio = DevicePixelRatio();
    return {origin.x, origin.y, RoomInDevicePixels(areas_[pane].width, ratio),
            RoomInDevicePixels(areas_[pane].height, ratio)};
}

std::optional<PointedPixel> PictureViewer::PixelAt(QPointF position) const
{
    const double ratio = DevicePixelRatio();
    // The small addition guards against rounding: point 5.6 at a ratio of 1.25 is device pixel 7,
    // but the product could come out a hair below it and floor would give 6.
    const QPoint device(static_cast<int>(std::floor(position.x() * ratio + 1e-6)),
                        static_cast<int>(std::floor(position.y() * ratio + 1e-6)));
    for (std::size_t i = 0; i < areas_.size() && i < panes_.size(); ++i) {
        const auto& image = panes_[i].image;
        if (!image || !DeviceAreaOf(i).contains(device)) continue;
        const auto pixel = GeometryOf(i).PixelAt(PointF{position.x(), position.y()}, image->Width(), image->Height());
        // The position is inside this pane but on its margin, so the search ends without trying
        // the others.
        if (!pixel) return std::nullopt;
        return PointedPixel{static_cast<int>(i), *pixel};
    }
    return std::nullopt;
}

void PictureViewer::FollowPointer()
{
    // pointer_ is empty while the pointer is elsewhere; then nothing is reported and the crosshair
    // stays as it is.
    if (pointer_) Point(PixelAt(*pointer_));
}

namespace {

// The window points that cover a rectangle of device pixels.
QRect PointsCovering(const QRect& device, double ratio)
{
    // Rounds outwards, so that no device pixel is left out of the repaint. At a ratio of 1.5,
    // device pixels 3 and 4 give left 2 and right 4, a width of 2 points.
    const int left = static_cast<int>(std::floor(device.x() / ratio));
    const int top = static_cast<int>(std::floor(device.y() / ratio));
    const int right = static_cast<int>(std::ceil((device.x() + device.width()) / ratio));
    const int bottom = static_cast<int>(std::ceil((device.y() + device.height()) / ratio));
    return {left, top, right - left, bottom - top};
}

// The width of the crosshair's lines and of the halo around them, in device pixels.
int LineWidth(double ratio)
{
    return std::max(1, static_cast<int>(std::lround(ratio)));
}

} // namespace

// Works from the marks as they are now, so a change of mark needs a call before it, to clear the
// old place, and one after it, to paint the new one.
void PictureViewer::UpdateCrosshair()
{
    const double ratio = DevicePixelRatio();
    // Outwards from the square come the frame, a gap, the arm and its halo: the arm's length plus
    // three line widths, and 2 pixels to spare. At a ratio of 1 that is 10 + 3 + 2 = 15. It has to
    // grow with the shape in DrawCrosshair, or remains of old marks stay on screen.
    const int reach = static_cast<int>(std::lround(CrosshairArm * ratio)) + 3 * LineWidth(ratio) + 2;
    for (const QRect& square : CrosshairSquares())
        viewport()->update(PointsCovering(square.adjusted(-reach, -reach, reach, reach), ratio));
}

void PictureViewer::Point(std::optional<PointedPixel> pixel)
{
    std::optional<RasterPlace> marked;
    // Only the pixel is kept, not the pane, so moving to the same pixel in another pane repaints
    // nothing.
    if (pixel && panes_.size() > 1) marked = pixel->pixel;
    if (marked != crosshair_) {
        // Repaints where the crosshair was and where it goes.
        UpdateCrosshair();
        crosshair_ = marked;
        UpdateCrosshair();
    }
    // Called on every report, also when the crosshair has not moved, since the pane may have
    // changed.
    if (OnPointer) OnPointer(pixel);
}

void PictureViewer::SetPinned(std::optional<RasterPlace> pixel)
{
    UpdateCrosshair();
    pinned_ = pixel;
    UpdateCrosshair();
}

std::vector<QRect> PictureViewer::CrosshairSquares() const
{
    std::vector<QRect> squares;
    // The pin takes precedence, but crosshair_ goes on following the pointer underneath and shows
    // again as soon as the pin is removed.
    const std::optional<RasterPlace> marked = pinned_ ? pinned_ : crosshair_;
    if (!marked) return squares;
    for (std::size_t i = 0; i < areas_.size() && i < panes_.size(); ++i) {
        const auto& image = panes_[i].image;
        // Panes may hold pictures of different sizes: pixel 300 has no square in a picture 200
        // wide.
        if (!image || marked->x >= image->Width() || marked->y >= image->Height()) continue;
        const RectI square = GeometryOf(i).ViewportSquareOf(*marked, image->Width(), image->Height());
        const QRect device(square.x, square.y, square.width, square.height);
        if (device.intersects(DeviceAreaOf(i))) squares.push_back(device);
    }
    return squares;
}

void PictureViewer::DrawCrosshair(QPainter& painter) const
{
    // A frame just outside the pixel's square, so that the pixel itself stays
    // in view, and four arms, in whole device pixels: the pin's dark line
    // with its light halo (compare/Marks.h), one of which stands out from
    // black, from white and from every colour of a mark.
    const double ratio = DevicePixelRatio();
    const int w = LineWidth(ratio);
    const int arm = static_cast<int>(std::lround(CrosshairArm * ratio));
    const Rgb dark = MarkOf(Mark::Pin).color, light = MarkOf(Mark::Pin).halo.value_or(RgbWhite);
    const QColor ink(dark.red, dark.green, dark.blue), halo(light.red, light.green, light.blue);
    painter.save();
    // Undoes the painter's scaling by the ratio, so the coordinates below are whole device pixels
    // and the lines stay sharp.
    painter.scale(1 / ratio, 1 / ratio);
    for (const QRect& square : CrosshairSquares()) {
        const QRect frame = square.adjusted(-w, -w, w, w);
        // Centres a line of width w on the square: with a square of 9 and w of 1 the offset is 4,
        // the middle pixel.
        const int cx = square.x() + (square.width() - w) / 2, cy = square.y() + (square.height() - w) / 2;
        // The arms start one line width outside the frame. QRect's right() and bottom() name the
        // last pixel inside, hence the + 1 on those two sides.
        const QRect arms[] = {
            QRect(frame.x() - w - arm, cy, arm, w),
            QRect(frame.right() + 1 + w, cy, arm, w),
            QRect(cx, frame.y() - w - arm, w, arm),
            QRect(cx, frame.bottom() + 1 + w, w, arm),
        };
        const auto ring = [&](const QRect& outer, const QColor& color) {
            painter.fillRect(QRect(outer.x(), outer.y(), outer.width(), w), color);
            painter.fillRect(QRect(outer.x(), outer.bottom() + 1 - w, outer.width(), w), color);
            painter.fillRect(QRect(outer.x(), outer.y(), w, outer.height()), color);
            painter.fillRect(QRect(outer.right() + 1 - w, outer.y(), w, outer.height()), color);
        };
        // All halos go down before any ink, so none can cover a dark line. The arms' halos also
        // fill the gap between the frame and the arms.
        ring(frame.adjusted(-w, -w, w, w), halo);
        for (const QRect& a : arms) painter.fillRect(a.adjusted(-w, -w, w, w), halo);
        ring(frame, ink);
        for (const QRect& a : arms) painter.fillRect(a, ink);
    }
    painter.restore();
}

void PictureViewer::DrawCaption(QPainter& painter, const QRect& band, const QString& caption)
{
    painter.fillRect(band, QColor::fromRgb(CaptionGround));
    painter.setPen(QColor::fromRgb(CaptionInk));
    // The 12 is the 6 points of padding on each side used below; the two must change together.
    // Cutting in the middle keeps both the start and the end of a long caption.
    const QString shown = painter.fontMetrics().elidedText(caption, Qt::ElideMiddle, std::max(band.width() - 12, 0));
    painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

void PictureViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QColor background = palette().color(QPalette::Window);
    const double ratio = DevicePixelRatio();
    const double zoom = DrawnZoom();
    const int margin = static_cast<int>(std::lround(Margin * ratio));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const QRect& exposed : event->region()) {
        painter.fillRect(exposed, background);
        // The exposed part in device pixels of the viewport.
        const QRect exposedDevice(QPoint(static_cast<int>(std::floor(exposed.x() * ratio)),
                                         static_cast<int>(std::floor(exposed.y() * ratio))),
                                  QPoint(static_cast<int>(std::ceil((exposed.right() + 1) * ratio)) - 1,
                                         static_cast<int>(std::ceil((exposed.bottom() + 1) * ratio)) - 1));
        for (std::size_t i = 0; i < areas_.size() && i < panes_.size(); ++i) {
            const ViewerPane& pane = panes_[i];
            const QRect area = ToQRect(areas_[i]);
            const QRect band(area.x(), area.y() - CaptionHeight, area.width(), CaptionHeight);
            if (!pane.caption.isEmpty() && exposed.intersects(band)) DrawCaption(painter, band, pane.caption);
            if (!exposed.intersects(area)) continue;
            if (!pane.image) {
                painter.setPen(palette().color(QPalette::WindowText));
                painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, pane.emptyText);
                continue;
            }
            // The pane's content is drawn from a whole device pixel, so that
            // every device pixel shows the picture pixel ViewGeometry names.
            const QRect paneDevice = DeviceAreaOf(i);
            // Only the part both exposed and inside the pane is rendered, so the cost follows the
            // exposed area and not the size of the zoomed picture.
            const QRect shown = exposedDevice & paneDevice;
            if (shown.isEmpty()) continue;
            // Render takes content coordinates: a part at 120 in the viewport, in a pane that
            // starts at 100 and is scrolled by 300, is asked for at 320.
            QImage tile =
                pane.image->Render(shown.translated(offset - paneDevice.topLeft()), zoom, margin, background.rgb());
            // With the ratio set, the tile is drawn one tile pixel to one device pixel; without
            // it, it would come out enlarged by the ratio.
            tile.setDevicePixelRatio(ratio);
            painter.drawImage(QPointF(shown.x() / ratio, shown.y() / ratio), tile);
        }
    }
    // Drawn after all panes, so that no tile covers it. The marks are drawn whole in every pane,
    // and the clip limits them to the exposed part.
    if (crosshair_ || pinned_) {
        painter.setClipRegion(event->region());
        DrawCrosshair(painter);
    }
    timing::PaintEnded();
    if (OnPainted) OnPainted();
}

void PictureViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // While the bars are being placed, the next pass of Relayout takes up the new size.
    if (!placing_) Relayout();
}

void PictureViewer::scrollContentsBy(int dx, int dy)
{
    // The bars are being set from centre_, so nothing is read back, and Relayout repaints the
    // whole viewport anyway.
    if (placing_) return;
    CentreFromScrollBars();
    timing::ScrollStarted();
    FollowPointer();
    const double ratio = DevicePixelRatio();
    // dx and dy count device pixels, but QWidget::scroll moves by whole window points. The two
    // agree only at a ratio of 1; at 1.5 one step would be two thirds of a point, so everything is
    // repainted.
    if (std::abs(ratio - 1) > 1e-9) {
        viewport()->update();
        return;
    }
    // What is on screen moves; only the uncovered strips are painted.
    for (const RectI& area : areas_) viewport()->scroll(dx, dy, ToQRect(area));
}

void PictureViewer::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y();
    if (steps == 0) return;
    const double ratio = DevicePixelRatio();
    // Only the sign of the wheel's delta counts: each event is one zoom step, however far the
    // wheel turned.
    ZoomAbout(steps > 0 ? ::ZoomIn(zoom_, ratio) : ::ZoomOut(zoom_, ratio), event->position());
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
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does nothing unless the pointer rests on a picture pixel. OnPin only reports the
        // wish; pinned_ itself changes through SetPinned.
        if (const std::optional<PointedPixel> pixel = pointer_ ? PixelAt(*pointer_) : std::nullopt; pixel && OnPin)
            OnPin(pixel);
        break;
    case Qt::Key_Escape:
        if (OnPin) OnPin(std::nullopt);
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
    // The window system's place where it has one: the event's is rounded to
    // whole points (PointerOnScreen.h).
    pointer_ = PointerOverWidget(*viewport()).value_or(event->position());
    Point(PixelAt(*pointer_));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PictureViewer::mousePressEvent(QMouseEvent* event)
{
    // A click beside the pictures makes no call, so it leaves an existing pin alone.
    if (event->button() == Qt::LeftButton && OnPin)
        if (const std::optional<PointedPixel> pixel = PixelAt(event->position().toPoint())) OnPin(pixel);
    QAbstractScrollArea::mousePressEvent(event);
}

void PictureViewer::leaveEvent(QEvent* event)
{
    // Forgetting the position first keeps a later zoom or scroll from marking a pixel the pointer
    // has left. A pin is not affected.
    pointer_.reset();
    Point(std::nullopt);
    QAbstractScrollArea::leaveEvent(event);
}

bool PictureViewer::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // Handled here in full; passing the event on to the base class as well would run the move
        // handler twice.
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return true;
    }
    // The pointer leaves the picture area when it leaves the viewport (over
    // a scroll bar it is still inside the scroll area).
    if (event->type() == QEvent::Leave) {
        pointer_.reset();
        Point(std::nullopt);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QImage PictureViewer::Composed() const
{
    // Draws at once on the calling thread. The :: names the size rule, not the zoom command of the
    // same name.
    return Composer()(::NaturalSize);
}

PictureTake PictureViewer::Composer() const
{
    if (panes_.size() == 1) {
        // The copied pointer keeps the picture alive after the viewer has moved on to others. A
        // single picture is returned without a caption.
        const std::shared_ptr<const DisplayImage> image = panes_.front().image;
        return [image](const SizeRule& rule) {
            return image ? image->ImageAt(rule(QSize(image->Width(), image->Height()))) : QImage();
        };
    }
    const Extent largest = LargestPicture();
    if (largest.width == 0 || largest.height == 0) return [](const SizeRule&) { return QImage(); };
    // Only what the drawing needs, so that it may run off the main thread
    // (a QPainter on a QImage may).
    return
        [panes = panes_, largest, background = palette().color(QPalette::Window), font = font()](const SizeRule& rule) {
            const int count = static_cast<int>(panes.size());
            const int paneWidth = std::max(largest.width, 160);
            // Two pictures of 300 x 200 give 2 * 300 + 6 = 606 by 22 + 200 = 222. Narrow pictures
            // still get 160 per pane, which leaves room for the caption.
            const QSize natural(count * paneWidth + (count - 1) * PaneGap, CaptionHeight + largest.height);
            // The rule can shrink the picture but not enlarge it, and the result has at least one
            // pixel on each side, so there is always something to paint on.
            const QSize size = rule(natural).boundedTo(natural).expandedTo(QSize(1, 1));
            QImage picture = NewImage(size.width(), size.height());
            picture.fill(background);
            // Drawn in natural coordinates, scaled onto the picture.
            const double scaleX = static_cast<double>(size.width()) / natural.width();
            const double scaleY = static_cast<double>(size.height()) / natural.height();
            QPainter painter(&picture);
            painter.scale(scaleX, scaleY);
            painter.setFont(font);
            for (int i = 0; i < count; ++i) {
                StopIfCancelled();
                const ViewerPane& pane = panes[static_cast<std::size_t>(i)];
                const int left = i * (paneWidth + PaneGap);
                // DrawCaption is static, so the function holds no pointer to the viewer and may
                // outlive it.
                DrawCaption(painter, QRect(left, 0, paneWidth, CaptionHeight), pane.caption);
                if (!pane.image) continue;
                const QSize paneNatural(pane.image->Width(), pane.image->Height());
                // At full size the scale is 1, so the picture is drawn as it is, without
                // resampling.
                if (size == natural) {
                    painter.drawImage(left, CaptionHeight, pane.image->NaturalImage());
                    continue;
                }
                const QSize paneSize(static_cast<int>(paneNatural.width() * scaleX),
                                     static_cast<int>(paneNatural.height() * scaleY));
                // The target is in natural coordinates and the painter scales it down: at a scale
                // of 0.5, a picture 300 wide is made 150 wide and lands on about 150 pixels, so it
                // is hardly resampled a second time.
                painter.drawImage(QRectF(left, CaptionHeight, paneNatural.width(), paneNatural.height()),
                                  pane.image->ImageAt(paneSize));
            }
            return picture;
        };
}
