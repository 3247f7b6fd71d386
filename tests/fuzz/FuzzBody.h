// What the fuzz target does with one input, shared with the test that
// replays every input that ever crashed it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Feeds bytes to the BMP reader, the icon check and the metafile check, reads
// back what the reader decoded and, for a small picture, runs both halftone
// commands and every output writer on it. Failures of the Exception family
// are expected; anything else (a crash, a sanitizer report, a broken
// invariant, which aborts) is a find.
void FuzzOneInput(std::span<const std::uint8_t> bytes);

// What loading bytes as a .bmp file gives, in one line: "loads WxH at B bits,
// N rows missing", "empty" or "fails: MESSAGE". A kept find states this as
// its expected outcome.
std::string BmpOutcome(std::span<const std::uint8_t> bytes);
