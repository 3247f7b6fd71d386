// The workbench's picture area: one picture, or several side by side, drawn
// at one zoom and scrolled together, so that the same spot of each shows in
// its pane. Each pane has its caption above it. The point at the centre of
// the view is kept, in picture coordinates, across zoom steps and changes of
// the pictures shown. Only the exposed part is painted, and a scroll step
// moves what is on screen and paints the uncovered strip. Every conversion
// between window points, device pixels and picture pixels goes through
// ViewGeometry.
#pragma once

#include "workbench/pictures/DisplayImage.h"
#include "workbench/base/ViewGeometry.h"
#include "workbench/base/Views.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ViewerPane {
    QString caption;                           // shown above the pane
    std::shared_ptr<const DisplayImage> image; // nothing: the pane shows emptyText
    QString emptyText;
    int generation = 0; // the load whose picture it shows (0: no load's)
    // Image pixels per window point at natural size: a picture drawn at the
    // screen's resolution (the plot) has the device pixel ratio here.
    double pixelsPerPoint = 1;
};

// A picture pixel under the pointer.
struct PointedPixel {
    int pane = 0;
    RasterPlace pixel;
};

// Captions are dark on light, well above a contrast of 4.5 : 1.
inline constexpr QRgb CaptionInk = 0xFF1A1A1A;
inline constexpr QRgb CaptionGround = 0xFFE4E4E4;

class PictureViewer final : public QAbstractScrollArea {
public:
    explicit PictureViewer(QWidget* parent = nullptr);

    void SetPanes(std::vector<ViewerPane> panes, Placement placement = Placement::Zoomed);
    const std::vector<ViewerPane>& Panes() const { return panes_; }

    // Device pixels per picture pixel (see Zoom.h).
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    void NaturalSize();
    void FitToWindow();
    // Zooms so that the picture pixel under position (viewport coordinates)
    // stays under it wherever the picture does not fit.
    void ZoomAbout(double zoom, QPointF position);
    double DevicePixelRatio() const;

    // The picture point at the centre of the panes.
    QPointF Centre() const { return centre_; }
    void SetCentre(QPointF centre);

    // Where the panes' pictures are drawn (viewport coordinates).
    std::vector<QRect> PictureAreas() const;
    // The conversions for pane i as it is drawn now.
    ViewGeometry GeometryOf(std::size_t pane) const;
    // The picture pixel at position (window points of the viewport, as Qt
    // delivers them: fractional on a screen whose ratio is not 1), if a
    // picture is drawn there.
    std::optional<PointedPixel> PixelAt(QPointF position) const;

    // With several panes, the picture pixel under the pointer is marked in
    // every pane by a crosshair around it: the device pixels of the viewport
    // that show it in each pane, or nothing.
    std::vector<QRect> CrosshairSquares() const;
    // A pinned pixel keeps the crosshair, in every pane, whatever the pointer
    // does; nothing lets it follow the pointer again.
    void SetPinned(std::optional<RasterPlace> pixel);
    std::optional<RasterPlace> Pinned() const { return pinned_; }

    // The view's picture: the single picture at natural size, or all panes
    // side by side with their captions.
    QImage Composed() const;
    // The same picture, drawn when the function is called: on any thread,
    // after the panes have changed too (it holds what it draws), at the size
    // its rule gives: reduced, each pane is averaged down from its own
    // picture and the captions drawn small, never the whole picture made at
    // natural size first.
    PictureTake Composer() const;
    // Lets go of what the panes hold.
    void Clear();

    std::function<void()> OnZoomChanged;
    std::function<void(std::optional<PointedPixel>)> OnPointer;
    std::function<void()> OnPainted;
    // A click on a picture pixel, or Enter over one: that pixel; Esc: nothing.
    std::function<void(std::optional<PointedPixel>)> OnPin;

    static constexpr int Margin = 8; // around a picture, as the specified view places it
    static constexpr int CaptionHeight = 22;
    static constexpr int PaneGap = 6;
    static constexpr int CrosshairArm = 10; // window points beyond the marked pixel

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    Extent LargestPicture() const;
    Extent ViewportExtent() const;
    // The zoom pictures are drawn at: the view's, or for a picture of its own
    // size its natural size, fitted.
    double DrawnZoom() const;
    Arrangement ArrangementAt(double zoom) const;
    // Content (margins and the zoomed picture) and the room to show it, in
    // device pixels.
    Extent ContentSize() const;
    Extent Room() const;
    // Pane i's picture area in device pixels of the viewport.
    QRect DeviceAreaOf(std::size_t pane) const;
    // Asks for the crosshair's squares and their arms to be painted again.
    void UpdateCrosshair();
    void Relayout();
    void PlaceScrollBars();
    void CentreFromScrollBars();
    void FollowPointer();
    // Tells OnPointer and moves the crosshair.
    void Point(std::optional<PointedPixel> pixel);
    void DrawCrosshair(QPainter& painter) const;
    static void DrawCaption(QPainter& painter, const QRect& band, const QString& caption);

    std::vector<ViewerPane> panes_;
    Placement placement_ = Placement::Zoomed;
    std::vector<RectI> areas_; // the pictures' areas, window points
    double zoom_ = 1;
    QPointF centre_{0, 0};
    bool centreKnown_ = false;
    bool placing_ = false;                 // scroll bars being set by Relayout
    std::optional<QPointF> pointer_;       // where the pointer rests over the viewport
    std::optional<RasterPlace> crosshair_; // the picture pixel marked in every pane
    std::optional<RasterPlace> pinned_;    // marked instead, in every pane, while pinned
    // A picture point held under the pointer (device pixels from the picture
    // area's corner) since the last Ctrl+wheel step, until the view scrolls.
    struct Anchor {
        PointF picture, pointer;
    };
    std::optional<Anchor> anchor_;
};
