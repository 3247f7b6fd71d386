// The one list of file formats this program writes. Parsing (--format and
// OUT's extension), help, the manual page and the README are made from it or
// checked against it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

enum class OutputFormat { Bmp, Png, Pbm, Pgm, Ppm };

// What is being written: a colour picture, or a black-and-white one (a
// halftone), which the BMP and PNG writers store at 1 bit per pixel.
enum class PictureKind { Color, BlackAndWhite };

struct OutputFormatEntry {
    OutputFormat format;
    const char* name;           // the --format value and the file extension, lower case
    const char* colorForm;      // how a colour picture is stored
    const char* blackWhiteForm; // how a halftone is stored
};

std::span<const OutputFormatEntry> OutputFormats();

const OutputFormatEntry& EntryOf(OutputFormat format);

// The format named name (letter case ignored).
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

// The format that path's extension names (letter case ignored).
std::optional<OutputFormat> OutputFormatOfPath(std::string_view path);
