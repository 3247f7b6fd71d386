/*
 * Rejects all metafile data with EInvalidGraphic; a clone gets the stored bytes and size directly,
 * without loading them.
 */
#include "Metafile.h"

#include "Exceptions.h"
#include "Messages.h"

void TMetafile::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    (void)bytes;
    throw EInvalidGraphic(SInvalidMetafile);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    auto copy = std::make_unique<TMetafile>();
    copy->bytes_ = bytes_;
    copy->width_ = width_;
    copy->height_ = height_;
    return copy;
}
