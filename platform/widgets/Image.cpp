#include "Image.h"

#include "BitmapImages.h"
#include "FormReader.h"

#include <QPainter>
#include <QWidget>

namespace {

// Paints the picture; the image is made from it at the first paint after a
// change, so a picture that is never shown is never converted.
class ImageView final : public QWidget {
public:
    explicit ImageView(const TPicture& picture) : picture_(picture) {}

    void PictureChanged()
    {
        stale_ = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (stale_) {
            image_ = ToQImage(picture_.Graphic());
            stale_ = false;
        }
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    const TPicture& picture_;
    QImage image_;
    bool stale_ = true;
};

} // namespace

TImage::TImage(TComponent* owner) : TControl(owner), picture_(std::make_unique<TPicture>())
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
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    static_cast<ImageView*>(View())->PictureChanged();
}

bool TImage::ReadProperty(const FormProperty& property, FormReader& reader)
{
    if (property.name == "AutoSize") SetAutoSize(reader.Boolean(property));
    else return TControl::ReadProperty(property, reader);
    return true;
}
