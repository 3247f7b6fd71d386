// TIcon: an icon file, checked but never drawn by this program.
#pragma once

#include "Graphic.h"

#include <vector>

class TIcon final : public TGraphic {
public:
    bool Empty() const override { return bytes_.empty(); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Raises EInvalidGraphic "Icon image is not valid" unless the bytes start
    // with an icon directory whose entries lie inside the file.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    std::vector<std::uint8_t> bytes_;
    int width_ = 0, height_ = 0;
};
