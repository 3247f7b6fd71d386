#include "PicturePreview.h"

#include "BitmapImages.h"
#include "platform/graphics/Picture.h"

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
        : QWidget(parent), image_(image), noText_(std::move(noText))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintFitted(*this, image_, noText_); }

private:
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
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                       fitted.width(), fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

PicturePreviewPane::PicturePreviewPane(QWidget* parent) : QWidget(parent)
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
}

void PicturePreviewPane::ShowFile(const QString& path)
{
    ShowNothing();
    if (!QFileInfo(path).isFile()) return;
    TPicture picture;
    try {
        picture.LoadFromFile(path.toStdString());
    } catch (...) {
        return;  // a preview never reports a failure
    }
    if (!picture.Graphic() || picture.Graphic()->Empty()) return;
    image_ = ToQImage(picture.Graphic());
    hasPicture_ = true;
    caption_->setText(SizeCaption(picture.Width(), picture.Height()));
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
    window.resize(image_.isNull() ? QSize(PaneWidth * 2, PaneAreaHeight * 2)
                                  : image_.size().expandedTo(QSize(PaneWidth * 2, PaneAreaHeight * 2)).boundedTo(available));
    window.exec();
}
