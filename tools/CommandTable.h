// The one list of halftone-cli's commands. Parsing, --help, the manual page's
// list and the README's list are made from it or checked against it.
#pragma once

#include "compare/DifferenceMap.h"
#include "formats/OutputFormats.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/MemoryBudget.h"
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
    // What the command allocates for a width x height IN once it is loaded,
    // added up from the needs its steps declare, so that it can refuse at
    // once (a PNG or JPEG before decoding) what it could not finish.
    MemoryNeed (*memoryNeed)(std::int64_t width, std::int64_t height);
};

std::span<const CommandEntry> Commands();

const CommandEntry* CommandNamed(std::string_view name);
