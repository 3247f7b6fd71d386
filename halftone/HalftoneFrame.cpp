#include "HalftoneFrame.h"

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
