// Where the step view (逐步擴散) stands: the pixel in turn and the area of
// cells shown around it, in a picture of a given size. The area follows the
// pixel in turn when it would leave it, keeping a cell's room on every side
// where the picture goes on, so that the four cells its shares reach are on
// screen; the jumps made are kept, to go back along. Plain C++, checked
// without a window.
#pragma once

#include "halftone/DiffusionSteps.h"

#include <array>
#include <vector>

struct StepAreaSize {
    int columns = 0, rows = 0;
    bool operator==(const StepAreaSize&) const = default;
};

// The sizes the view offers, smallest first; 12 x 8 unless asked otherwise.
inline constexpr std::array<StepAreaSize, 7> StepAreaSizes{
    {{4, 3}, {6, 4}, {8, 6}, {12, 8}, {16, 12}, {24, 16}, {32, 24}}};
inline constexpr int DefaultStepAreaSize = 3;
// A presentation's cells, few and large enough for a room to read: 6 x 4.
inline constexpr int PresentationAreaSize = 1;

class StepCursor {
public:
    StepCursor() = default;
    // At the first pixel of a width x height picture.
    StepCursor(int width, int height);

    bool Empty() const { return width_ == 0 || height_ == 0; }
    RasterPlace Current() const { return current_; }
    // The cells shown, held inside the picture.
    StepArea Area() const { return area_; }
    int SizeIndex() const { return size_; }
    StepAreaSize Size() const { return StepAreaSizes[static_cast<std::size_t>(size_)]; }

    // Each gives false, and stays, where the picture ends.
    void GoTo(RasterPlace place);
    bool Forward();
    bool Back();
    bool RowForward();
    bool RowBack();
    // A jump (to a wrap, a difference, a cause, the anchor): remembered, so
    // that JumpBack returns along the jumps made, latest first; false when
    // there is none to go back along. A jump to where the cursor stands is
    // not one.
    void JumpTo(RasterPlace place);
    bool JumpBack();
    std::size_t JumpsMade() const { return jumps_.size(); }
    // An index into StepAreaSizes, held to it; the pixel in turn stays in view.
    void SetSizeIndex(int index);

private:
    bool InView(RasterPlace p) const;
    void Follow();
    void PlaceAround(RasterPlace p);

    int width_ = 0, height_ = 0;
    RasterPlace current_;
    StepArea area_;
    int size_ = DefaultStepAreaSize;
    std::vector<RasterPlace> jumps_; // where each jump started
};
