// The one list of halftone-cli's commands. Parsing, --help, the manual page's
// list and the README's list are made from it or checked against it.
#pragma once

#include "compare/DifferenceMap.h"
#include "formats/OutputFormats.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What a command leaves to be written.
struct CommandResult {
    TBitmap picture;
    std::optional<HalftoneComparison> counts;  // compare's counts
};

// Runs the command on source. Returns false when the command showed the
// notice instead of a result (source holds no bitmap).
using CommandBody = bool (*)(TPicture& source, CommandResult& result);

struct CommandEntry {
    const char* name;
    const char* summary;      // one line for lists
    const char* description;  // the paragraph of its --help and manual page
    PictureKind outputKind;   // a halftone is written black and white
    bool printsCounts;        // takes --json
    bool takesInput;          // false: OUT alone, the command makes its own pictures
    CommandBody run;
    // What the command allocates for each pixel of IN once it is loaded, in
    // bytes, so that it can refuse at once what it could not finish: 3 for
    // each 24-bit picture-sized bitmap (a conversion, a working bitmap kept as
    // a result, a map), 3 for the matrix halftone's matrices, 1 for the
    // black-and-white packing of a halftone, 4 for each smoothed tone plane.
    // The writers themselves go row by row.
    std::uint64_t bytesPerPixel;
};

std::span<const CommandEntry> Commands();

const CommandEntry* CommandNamed(std::string_view name);
