// TMetafile: a Windows metafile (placeable or standard WMF, or EMF), checked
// but never drawn by this program.
#pragma once

#include "Graphic.h"

#include <vector>

class TMetafile final : public TGraphic {
public:
    bool Empty() const override { return bytes_.empty(); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Raises EInvalidGraphic "Metafile is not valid" unless the bytes hold a
    // placeable or standard WMF header, or an EMF header record with its
    // signature.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    std::vector<std::uint8_t> bytes_;
    int width_ = 0, height_ = 0;
};
