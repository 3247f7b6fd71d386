// What the fuzz target does with one input, shared with the test that
// replays every input that ever crashed it.
#pragma once

#include <cstdint>
#include <span>

// Feeds bytes to the BMP reader, the icon check and the metafile check, and
// reads back what the reader decoded. Failures of the Exception family are
// expected; anything else (a crash, a sanitizer report, a broken invariant,
// which aborts) is a find.
void FuzzOneInput(std::span<const std::uint8_t> bytes);
