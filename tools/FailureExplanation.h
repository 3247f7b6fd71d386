// What halftone-cli says about a failure: the loader's message, which the
// window's error box shows word for word, with what that box
// leaves unsaid beside it: the size limit a BMP broke, and plain "Out of
// memory" for every way memory ran out.
#pragma once

#include <string>

// The message of the exception being handled (call it inside a catch).
std::string CliMessageOfCurrentFailure();
