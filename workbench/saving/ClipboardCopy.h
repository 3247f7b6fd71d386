// Copy (複製畫面): the view's picture goes to the clipboard as PNG bytes,
// made off the main thread. Qt would otherwise hand the clipboard a QImage
// and encode it on the main thread whenever another program pastes, which
// holds the window up for seconds on a large picture. A picture of more
// pixels than CopyPixelLimit is made reduced to at most that many (a paste
// of hundreds of megabytes helps nobody), never made at natural size first,
// and the status bar says so. Every allocation of the copy asks the memory
// budget first; a copy that does not fit says "Out of memory." in the
// status bar and the window goes on. Closing the window or a new Copy
// cancels it within a row of the picture or a piece of its PNG.
#pragma once

#include "workbench/pictures/DisplayImage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class BackgroundJobs;

// The most pixels a copied picture has: as many as 4096 x 4096 has (a wide
// picture keeps its shape and may be wider than 4096).
inline constexpr std::int64_t CopyPixelLimit = std::int64_t{4096} * 4096;

struct CopiedPicture {
    QByteArray png;
    QSize size;     // as copied
    QSize original; // as the view has it
    bool Reduced() const { return size != original; }
};

// The size a picture of `size` is copied at: itself within the limit, else
// scaled down, both sides by one factor, to the largest size within it.
QSize CopySize(QSize size);

// Takes the picture at CopySize of its natural size and encodes it; for a
// thread of its own. A null picture gives an empty CopiedPicture. Raises
// EOutOfMemory "Out of memory" when the picture or its PNG does not fit,
// ECancelled when the thread's flag is set before it is done (Cancellation.h).
CopiedPicture PrepareCopy(const PictureTake& take);

// Offers the bytes on the clipboard as "image/png" (main thread).
void PutOnClipboard(const CopiedPicture& copied);

// What the status bar says while copying and after.
QString CopyingText();
QString CopiedText(const CopiedPicture& copied);
// A copy that failed, with the failure's message ("Out of memory.").
QString CopyFailedText(const QString& message);

// Copies one picture at a time: a Copy drops an earlier one still encoding.
class ClipboardCopier {
public:
    explicit ClipboardCopier(BackgroundJobs& jobs)
        : jobs_(jobs)
    {
    }

    // Copies what take makes (on a thread of its own); note gets what the
    // status bar is to say while copying and after, a failure included.
    void Copy(PictureTake take, std::function<void(std::optional<QString>)> note);

private:
    BackgroundJobs& jobs_;
    int copies_ = 0; // the latest Copy
    std::optional<int> job_;
};
