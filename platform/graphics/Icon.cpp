/*
 * Rejects all icon data with EInvalidGraphic; a clone takes over the stored bytes and size without
 * loading.
 */
#include "Icon.h"

#include "Exceptions.h"
#include "Messages.h"

void TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    (void)bytes;
    throw EInvalidGraphic(SInvalidIcon);
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->bytes_ = bytes_;
    copy->width_ = width_;
    copy->height_ = height_;
    return copy;
}
