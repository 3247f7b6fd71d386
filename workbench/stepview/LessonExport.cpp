/*
 * Writes a lesson's steps as a GIF, PNG frames or a PDF on a worker thread. The constructor works
 * out the steps, Start launches Run, and Run calls the writer for the chosen format. The writers
 * report through one progress function, which stores the count and answers whether to go on; that
 * is how cancelling reaches them. The outcome is left in members for the owner to read.
 */
#include "LessonExport.h"

#include "workbench/base/PainterCanvas.h"

#include "compare/FontFiles.h"
#include "compare/RasterCanvas.h"
#include "formats/WholeFile.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <unistd.h>

bool WriteLessonPdf(LessonFrames& frames, const std::vector<RasterPlace>& steps, const std::string& path,
                    const LessonRequest& request, const LessonProgress& progress)
{
    // Written beside the target and renamed at the end, as every file is.
    const std::string partial = TemporaryNameFor(path, static_cast<long>(::getpid()));
    bool cancelled = false;
    {
        // The inner block closes the PDF before the file is renamed or removed.
        QPdfWriter writer(QString::fromStdString(partial));
        writer.setCreator(QStringLiteral("halftone"));
        writer.setResolution(96);
        // Points are 1/72 inch and the resolution is 96 per inch, so a width of 640 becomes 480
        // points and again 640 units. With no margins, one canvas unit is one unit of the request.
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(request.width * 0.75, request.height * 0.75), QPageSize::Point),
                        QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            QFile::remove(QString::fromStdString(partial));
            throw EFCreateError("Cannot create file " + path);
        }
        QFont font(QString::fromUtf8(WindowFontFamily));
        PainterCanvas canvas(painter, font);
        TBitmap measureBitmap;
        RasterCanvas measure(measureBitmap, 1, 1);
        for (std::size_t i = 0; i < steps.size() && !cancelled; ++i) {
            // The writer starts with a page open, so three steps need only two new pages.
            if (i > 0) writer.newPage();
            const StepScene scene = frames.SceneAt(steps[i]);
            DrawStep(canvas, scene, LayOutStep(measure, scene, request.width, request.height));
            if (progress && !progress(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(steps.size())))
                cancelled = true;
        }
        painter.end();
    }
    if (cancelled) {
        QFile::remove(QString::fromStdString(partial));
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        QFile::remove(QString::fromStdString(partial));
        throw EFCreateError("Cannot create file " + path);
    }
    return true;
}

LessonExport::LessonExport(std::shared_ptr<const DecisionTrace> trace, std::shared_ptr<const WrapObservation> wraps,
                           LessonExportChoice choice)
    : trace_(std::move(trace))
    , wraps_(std::move(wraps))
    , choice_(std::move(choice))
{
    // Reads the members, since the parameters have been moved from. Neither pointer may be null.
    steps_ = LessonSteps(*trace_, *wraps_, choice_.request);
}

LessonExport::~LessonExport()
{
    // The flag must be set before the join, or the join would wait for the whole export.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void LessonExport::Start()
{
    // To be called once: assigning over a thread that is still joinable ends the program.
    worker_ = std::thread([this] { Run(); });
}

std::optional<std::string> LessonExport::Failure() const
{
    const std::lock_guard lock(failureLock_);
    return failure_;
}

void LessonExport::Run()
{
    const LessonProgress progress = [this](std::int64_t done, std::int64_t) {
        done_ = done;
        return !cancel_.load();
    };
    try {
        LessonFrames frames(*trace_, *wraps_, choice_.request);
        bool whole = true;
        switch (choice_.format) {
        case LessonFormat::Gif:
            whole = WriteLessonGif(frames, steps_, choice_.path, choice_.request.delayMs, progress);
            break;
        case LessonFormat::PngFrames: whole = WriteLessonFrames(frames, steps_, choice_.path, progress); break;
        case LessonFormat::Pdf: whole = WriteLessonPdf(frames, steps_, choice_.path, choice_.request, progress); break;
        }
        cancelled_ = !whole;
    } catch (const Exception& failure) {
        const std::lock_guard lock(failureLock_);
        failure_ = failure.Message();
    } catch (const std::exception& failure) {
        const std::lock_guard lock(failureLock_);
        failure_ = failure.what();
    }
    // Set last, after a failure too, so that the outcome is already stored when this turns true.
    finished_ = true;
}
