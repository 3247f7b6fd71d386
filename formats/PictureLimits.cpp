#include "PictureLimits.h"

#include "PictureReaders.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/TextRules.h"

#include <string>

namespace {

// The BMP loader's limits (BmpHeader.h), so that every picture that decodes
// can be halftoned as a BMP of the same size could.
constexpr std::uint64_t MaxSide = 65535;
constexpr std::uint64_t MaxPixels = std::uint64_t{1} << 27;

} // namespace

void CheckDecodedSize(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels)
        throw EInvalidGraphic(FormatMessage(STooLarge, std::to_string(width) + " x " + std::to_string(height)));
}

void RequireDecodingMemory(std::int64_t width, std::int64_t height, const MemoryNeed& decoderNeed,
                           const NeedForSize& callerNeed)
{
    MemoryNeed need;
    need.AddBitmap(width, height, 24).Add(decoderNeed);
    if (callerNeed) need.Add(callerNeed(width, height));
    RequireMemory(need);
}
