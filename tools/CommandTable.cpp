#include "CommandTable.h"

#include "compare/PackedHalftone.h"
#include "formats/PictureWriter.h"
#include "compare/ToneMap.h"
#include "compare/ToneResponse.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <array>

namespace {

bool Convert(TPicture& source, CommandResult& result)
{
    // An icon or metafile holds no bitmap: Bitmap() then gives an empty one,
    // which the writer refuses.
    result.picture.Assign(*source.Bitmap());
    return true;
}

// One halftone command's result as the picture to write.
bool HalftoneOf(HalftoneCommand command, TPicture& source, CommandResult& result)
{
    TPicture shown;
    if (!command(source, shown)) return false;
    result.picture.Assign(*shown.Bitmap());
    return true;
}

bool Matrix(TPicture& source, CommandResult& result)
{
    return HalftoneOf(MatrixHalftone, source, result);
}

bool PixelColor(TPicture& source, CommandResult& result)
{
    return HalftoneOf(PixelColorHalftone, source, result);
}

// Both halftone commands on source; false when there was nothing to halftone.
bool BothHalftones(TPicture& source, TPicture& matrixResult, TPicture& pixelColorResult)
{
    if (!MatrixHalftone(source, matrixResult)) return false;
    PixelColorHalftone(source, pixelColorResult);
    return true;
}

bool Compare(TPicture& source, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    result.counts = CompareHalftones(*matrixResult.Bitmap(), *pixelColorResult.Bitmap(), result.picture);
    return true;
}

bool ToneMap(TPicture& source, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    DrawToneMapWithLegend(PackHalftone(*matrixResult.Bitmap()), PackHalftone(*pixelColorResult.Bitmap()),
                          result.picture);
    return true;
}

bool ToneResponsePlot(TPicture&, CommandResult& result)
{
    DrawToneResponsePlot(MeasureToneResponse(MatrixHalftone, PixelColorHalftone), result.picture);
    return true;
}

// What each command allocates for a width x height IN, from its steps' own
// declarations. A picture-sized map of compare's or the tone map's is a
// 24-bit bitmap; the tone map packs both halftones to one bit per pixel and
// smooths them a few rows at a time.
MemoryNeed ConvertNeed(std::int64_t width, std::int64_t height)
{
    return MemoryNeed().AddBitmap(width, height, 24).Add(PictureWritingNeed(width, height));
}

MemoryNeed MatrixNeed(std::int64_t width, std::int64_t height)
{
    return MatrixHalftoneNeed(width, height).Add(PictureWritingNeed(width, height));
}

MemoryNeed PixelColorNeed(std::int64_t width, std::int64_t height)
{
    return PixelColorHalftoneNeed(width, height).Add(PictureWritingNeed(width, height));
}

MemoryNeed BothHalftonesNeed(std::int64_t width, std::int64_t height)
{
    return MatrixHalftoneNeed(width, height).Add(PixelColorHalftoneNeed(width, height));
}

MemoryNeed CompareNeed(std::int64_t width, std::int64_t height)
{
    return BothHalftonesNeed(width, height).AddBitmap(width, height, 24).Add(PictureWritingNeed(width, height));
}

MemoryNeed ToneMapNeed(std::int64_t width, std::int64_t height)
{
    return BothHalftonesNeed(width, height)
        .AddBitmap(width, height, 1)
        .AddBitmap(width, height, 1)
        .AddBitmap(width, height, 24)
        .Add(PictureWritingNeed(width, height));
}

MemoryNeed NoNeed(std::int64_t, std::int64_t)
{
    return MemoryNeed();
}

constexpr std::array Table{
    CommandEntry{"convert", "IN as loaded, converted to 24 bits per pixel",
                 "IN as loaded, converted to 24 bits per pixel: palette indices looked up, bit fields scaled to "
                 "0-255, a fourth byte dropped; run-length-encoded files as decoded, with skipped pixels black. "
                 "24-bit files are copied exactly. An icon or metafile holds no bitmap and fails.",
                 PictureKind::Color, false, true, Convert, ConvertNeed},
    CommandEntry{"matrix", "the matrix halftone",
                 "The matrix halftone (\"半色調 Matrix in_out(處理正確)\"): grey values and diffused error kept "
                 "in integer matrices.",
                 PictureKind::BlackAndWhite, false, true, Matrix, MatrixNeed},
    CommandEntry{"pixel", "the pixel-colour halftone",
                 "The pixel-colour halftone (\"半色調 TBitmap(處理錯誤)\"): the error carried in the packed pixel "
                 "colours, so that a red byte overrunning 255 or 0 carries into or borrows from green and the "
                 "pattern departs near dark/light edges.",
                 PictureKind::BlackAndWhite, false, true, PixelColor, PixelColorNeed},
    CommandEntry{"compare", "where the two halftones differ, with counts",
                 "Runs both halftones on IN and writes a picture of where they part: black or white where both "
                 "agree, red where only the pixel-colour halftone is white, blue where only the matrix halftone "
                 "is white. Prints both white counts and the number of differing pixels on standard output "
                 "(standard error when OUT is -), or one JSON object with --json. Write it as .png, .bmp or .ppm "
                 "to keep its colours.",
                 PictureKind::Color, true, true, Compare, CompareNeed},
    CommandEntry{"tone-map", "where the pixel-colour halftone shifts the tone",
                 "Runs both halftones on IN, smooths each to its local tone and writes the difference as a map on "
                 "a diverging scale, with its legend below: blue where the pixel-colour halftone is darker than "
                 "the matrix halftone, red where it is lighter, near white where they agree. Shows where the "
                 "pixel-by-pixel differences add up to a tone.",
                 PictureKind::Color, false, true, ToneMap, ToneMapNeed},
    CommandEntry{"tone-response", "how each halftone renders every flat grey",
                 "Takes no IN: runs both halftones on a flat patch of every grey from 0 to 255 and writes a plot "
                 "of the share of white pixels each gives, against the ideal line.",
                 PictureKind::Color, false, false, ToneResponsePlot, NoNeed},
};

} // namespace

std::span<const CommandEntry> Commands()
{
    return Table;
}

const CommandEntry* CommandNamed(std::string_view name)
{
    for (const CommandEntry& entry : Table)
        if (name == entry.name) return &entry;
    return nullptr;
}
