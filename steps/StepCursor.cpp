/*
 * Moves a current pixel through a picture and keeps a window of cells placed so that the pixel and
 * its share targets can be seen. Every move ends in GoTo, which clamps the place and lets Follow
 * shift the area only when InView fails, so the area stands still for most short moves. An empty
 * picture makes the moves do nothing.
 */
#include "StepCursor.h"

#include <algorithm>

StepCursor::StepCursor(int width, int height)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
{
    if (!Empty()) PlaceAround(current_);
}

void StepCursor::GoTo(RasterPlace place)
{
    // With a width of 0 the clamp below would have bounds 0 and -1, which std::clamp does not
    // allow.
    if (Empty()) return;
    current_ = {std::clamp(place.x, 0, width_ - 1), std::clamp(place.y, 0, height_ - 1)};
    Follow();
}

void StepCursor::JumpTo(RasterPlace place)
{
    if (Empty()) return;
    const RasterPlace from = current_;
    GoTo(place);
    // Compared after clamping: in a picture 10 wide, a jump from (9, 0) to (15, 0) ends where it
    // began and is not recorded.
    if (current_ != from) jumps_.push_back(from);
}

bool StepCursor::JumpBack()
{
    if (jumps_.empty()) return false;
    // GoTo rather than JumpTo, so that going back does not record a new jump.
    GoTo(jumps_.back());
    jumps_.pop_back();
    return true;
}

bool StepCursor::Forward()
{
    if (Empty()) return false;
    // Going through the index carries over row ends: 10 wide, (9, 2) is 29, and 30 is (0, 3).
    const std::int64_t next = RasterIndex(current_, width_) + 1;
    if (next >= static_cast<std::int64_t>(width_) * height_) return false;
    GoTo(RasterPlaceOf(next, width_));
    return true;
}

bool StepCursor::Back()
{
    if (Empty()) return false;
    const std::int64_t previous = RasterIndex(current_, width_) - 1;
    if (previous < 0) return false;
    GoTo(RasterPlaceOf(previous, width_));
    return true;
}

bool StepCursor::RowForward()
{
    if (Empty() || current_.y + 1 >= height_) return false;
    GoTo({current_.x, current_.y + 1});
    return true;
}

bool StepCursor::RowBack()
{
    if (Empty() || current_.y == 0) return false;
    GoTo({current_.x, current_.y - 1});
    return true;
}

void StepCursor::SetSizeIndex(int index)
{
    size_ = std::clamp(index, 0, static_cast<int>(StepAreaSizes.size()) - 1);
    // Places the area afresh around the pixel even if it was still in view.
    if (!Empty()) PlaceAround(current_);
}

// The pixel in turn and its share targets inside the area: a column to its
// left and right and the row below it, wherever the picture has them.
bool StepCursor::InView(RasterPlace p) const
{
    // No room is asked for above, as no share goes up. With columns 0 to 11 shown of 100, x = 10
    // is in view but x = 11 is not.
    const bool left = p.x - 1 >= area_.left || p.x == 0;
    const bool right = p.x + 1 < area_.left + area_.width || p.x + 1 == width_;
    const bool below = p.y + 1 < area_.top + area_.height || p.y + 1 == height_;
    return area_.Contains(p) && left && right && below;
}

void StepCursor::Follow()
{
    if (!InView(current_)) PlaceAround(current_);
}

void StepCursor::PlaceAround(RasterPlace p)
{
    const StepAreaSize size = Size();
    const int columns = std::min(size.columns, width_), rows = std::min(size.rows, height_);
    // Centred, then pushed back inside: 12 columns around x = 97 of 100 would start at 91 and
    // start at 88 instead. The min above keeps the upper bound from going negative in a small
    // picture.
    area_ = {std::clamp(p.x - columns / 2, 0, width_ - columns), std::clamp(p.y - rows / 2, 0, height_ - rows), columns,
             rows};
}
