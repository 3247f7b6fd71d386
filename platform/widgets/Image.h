// TImage: a control that shows its picture at natural size from its top-left
// corner, never stretched or centred. With AutoSize it takes the size of
// each new picture whose sides are both above 0.
#pragma once

#include "Control.h"
#include "platform/graphics/picture/Picture.h"

#include <cstdint>
#include <memory>

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    std::string_view ClassName() const override { return "TImage"; }

    TPicture* Picture() const { return picture_.get(); }

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    bool ReadProperty(const FormProperty& property, FormReader& reader) override;

    // Counts the changes of the picture held, so that a caller can tell
    // whether a command gave the view a new picture.
    std::uint64_t PictureGeneration() const { return pictureGeneration_; }

private:
    void PictureChanged();

    std::unique_ptr<TPicture> picture_;
    bool autoSize_ = false;
    std::uint64_t pictureGeneration_ = 0;
};
