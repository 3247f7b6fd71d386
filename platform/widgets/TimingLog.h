// Time stamps of the window's display work, written to standard error when
// the environment variable HALFTONE_TIMING is set (to anything), one line an
// event: "halftone-timing EVENT MICROSECONDS", the microseconds read from the
// monotonic clock. The window benchmark reads these lines; without the
// variable nothing is written and each call costs one test of a flag.
//
// Events: command-start (a menu item was chosen), hand-over (a result reached
// the visible view), paint-end (the first paint after a hand-over ended),
// scroll-paint-start and scroll-paint-end (around the repaint that a scroll
// causes), load-start (a picture file was chosen in the open dialog, or
// named on the command line or dropped) and load-end (the picture is loaded
// and the window has taken it: it can be read and shown), pointer:X,Y (the
// picture pixel the readout names, as the pointer moves).
#pragma once

#include <string_view>

namespace timing {

bool Enabled();
// Writes the line for event now.
void Log(std::string_view event);

// The events with a pairing: a hand-over or a scroll waits for the end of the
// next paint, which writes paint-end or scroll-paint-end once.
void HandOver();
void ScrollStarted();
void PaintEnded();

} // namespace timing
