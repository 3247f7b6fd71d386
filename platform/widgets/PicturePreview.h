// The open dialog's preview: a pane that shows the selected file scaled to
// fit with its proportions kept, under " (width x height)", or "Picture:" and
// "(None)" when there is nothing to show; and a larger "Preview" window.
// Files are loaded on a worker thread, so a slow or huge file never holds the
// dialog: the pane shows nothing until the picture arrives, and a newer
// selection gives up the load under way.
#pragma once

#include "platform/graphics/picture/PreviewLoader.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QToolButton;

class PicturePreviewPane final : public QWidget {
public:
    explicit PicturePreviewPane(QWidget* parent = nullptr);
    ~PicturePreviewPane() override;

    // Starts loading path by the picture rules and shows nothing meanwhile;
    // a file that fails to load shows nothing and is never reported.
    void ShowFile(const QString& path);
    // True while the latest file asked for has not arrived yet.
    bool Loading() const { return shown_ != requested_; }

    QString Caption() const;
    bool HasPicture() const { return hasPicture_; }
    const QImage& Image() const { return image_; }
    QToolButton* PreviewButton() const { return previewButton_; }

private:
    void ShowNothing();
    // Takes a finished preview on the window's thread.
    void Show(const PicturePreview& preview);
    void OpenPreviewWindow();

    QLabel* caption_ = nullptr;
    QToolButton* previewButton_ = nullptr;
    QWidget* area_ = nullptr;
    QImage image_;
    bool hasPicture_ = false;
    std::uint64_t requested_ = 0;
    std::uint64_t shown_ = 0;
    std::unique_ptr<PreviewLoader> loader_;
};

// Draws image scaled to fit rect with its proportions kept, centred; a null
// image draws noText centred instead.
void PaintFitted(QWidget& widget, const QImage& image, const QString& noText);
