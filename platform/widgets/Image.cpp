#include "Image.h"

#include "BitmapImages.h"
#include "FormReader.h"
#include "TimingLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Paints the picture; the image is made from it at the first paint after a
// change, so a picture that is never shown is never converted.
class ImageView final : public QWidget {
public:
    explicit ImageView(const TPicture& picture)
        : picture_(picture)
    {
    }

    void PictureChanged()
    {
        stale_ = true;
        update();
    }

protected:
    // Only the part the window system asks for is drawn: a scroll step
    // repaints a strip, not the whole picture.
    void paintEvent(QPaintEvent* event) override
    {
        if (stale_) {
            image_ = ToQImage(picture_.Graphic());
            stale_ = false;
        }
        if (!image_.isNull()) {
            const QRect exposed = event->rect() & image_.rect();
            QPainter painter(this);
            painter.drawImage(exposed.topLeft(), image_, exposed);
        }
        timing::PaintEnded();
    }

private:
    const TPicture& picture_;
    QImage image_;
    bool stale_ = true;
};

} // namespace

TImage::TImage(TComponent* owner)
    : TControl(owner)
    , picture_(std::make_unique<TPicture>())
{
    AttachView(new ImageView(*picture_));
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this] { PictureChanged(); };
}

TImage::~TImage()
{
    picture_->OnChange = nullptr;
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
}

void TImage::PictureChanged()
{
    ++pictureGeneration_;
    if (Visible()) timing::HandOver();
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    static_cast<ImageView*>(View())->PictureChanged();
}

bool TImage::ReadProperty(const FormProperty& property, FormReader& reader)
{
    if (property.name == "AutoSize")
        SetAutoSize(reader.Boolean(property));
    else
        return TControl::ReadProperty(property, reader);
    return true;
}
