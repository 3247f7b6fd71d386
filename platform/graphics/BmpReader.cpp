#include "BmpReader.h"

#include "Exceptions.h"
#include "Messages.h"

std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file)
{
    if (file.empty()) return nullptr;
    throw EInvalidGraphic(SInvalidBitmap);
}
