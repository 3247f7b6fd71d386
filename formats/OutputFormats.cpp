/*
 * Answers questions about the output formats from a single constant table. Lookups by enum value,
 * by name and by path all end in that table, and a path is first reduced to its extension. An
 * unknown name gives no value rather than an error.
 */
#include "OutputFormats.h"

#include "platform/graphics/picture/Picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

constexpr std::array Formats{
    OutputFormatEntry{OutputFormat::Bmp, "bmp", "uncompressed, 24 bits per pixel", "uncompressed, 1 bit per pixel"},
    OutputFormatEntry{OutputFormat::Png, "png", "8-bit RGB", "1-bit greyscale"},
    OutputFormatEntry{OutputFormat::Pbm, "pbm", "binary black and white: black where the grey value is below 128",
                      "binary black and white"},
    OutputFormatEntry{OutputFormat::Pgm, "pgm",
                      "binary grey: a grey pixel keeps its value, a colour pixel gets the halftone "
                      "commands' grey value",
                      "binary grey, 0 and 255"},
    OutputFormatEntry{OutputFormat::Ppm, "ppm", "binary, the exact red, green and blue bytes",
                      "binary, black and white pixels"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The unsigned char parameters keep bytes above 127 from reaching std::tolower as negative
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

std::span<const OutputFormatEntry> OutputFormats()
{
    return Formats;
}

const OutputFormatEntry& EntryOf(OutputFormat format)
{
    // The result of the search is dereferenced unchecked, so each OutputFormat value needs a row
    // in Formats. Add the row together with the enumerator.
    return *std::find_if(Formats.begin(), Formats.end(), [&](const auto& entry) { return entry.format == format; });
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name)
{
    for (const auto& entry : Formats)
        if (SameIgnoringCase(entry.name, name)) return entry.format;
    return std::nullopt;
}

std::optional<OutputFormat> OutputFormatOfPath(std::string_view path)
{
    const std::string extension = PictureFileExtension(path);
    if (extension.empty()) return std::nullopt;
    return OutputFormatNamed(extension);
}
