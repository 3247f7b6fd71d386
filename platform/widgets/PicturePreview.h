// The open dialog's preview: a pane that shows the selected file scaled to
// fit with its proportions kept, under " (width x height)", or "Picture:" and
// "(None)" when there is nothing to show; and a larger "Preview" window.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;

class PicturePreviewPane final : public QWidget {
public:
    explicit PicturePreviewPane(QWidget* parent = nullptr);

    // Loads path by the picture rules; a file that fails to load shows
    // nothing and is never reported.
    void ShowFile(const QString& path);

    QString Caption() const;
    bool HasPicture() const { return hasPicture_; }
    const QImage& Image() const { return image_; }
    QToolButton* PreviewButton() const { return previewButton_; }

private:
    void ShowNothing();
    void OpenPreviewWindow();

    QLabel* caption_ = nullptr;
    QToolButton* previewButton_ = nullptr;
    QWidget* area_ = nullptr;
    QImage image_;
    bool hasPicture_ = false;
};

// Draws image scaled to fit rect with its proportions kept, centred; a null
// image draws noText centred instead.
void PaintFitted(QWidget& widget, const QImage& image, const QString& noText);
