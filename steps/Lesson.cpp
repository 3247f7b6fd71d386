/*
 * Turns a lesson request into an ordered list of pixels and draws the step view's frame for each.
 * LessonSteps settles the list first, refusing a request that cannot be met before anything is
 * drawn. LessonFrames then takes the pixels one by one: SceneAt moves the cursor, reads the state
 * of its area and gathers the header's facts, and Draw lays that scene out and paints it. The
 * cursor is kept between calls, so the area a frame shows can depend on the pixels asked for
 * before it.
 */
#include "Lesson.h"

#include "compare/FontFiles.h"
#include "compare/RasterCanvas.h"
#include "compare/WrapPicture.h"
#include "halftone/DiffusionSteps.h"
#include "platform/graphics/foundation/Exceptions.h"

namespace {

std::string PlaceWords(RasterPlace p)
{
    return std::to_string(p.x) + ", " + std::to_string(p.y);
}

// In a picture 4 wide, (2, 1) gives (3, 1) and (3, 1) gives (0, 2). The last row is not checked,
// so callers must bound the walk themselves.
RasterPlace Next(RasterPlace p, int width)
{
    return p.x + 1 < width ? RasterPlace{p.x + 1, p.y} : RasterPlace{0, p.y + 1};
}

} // namespace

std::vector<RasterPlace> LessonSteps(const DecisionTrace& trace, const WrapObservation& wraps,
                                     const LessonRequest& request)
{
    const RasterPlace from = request.from;
    if (!trace.Contains(from.x, from.y))
        throw Exception("Pixel " + PlaceWords(from) + " lies outside the picture, which is " +
                        std::to_string(trace.Width()) + " x " + std::to_string(trace.Height()) + " pixels");
    // Counts from itself: in a 4 x 3 picture (2, 1) has index 6, which leaves 12 - 6 = 6. The cast
    // comes before the product, which could overflow an int.
    const std::int64_t left =
        static_cast<std::int64_t>(trace.Width()) * trace.Height() - RasterIndex(from, trace.Width());
    std::int64_t count = 0;
    switch (request.end) {
    case LessonEnd::Count:
        if (request.count < 1 || request.count > MaxLessonFrames)
            throw Exception("A lesson has 1 to " + std::to_string(MaxLessonFrames) + " steps, not " +
                            std::to_string(request.count));
        // Near the picture's end the lesson is cut short rather than refused.
        count = std::min(request.count, left);
        break;
    case LessonEnd::NextWrap: {
        const std::optional<RasterPlace> wrap = NextWrapStep(trace, wraps, from);
        if (!wrap) throw Exception("No step after pixel " + PlaceWords(from) + " gives a share that wraps");
        // The + 1 takes in the wrapping step: from index 6 to a wrap at index 9 is 4 steps.
        count = RasterIndex(*wrap, trace.Width()) - RasterIndex(from, trace.Width()) + 1;
        break;
    }
    case LessonEnd::NextDivergence: {
        // The first pixel after from whose decisions differ, within the limit.
        RasterPlace p = from;
        // Here count is p's distance from from. With 6 pixels left the farthest is at distance 5,
        // so reaching 6 means that none differed; the ++count below turns the distance into a
        // number of steps.
        for (count = 1; count <= MaxLessonFrames && count < left; ++count) {
            p = Next(p, trace.Width());
            const DecisionsAtPixel at = trace.At(p.x, p.y);
            if (at.matrix.white != at.pixelColor.white) break;
        }
        if (count >= left) throw Exception("No pixel after " + PlaceWords(from) + " has decisions that differ");
        ++count;
        break;
    }
    }
    // Only the two searches can arrive here over the limit; a plain count was held to it above.
    if (count > MaxLessonFrames)
        throw Exception("The lesson from pixel " + PlaceWords(from) + " would have " + std::to_string(count) +
                        " steps, more than " + std::to_string(MaxLessonFrames));
    std::vector<RasterPlace> steps;
    steps.reserve(static_cast<std::size_t>(count));
    for (RasterPlace p = from; static_cast<std::int64_t>(steps.size()) < count; p = Next(p, trace.Width()))
        steps.push_back(p);
    return steps;
}

// Keeps references to trace and wraps, so both must outlive this object.
LessonFrames::LessonFrames(const DecisionTrace& trace, const WrapObservation& wraps, const LessonRequest& request)
    : trace_(trace)
    , wraps_(wraps)
    , request_(request)
    , cursor_(trace.Width(), trace.Height())
    , divergence_(FirstDivergence(trace, wraps))
{
    if (request.width < MinLessonWidth || request.height < MinLessonHeight || request.width > MaxLessonWidth ||
        request.height > MaxLessonHeight)
        throw Exception("A lesson's frames are " + std::to_string(MinLessonWidth) + " x " +
                        std::to_string(MinLessonHeight) + " to " + std::to_string(MaxLessonWidth) + " x " +
                        std::to_string(MaxLessonHeight) + " pixels, not " + std::to_string(request.width) + " x " +
                        std::to_string(request.height));
    cursor_.SetSizeIndex(DefaultStepAreaSize);
    cursor_.GoTo(request.from);
    // Layout only needs text widths, so a 1 x 1 bitmap is enough to measure on.
    measure_ = std::make_unique<RasterCanvas>(measureBitmap_, 1, 1);
    canvas_ = std::make_unique<RasterCanvas>(frame_, request.width, request.height);
    canvas_->SetTextLevels(StepTextLevels);
}

// Defined here because the header only declares RasterCanvas, and the unique_ptr members need the
// whole type to delete it.
LessonFrames::~LessonFrames() = default;

StepScene LessonFrames::SceneAt(RasterPlace at)
{
    // The area follows the pixel in turn as the view's does when stepped.
    if (at == Next(cursor_.Current(), trace_.Width()))
        cursor_.Forward();
    else
        cursor_.GoTo(at);
    // Must follow the cursor's move, or the state would cover the previous pixel's area.
    const StepState state = StateAt(trace_, at, cursor_.Area());
    StepHeaderFacts facts;
    facts.at = at;
    facts.width = trace_.Width();
    facts.height = trace_.Height();
    facts.anchor = request_.from;
    facts.anchorSource = AnchorSource::LessonStart;
    facts.divergence = divergence_;
    facts.cause = CauseAt(wraps_, at, state.step.matrix.white, state.step.pixelColor.white);
    facts.playing = true;
    // 500 ms gives 2 and 1500 ms gives 1; the inner max keeps a delay of 0 from dividing by zero.
    facts.stepsPerSecond = std::max(1, 1000 / std::max(1, request_.delayMs));
    return SceneOf(state, facts, {}, PageText(request_.width, request_.height, WindowFontPixels));
}

const TBitmap& LessonFrames::Draw(RasterPlace at)
{
    const StepScene scene = SceneAt(at);
    // DrawStep first fills the whole page white, so nothing of the previous frame shows through.
    DrawStep(*canvas_, scene, LayOutStep(*measure_, scene, request_.width, request_.height));
    return frame_;
}
