/*
 * Chooses one pixel and spells out either its two decisions or the reason they cannot be given.
 * The checks run in a fixed order: no pixel, no trace, a trace of another picture, and only then
 * the trace is read at that pixel. The full answer joins ReadoutText's lines with the cause, the
 * step and the share arithmetic that the step view also uses.
 */
#include "PixelReadout.h"

#include "FigureTexts.h"

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "steps/StepWords.h"

namespace {

QString Place(const PlaceOnPicture& place)
{
    return QStringLiteral("(%1, %2)　").arg(place.pixel.x).arg(place.pixel.y);
}

// Whether the trace is of the picture the place lies on.
bool Traces(const Findings::Traced& traced, const PlaceOnPicture& place)
{
    // The generation alone is not enough: the size must match and the pixel lie inside before the
    // trace is read at it.
    return place.generation == traced.generation && traced.trace->Width() == place.size.width() &&
        traced.trace->Height() == place.size.height() && traced.trace->Contains(place.pixel.x, place.pixel.y);
}

} // namespace

QString PixelReadout(const ReadoutFacts& facts)
{
    // A pinned pixel holds the readout whatever the pointer does.
    const std::optional<PlaceOnPicture>& shown = facts.pinned ? facts.pinned : facts.pointed;
    if (!shown)
        return QString::fromUtf8("把指標移到圖上，這裡就列出兩個指令在那一點讀到什麼、怎麼決定；"
                                 "點一下（或按 Enter）釘選那一點。");
    const QString heading = facts.pinned
        ? Place(*facts.pinned) + QString::fromUtf8("已釘選：指標移開也留在這一點；Esc 放開，點別處改釘\n")
        : QString();
    // A missing trace has two meanings, told apart by pictureLoaded: still being worked out, or
    // nothing to work on.
    if (!facts.traced)
        return heading + Place(*shown) + QString::fromUtf8(facts.pictureLoaded ? "計算中…" : "尚未載入圖檔");
    const Findings::Traced& traced = *facts.traced;
    if (!Traces(traced, *shown)) {
        // The fileOf function is called only here, and must be set whenever a place may come from
        // another load; an empty name gets the general wording.
        const std::string file = facts.fileOf(shown->generation);
        return heading + Place(*shown) +
            (file.empty() ? QString::fromUtf8("這個畫面不是目前載入的圖")
                          : QString::fromUtf8("這是先前載入的 ") + QString::fromStdString(file) +
                     QString::fromUtf8(" 的結果；逐點數據只有目前載入的圖才有"));
    }
    const RasterPlace at = shown->pixel;
    const DecisionsAtPixel seen = traced.trace->At(at.x, at.y);
    const StepState state = StateAt(*traced.trace, at, {});
    // The step's words and its shares' whole arithmetic, as the step view spells them.
    std::string words =
        CauseLine(CauseAt(*traced.wraps, at, seen.matrix.white, seen.pixelColor.white)) + "\n" + StepLine(state);
    // One index serves both decisions, so share i of the Matrix must be the same share as share i
    // of TBitmap; the count is taken from the Matrix side.
    for (std::size_t i = 0; i < state.step.matrix.shares.size(); ++i)
        words += "\nMatrix " + MatrixShareArithmetic(state.step, i) + "\nTBitmap " +
            PixelColorShareArithmetic(state.step, i);
    // No Place here, unlike the answers above, since ReadoutText starts with the coordinates
    // itself.
    return heading + ReadoutText(seen) + u'\n' + QString::fromStdString(words);
}
