#include "HalftoneFrame.h"

#include "NeutralPixels.h"

#include "platform/graphics/MemoryBudget.h"
#include "platform/graphics/Notices.h"

TBitmap* SourceBitmapOrNotice(TPicture& source)
{
    TBitmap* const bitmap = source.Bitmap();
    if (bitmap->Empty()) {
        ShowMessage(NoPictureNotice);
        return nullptr;
    }
    return bitmap;
}

void RequireMemoryForRun(const TBitmap& source, std::uint64_t stepBytesPerPixel)
{
    // The working bitmap always gets storage of its own: a conversion, or the
    // blank rows the grey pass writes from a 24-bit source.
    RequireMemory(MemoryNeed()
                      .AddBitmap(source.Width(), source.Height(), 24)
                      .AddPerPixel(source.Width(), source.Height(), stepBytesPerPixel));
}

std::unique_ptr<TBitmap> MakeWorkingBitmap(const TBitmap& source)
{
    auto working = std::make_unique<TBitmap>();
    working->Assign(source);
    // The passes read and write every row as 3-byte pixels; other formats
    // are converted first. The conversion builds new storage, so the shared
    // source pixels stay as they are.
    working->ConvertTo24Bit();
    return working;
}

void HandOver(std::unique_ptr<TBitmap> working, TPicture& result)
{
    result.Assign(working.get());
}

void WriteGreyRow(const std::uint8_t* from, std::uint8_t* to, std::int16_t* cells, int width)
{
    int x = 0;
    if constexpr (NeutralPixelWordsFit) {
        // Each group's twelve bytes are all read before any is written, so
        // `from` may be `to`.
        for (; x + 4 <= width; x += 4) {
            const std::uint8_t* const pixels = from + 3 * static_cast<std::size_t>(x);
            std::uint8_t greys[4];
            for (int i = 0; i < 4; ++i) {
                const std::uint8_t* const pixel = pixels + 3 * i;
                greys[i] = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
            }
            WriteFourNeutralPixels(to + 3 * static_cast<std::size_t>(x), greys);
            if (cells)
                for (int i = 0; i < 4; ++i) cells[x + i] = greys[i];
        }
    }
    for (; x < width; ++x) {
        const std::uint8_t* const pixel = from + 3 * static_cast<std::size_t>(x);
        const std::uint8_t grey = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
        std::uint8_t* const target = to + 3 * static_cast<std::size_t>(x);
        target[0] = grey;
        target[1] = grey;
        target[2] = grey;
        if (cells) cells[x] = grey;
    }
}
