/*
 * Runs two background jobs, one tracing the halftoning decisions of a load and one measuring the
 * tone of a pair of results, and keeps what each delivers. A request returns at once when its
 * answer is kept or under way. Otherwise it asks the memory budget, gives the job a bitmap of its
 * own, cancels the job before it and notes what is now being worked on. Delivery and failure both
 * clear that note, so a failed request can be made again. The wrap picture draws on the marks of
 * the kept trace.
 */
#include "Findings.h"

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/widgets/Application.h"

void Findings::RequestTrace(const LoadedPicture& loaded)
{
    if (loaded.bitmap->Empty() || TraceReady(loaded.generation) || tracing_ == loaded.generation) return;
    const TBitmap& bitmap = *loaded.bitmap;
    // Asked before CancelTrace, so that when this raises, a trace under way for another load goes
    // on and the kept one stays.
    RequireMemory(MemoryNeed()
                      .Add(WrapObservationNeed(bitmap.Width(), bitmap.Height()))
                      .Add(DecisionTraceNeed(bitmap.Width(), bitmap.Height()))
                      .AddBitmap(bitmap.Width(), bitmap.Height(), 1)
                      .AddBitmap(bitmap.Width(), bitmap.Height(), 1));
    // The job gets its own bitmap: using one marks it (see ObserveWraps).
    auto source = std::make_shared<TBitmap>();
    source->Assign(bitmap);
    const int generation = loaded.generation;
    CancelTrace();
    tracing_ = generation;
    traceJob_ = jobs_.Start<Traced>(
        [source, generation] {
            auto wraps = std::make_shared<WrapObservation>();
            // The trace fills wraps while it is built, so it has to come before CountCauses, which
            // reads them.
            auto trace = std::make_shared<const DecisionTrace>(*source, wraps.get());
            auto decisions = std::make_shared<const TracedDecisions>(ReplayDecisions(*trace));
            const CauseCounts causes = CountCauses(decisions->matrix, decisions->pixelColor, *wraps);
            return Traced{generation, std::move(trace), std::move(wraps), std::move(decisions), causes};
        },
        [this](Traced found) {
            // Cleared before OnTraced runs, so that a handler finds Tracing() false and may
            // request again.
            tracing_ = 0;
            traceJob_.reset();
            traced_ = std::move(found);
            if (OnTraced) OnTraced();
        },
        [this](std::exception_ptr failure) {
            tracing_ = 0;
            traceJob_.reset();
            RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
        });
}

void Findings::RequestTone(const LoadedPicture& loaded, const KeptResult& matrix, const KeptResult& pixelColor)
{
    if (ToneReady(matrix, pixelColor)) return;
    const std::shared_ptr<const OneBitPicture> m = matrix.bits, p = pixelColor.bits;
    // Results are told apart by the identity of their bits, not by content: a new result with
    // equal pixels is measured afresh.
    if (toningMatrix_ == m && toningPixelColor_ == p) return;
    const TBitmap& bitmap = *loaded.bitmap;
    // Results of an earlier load can differ in size from the picture, say 640 x 480 against 800 x
    // 600; then nothing starts and no callback runs.
    if (m->Width() != p->Width() || m->Height() != p->Height() || bitmap.Width() != m->Width() ||
        bitmap.Height() != m->Height())
        return;
    // The tone figures keep a few dozen rows; the spots' search more.
    RequireMemory(DifferenceSpotsNeed(m->Width(), m->Height()));
    auto source = std::make_shared<TBitmap>();
    source->Assign(bitmap);
    CancelTone();
    toningMatrix_ = m;
    toningPixelColor_ = p;
    toneJob_ = jobs_.Start<ToneFindings>([source, m, p] { return MeasureToneFindings(*source, *m, *p); },
                                         [this, m, p](ToneFindings found) {
                                             toningMatrix_ = toningPixelColor_ = nullptr;
                                             toneJob_.reset();
                                             toned_ = Toned{m, p, found.errors, std::move(found.spots)};
                                             if (OnToned) OnToned();
                                         },
                                         [this](std::exception_ptr failure) {
                                             toningMatrix_ = toningPixelColor_ = nullptr;
                                             toneJob_.reset();
                                             if (OnToneFailed) OnToneFailed();
                                             RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
                                         });
}

std::shared_ptr<const DisplayImage> Findings::WrapDisplay(const KeptResult& pixelColor)
{
    // Once made, the picture is returned whatever pixelColor is passed, so a new result needs
    // ForgetWrapDisplay first.
    if (!wrapDisplay_) wrapDisplay_ = std::make_shared<DisplayImage>(pixelColor.bits, traced_.wraps);
    return wrapDisplay_;
}

void Findings::Release()
{
    CancelTrace();
    traced_ = {};
    ForgetTone();
    wrapDisplay_.reset();
}

void Findings::ForgetTone()
{
    CancelTone();
    toned_ = {};
}

// A cancelled job delivers nothing, so whatever arrives is what was last asked for.
void Findings::CancelTrace()
{
    if (traceJob_) jobs_.Cancel(*traceJob_);
    traceJob_.reset();
    tracing_ = 0;
}

void Findings::CancelTone()
{
    if (toneJob_) jobs_.Cancel(*toneJob_);
    toneJob_.reset();
    toningMatrix_ = toningPixelColor_ = nullptr;
}
