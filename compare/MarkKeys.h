// The entries of the keys of marks, as the window's keys below the picture
// area and the pictures halftone-cli writes list them: each mark of the
// view from the table of marks (Marks.h) with its colour, shape and word,
// then the grounds it lies on.
#pragma once

#include "Marks.h"
#include "Raster.h"
#include "WrapPicture.h"

#include <optional>
#include <string>
#include <vector>

struct KeyEntry {
    Rgb color;
    MarkShape shape;
    std::string words;
    std::optional<Mark> mark; // nothing for a ground
};

// The wrap view's entries, with how common each mark is when counts are known.
std::vector<KeyEntry> WrapKeyLines(const WrapMarkCounts* counts);
// The per-pixel difference's entries.
std::vector<KeyEntry> DifferenceKeyLines();
