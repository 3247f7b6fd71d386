// A lesson: the step view's states from one pixel on, drawn as frames of a
// chosen size, for an animated GIF, numbered PNG frames or a handout. Both
// the window's export and halftone-cli lesson take their frames from here,
// so the same request gives the same pixels.
//
// A lesson runs a count of steps, or to the next step whose shares wrap, or
// to the next pixel whose two decisions differ (the step that stops it
// included). Frames are drawn one at a time into one bitmap, so memory is a
// frame's, whatever the count.
#pragma once

#include "StepCursor.h"
#include "StepDrawing.h"

#include "halftone/DecisionTrace.h"
#include "halftone/Wraps.h"

class RasterCanvas;

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class LessonEnd { Count, NextWrap, NextDivergence };

// The most frames a lesson holds, and its smallest frame: 640 x 400 holds
// both grids of 12 x 8 cells with their lines at the window's text size.
inline constexpr std::int64_t MaxLessonFrames = 1000;
inline constexpr int MinLessonWidth = 640, MinLessonHeight = 400;
inline constexpr int MaxLessonWidth = 3840, MaxLessonHeight = 2160;

struct LessonRequest {
    RasterPlace from;
    LessonEnd end = LessonEnd::Count;
    std::int64_t count = 10; // for LessonEnd::Count
    int width = 1024, height = 768;
    int delayMs = 500; // between frames of the animation
};

// The pixels of the lesson's frames in the commands' order. Raises
// EInvalidOperation with a one-line message when the request cannot be met
// (from outside the picture, a count of 0 or over MaxLessonFrames, no wrap
// or divergence within MaxLessonFrames steps).
std::vector<RasterPlace> LessonSteps(const DecisionTrace& trace, const WrapObservation& wraps,
                                     const LessonRequest& request);

// Draws the lesson's frames as the step view draws itself at the frame's
// size: its area of cells follows the pixel in turn as the view's does.
class LessonFrames {
public:
    // Raises Exception when the request's size is outside the limits.
    LessonFrames(const DecisionTrace& trace, const WrapObservation& wraps, const LessonRequest& request);
    ~LessonFrames();
    // The frame of step at: a 24-bit bitmap of the request's size, the same
    // one each time (drawn over).
    const TBitmap& Draw(RasterPlace at);
    // The scene of that frame: its words, for a handout that writes them as text.
    StepScene SceneAt(RasterPlace at);

private:
    const DecisionTrace& trace_;
    const WrapObservation& wraps_;
    LessonRequest request_;
    StepCursor cursor_;
    std::optional<RasterPlace> divergence_;
    // The words are measured, and the frames drawn, with fonts opened once.
    TBitmap measureBitmap_, frame_;
    std::unique_ptr<RasterCanvas> measure_, canvas_;
};
