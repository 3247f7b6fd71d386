/*
 * Previews the selected picture file in a pane and, on request, in a larger window. ShowFile
 * clears the pane and asks the loader for the file; the result returns through the event queue to
 * Show, which accepts it only if its request number is still the latest. Both views draw the
 * pane's image_ through PaintFitted, so a change of image_ needs a repaint, not a new view.
 */
#include "PicturePreview.h"

#include "BitmapImages.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NoPictureCaption = QStringLiteral("Picture:");
const QString NoPictureText = QStringLiteral("(None)");
const QString PreviewText = QStringLiteral("Preview");
constexpr int PaneWidth = 180;
constexpr int PaneAreaHeight = 160;

class FittedImage final : public QWidget {
public:
    FittedImage(const QImage& image, QString noText, QWidget* parent)
        : QWidget(parent)
        , image_(image)
        , noText_(std::move(noText))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintFitted(*this, image_, noText_); }

private:
    // A reference, not a copy: the image must outlive this widget, and whoever changes it must
    // call update().
    const QImage& image_;
    QString noText_;
};

QString SizeCaption(int width, int height)
{
    return QStringLiteral(" (%1x%2)").arg(width).arg(height);
}

} // namespace

void PaintFitted(QWidget& widget, const QImage& image, const QString& noText)
{
    QPainter painter(&widget);
    const QRect area = widget.rect();
    if (image.isNull()) {
        painter.drawText(area, Qt::AlignCenter, noText);
        return;
    }
    // Small images are enlarged too. An image of 400x200 in an area of 180x160 becomes 180x90,
    // drawn 35 pixels below the top.
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                       fitted.width(), fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

PicturePreviewPane::PicturePreviewPane(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    caption_ = new QLabel(NoPictureCaption, this);
    previewButton_ = new QToolButton(this);
    previewButton_->setToolTip(PreviewText);
    previewButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    previewButton_->setEnabled(false);
    header->addWidget(caption_, 1);
    header->addWidget(previewButton_);
    layout->addLayout(header);
    area_ = new FittedImage(image_, NoPictureText, this);
    area_->setMinimumSize(PaneWidth, PaneAreaHeight);
    layout->addWidget(area_, 1);
    QObject::connect(previewButton_, &QToolButton::clicked, this, [this] { OpenPreviewWindow(); });
    // The worker hands each preview to this pane's thread through its event
    // queue; the loader is ended before the pane, and Qt drops events for a
    // pane that is gone.
    loader_ = std::make_unique<PreviewLoader>([this](PicturePreview preview) {
        // The queued call runs after the worker's callback has returned, so it shares ownership of
        // the preview instead of referring to the parameter.
        auto delivered = std::make_shared<PicturePreview>(std::move(preview));
        QMetaObject::invokeMethod(
            this, [this, delivered] { Show(*delivered); }, Qt::QueuedConnection);
    });
}

PicturePreviewPane::~PicturePreviewPane()
{
    loader_.reset();
}

void PicturePreviewPane::ShowFile(const QString& path)
{
    ShowNothing();
    if (!QFileInfo(path).isFile()) {
        loader_->Cancel();
        // No load follows for a path that is not a file; equal numbers make Loading() false.
        shown_ = requested_;
        return;
    }
    // Show runs from this thread's event queue, so requested_ is set before the result can be
    // compared with it, however fast the worker is.
    requested_ = loader_->Load(path.toStdString());
}

void PicturePreviewPane::Show(const PicturePreview& preview)
{
    if (preview.request != requested_) return; // overtaken by a newer selection
    // Set before the test for a graphic, so that a failed load also ends Loading() and leaves the
    // pane empty.
    shown_ = preview.request;
    if (!preview.graphic) return;
    image_ = ToQImage(preview.graphic.get());
    hasPicture_ = true;
    caption_->setText(SizeCaption(preview.width, preview.height));
    previewButton_->setEnabled(true);
    area_->update();
}

void PicturePreviewPane::ShowNothing()
{
    image_ = QImage();
    hasPicture_ = false;
    caption_->setText(NoPictureCaption);
    previewButton_->setEnabled(false);
    area_->update();
}

QString PicturePreviewPane::Caption() const
{
    return caption_->text();
}

void PicturePreviewPane::OpenPreviewWindow()
{
    QDialog window(this);
    window.setWindowTitle(PreviewText);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FittedImage(image_, NoPictureText, &window));
    const QSize available = screen()->availableGeometry().size() * 3 / 4;
    // The screen limit comes last and so wins over the minimum. With 1200x750 available, an image
    // of 100x900 first grows to 360x900 and is then cut to 360x750.
    window.resize(image_.isNull()
                      ? QSize(PaneWidth * 2, PaneAreaHeight * 2)
                      : image_.size().expandedTo(QSize(PaneWidth * 2, PaneAreaHeight * 2)).boundedTo(available));
    window.exec();
}
