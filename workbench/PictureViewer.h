// The workbench's picture area: one picture, or several side by side, drawn
// at one zoom and scrolled together, so that the same spot of each shows in
// its pane. The point at the centre of the view is kept, in picture
// coordinates, across zoom steps and changes of the pictures shown. Only the
// exposed part is painted, and a scroll step moves what is on screen and
// paints the uncovered strip.
#pragma once

#include "DisplayImage.h"

#include <QAbstractScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ViewerPane {
    QString caption;                              // shown above the pane when there are several
    std::shared_ptr<const DisplayImage> image;    // nothing: the pane shows emptyText
    QString emptyText;
};

// A picture pixel under the pointer.
struct PointedPixel {
    int pane = 0;
    int x = 0, y = 0;
};

class PictureViewer final : public QAbstractScrollArea {
public:
    explicit PictureViewer(QWidget* parent = nullptr);

    void SetPanes(std::vector<ViewerPane> panes);
    const std::vector<ViewerPane>& Panes() const { return panes_; }

    // Device pixels per picture pixel (see Zoom.h).
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    void NaturalSize();
    void FitToWindow();
    // Zooms so that the picture pixel under position (viewport
    // coordinates) stays under it.
    void ZoomAbout(double zoom, QPoint position);
    double DevicePixelRatio() const;

    // The picture point at the centre of the panes.
    QPointF Centre() const { return centre_; }
    void SetCentre(QPointF centre);

    // Where the panes' pictures are drawn (viewport coordinates).
    std::vector<QRect> PictureAreas() const;
    // The picture pixel at position, if a picture is drawn there.
    std::optional<PointedPixel> PixelAt(QPoint position) const;

    // The view's picture: the single picture at natural size, or all panes
    // side by side with their captions.
    QImage Composed() const;

    std::function<void()> OnZoomChanged;
    std::function<void(std::optional<PointedPixel>)> OnPointer;

    static constexpr int Margin = 8;          // around a picture, as the specified view places it
    static constexpr int CaptionHeight = 22;
    static constexpr int PaneGap = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Layout {
        std::vector<QRect> panes;     // each pane with its caption
        std::vector<QRect> pictures;  // where the pictures are drawn
    };
    Layout MakeLayout() const;
    QSize LargestPicture() const;
    int MarginInDevicePixels() const;
    // Content (margins and the zoomed picture) and the room to show it, in
    // device pixels.
    QSize ContentSize() const;
    QSize Room() const;
    void Relayout();
    void CentreFromScrollBars();

    std::vector<ViewerPane> panes_;
    Layout layout_;
    double zoom_ = 1;
    QPointF centre_{0, 0};
    bool centreKnown_ = false;
    bool placing_ = false;  // scroll bars being set by Relayout
};
