#include "ClipboardCopy.h"

#include "workbench/pictures/BackgroundJobs.h"
#include "workbench/figures/StatusTexts.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FailureText.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/foundation/TextRules.h"

#include <cmath>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The failure's message as the error box would show it ("Out of memory.").
QString FailureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        return QString::fromStdString(ErrorBoxText(MessageOfCurrentFailure()));
    }
}

QString SizeText(QSize size)
{
    return QString::number(size.width()) + Text(" × ") + QString::number(size.height());
}

// The encoder's output, which fails the encoding once the job is cancelled,
// so that a window closing mid-copy need not wait for the PNG.
class CancellableBuffer final : public QBuffer {
public:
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
    double scale = std::sqrt(static_cast<double>(CopyPixelLimit) / static_cast<double>(pixels));
    // Rounding down each side keeps the product within the limit.
    const auto scaled = [&](double s) {
        return QSize(std::max(1, static_cast<int>(size.width() * s)), std::max(1, static_cast<int>(size.height() * s)));
    };
    QSize result = scaled(scale);
    while (static_cast<std::int64_t>(result.width()) * result.height() > CopyPixelLimit) {
        scale *= 0.999;
        result = scaled(scale);
    }
    return result;
}

CopiedPicture PrepareCopy(const PictureTake& take)
{
    CopiedPicture copied;
    const QImage taken = take([&copied](QSize natural) {
        copied.original = natural;
        copied.size = CopySize(natural);
        return copied.size;
    });
    if (taken.isNull()) return {};
    if (!copied.original.isValid()) {
        // A taker that has its picture already and asked no size.
        copied.original = taken.size();
        copied.size = CopySize(taken.size());
    }
    // A picture that came at another size than asked is averaged down here,
    // so that a halftone keeps its tone.
    const QImage picture = ReducedImage(taken, copied.size);
    StopIfCancelled();
    // Room for the PNG at its largest (stored, not compressed) is taken at
    // once, so that the encoder never runs out part way.
    const std::int64_t pixels = static_cast<std::int64_t>(picture.width()) * picture.height();
    const MemoryNeed encoding = MemoryNeed()
                                    .AddPerPixel(picture.width(), picture.height(), 4)
                                    .Add(static_cast<std::uint64_t>(picture.height() + pixels / 1000 + 65536));
    RequireMemory(encoding);
    copied.png.reserve(static_cast<qsizetype>(encoding.Bytes()));
    CancellableBuffer buffer(&copied.png);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = picture.save(&buffer, "PNG");
    StopIfCancelled();
    if (!encoded) throw EOutOfMemory(SOutOfMemory);
    copied.png.squeeze();
    return copied;
}

void PutOnClipboard(const CopiedPicture& copied)
{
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
        Text("：像素多於 4096 × 4096 的畫面縮小後複製）");
}

QString CopyFailedText(const QString& message)
{
    return Text("無法複製畫面：") + message;
}

void ClipboardCopier::Copy(PictureTake take, std::function<void(std::optional<QString>)> note)
{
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
                                          note(CopyFailedText(FailureMessage(failure)));
                                      });
}
