/*
 * Turns a picture into PNG bytes on a job's thread and then puts them on the clipboard.
 * ClipboardCopier::Copy starts the job, PrepareCopy takes, reduces and encodes the picture there,
 * and the finished CopiedPicture goes to a callback that calls PutOnClipboard and words the status
 * text. Each Copy has a number, and a callback whose number is no longer the latest does nothing.
 */
#include "ClipboardCopy.h"

#include "BackgroundJobs.h"
#include "StatusTexts.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/widgets/Application.h"

#include <cmath>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString SizeText(QSize size)
{
    return QString::number(size.width()) + Text(" × ") + QString::number(size.height());
}

// The encoder's output, which fails the encoding once the job is cancelled,
// so that a window closing mid-copy need not wait for the PNG.
class CancellableBuffer final : public QBuffer {
public:
    // Has to be constructed on the job's own thread, because the flag is looked up once, here.
    explicit CancellableBuffer(QByteArray* bytes)
        : QBuffer(bytes)
        , flag_(CurrentCancellation())
    {
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (flag_ && flag_->Cancelled()) return -1;
        return QBuffer::writeData(data, length);
    }

private:
    const Cancellation* flag_;
};

} // namespace

QSize CopySize(QSize size)
{
    const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
    if (pixels <= CopyPixelLimit) return size;
    // Both sides shrink by the square root of the ratio of the areas: 8192 × 4096 is twice the
    // limit, so the scale is about 0.7071 and the result 5792 × 2896.
    double scale = std::sqrt(static_cast<double>(CopyPixelLimit) / static_cast<double>(pixels));
    // Rounding down each side keeps the product within the limit.
    const auto scaled = [&](double s) {
        return QSize(std::max(1, static_cast<int>(size.width() * s)), std::max(1, static_cast<int>(size.height() * s)));
    };
    QSize result = scaled(scale);
    // A side held at 1 can leave too many pixels: 1 × 100,000,000 gets the scale 0.4096 and comes
    // out as 1 × 40,960,000, so the scale goes on down until the long side fits.
    while (static_cast<std::int64_t>(result.width()) * result.height() > CopyPixelLimit) {
        scale *= 0.999;
        result = scaled(scale);
    }
    return result;
}

CopiedPicture PrepareCopy(const std::function<QImage()>& take)
{
    QImage picture = take();
    CopiedPicture copied;
    if (picture.isNull()) return copied;
    // Noted before the scaling, which replaces picture.
    copied.original = picture.size();
    copied.size = CopySize(picture.size());
    // Averaged down, so that a halftone keeps its tone.
    StopIfCancelled();
    if (copied.Reduced()) picture = picture.scaled(copied.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    StopIfCancelled();
    CancellableBuffer buffer(&copied.png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // A cancelled encoding leaves cut-off bytes in copied.png; raising here keeps them from being
    // returned as a picture.
    StopIfCancelled();
    return copied;
}

void PutOnClipboard(const CopiedPicture& copied)
{
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), copied.png);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString CopyingText()
{
    return Text("複製畫面中…");
}

QString CopiedText(const CopiedPicture& copied)
{
    if (!copied.Reduced()) return Text("已複製畫面（") + SizeText(copied.size) + Text("）");
    return Text("已複製縮小的畫面（") + SizeText(copied.size) + Text("，原為 ") + SizeText(copied.original) +
        Text("：超過 4096 × 4096 像素的畫面縮小後複製）");
}

void ClipboardCopier::Copy(std::function<QImage()> take, std::function<void(std::optional<QString>)> note)
{
    // Counted up before the cancel, so that the earlier job's callbacks are already outdated
    // whenever they come.
    const int copy = ++copies_;
    if (job_) jobs_.Cancel(*job_);
    note(CopyingText());
    job_ = jobs_.Start<CopiedPicture>([take = std::move(take)] { return PrepareCopy(take); },
                                      [this, copy, note](CopiedPicture copied) {
                                          if (copy != copies_) return;
                                          job_.reset();
                                          if (copied.png.isEmpty()) return note(NothingToTakeText(QString()));
                                          PutOnClipboard(copied);
                                          note(CopiedText(copied));
                                      },
                                      [this, copy, note](std::exception_ptr failure) {
                                          if (copy != copies_) return;
                                          job_.reset();
                                          note(std::nullopt);
                                          RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
                                      });
}
