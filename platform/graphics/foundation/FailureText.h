// The one way a failure becomes the text a person reads, shared by the
// window's error box and the command-line tool's error line.
#pragma once

#include <string>

// The message of the failure being handled: an Exception's own, "Out of
// memory" when memory ran out, and nothing for a failure from outside the
// family, which has no message meant for a person. Call it only inside a
// catch block.
std::string MessageOfCurrentFailure();
