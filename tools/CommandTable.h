// The one list of halftone-cli's commands. Parsing, --help, the manual page's
// list and the README's list are made from it or checked against it.
#pragma once

#include "compare/DifferenceMap.h"
#include "formats/OutputFormats.h"
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/Picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a command is given besides IN: the pixel of inspect and steps, how
// many steps, the picture sample draws; the source value of spectrum, or all
// of them, and whether its picture is written.
struct CommandArguments {
    int x = 0, y = 0;
    std::int64_t count = 1;
    std::string sample;
    int source = 0;
    bool allSources = false;
    bool drawsPicture = true;
    // lesson: where it stops (0 a count, 1 the next wrap, 2 the next
    // divergence), its frames' size and delay, and where they go (a GIF, or
    // PNG frames in a folder).
    int lessonEnd = 0;
    int width = 1024, height = 768, delayMs = 500;
    std::string lessonOut, lessonFolder;
};

// What a command leaves to be written and printed. Its figures come in two
// forms: lines of words, and the members of one JSON object (without the
// braces, so that a batch can put the file's name first).
struct CommandResult {
    TBitmap picture;
    std::string words;
    std::string jsonMembers;
    // Whole JSON objects, one a line, printed instead of one object (steps).
    std::string jsonLines;
};

// Runs the command on source. Returns false when the command showed the
// notice instead of a result (source holds no bitmap).
using CommandBody = bool (*)(TPicture& source, const CommandArguments& arguments, CommandResult& result);

// The operands after a command's options.
enum class Operands {
    InOut,   // IN OUT, or --output-dir DIR IN...
    OutOnly, // OUT: the command makes its own pictures
    InPixel, // IN X Y: the command prints and writes no picture
    NameOut, // NAME OUT: the command draws the picture NAME
    Source,  // S [OUT], or --all: a source value 0-255 (every one), OUT optional
    Lesson,  // IN X Y OUT, or IN X Y --output-dir DIR: frames of the step view
};

struct CommandEntry {
    const char* name;
    const char* summary;       // one line for lists
    const char* description;   // the paragraph of its --help and manual page
    PictureKind outputKind;    // a halftone is written black and white
    bool printsCounts = false; // takes --json
    Operands operands;
    CommandBody run;
    // What the command allocates for a width x height IN once it is loaded,
    // added up from the needs its steps declare, so that it can refuse at
    // once (a PNG or JPEG before decoding) what it could not finish. For IN
    // of 24 bits per pixel, as PNG and JPEG decode and most BMP files hold;
    // the loader adds the 24-bit copy of a BMP of another depth.
    MemoryNeed (*memoryNeed)(std::int64_t width, std::int64_t height);
    bool takesCount = false; // --count K
    // Looks at the picture down to the row of its pixel only, so that only
    // those rows of a BMP file are read.
    bool readsDownToItsRow = false;
};

std::span<const CommandEntry> Commands();

const CommandEntry* CommandNamed(std::string_view name);

inline bool TakesInput(const CommandEntry& command)
{
    return command.operands == Operands::InOut || command.operands == Operands::InPixel ||
        command.operands == Operands::Lesson;
}
