// Copy (複製畫面): the view's picture goes to the clipboard as PNG bytes,
// made off the main thread. Qt would otherwise hand the clipboard a QImage
// and encode it on the main thread whenever another program pastes, which
// holds the window up for seconds on a large picture. A picture above
// CopyPixelLimit is reduced to fit within it first (a paste of hundreds of
// megabytes helps nobody), and the status bar says so.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class BackgroundJobs;

// The most pixels a copied picture has: 4096 x 4096.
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

// Takes the picture and encodes it; for a thread of its own. A null picture
// gives an empty CopiedPicture. Raises ECancelled when the thread's flag is
// set before it is done (Cancellation.h).
CopiedPicture PrepareCopy(const std::function<QImage()>& take);

// Offers the bytes on the clipboard as "image/png" (main thread).
void PutOnClipboard(const CopiedPicture& copied);

// What the status bar says while copying and after.
QString CopyingText();
QString CopiedText(const CopiedPicture& copied);

// Copies one picture at a time: a Copy drops an earlier one still encoding.
class ClipboardCopier {
public:
    explicit ClipboardCopier(BackgroundJobs& jobs)
        : jobs_(jobs)
    {
    }

    // Copies what take makes (on a thread of its own); note gets what the
    // status bar is to say while copying and after (nothing once it failed:
    // the failure is shown as any other).
    void Copy(std::function<QImage()> take, std::function<void(std::optional<QString>)> note);

private:
    BackgroundJobs& jobs_;
    int copies_ = 0; // the latest Copy
    std::optional<int> job_;
};
