#include "CommandTable.h"

#include "Figures.h"

#include "compare/DifferenceSpots.h"
#include "compare/PackedHalftone.h"
#include "compare/ToneErrors.h"
#include "formats/PictureWriter.h"
#include "compare/ToneMap.h"
#include "compare/ToneResponse.h"
#include "compare/WrapPicture.h"
#include "halftone/DecisionTrace.h"
#include "halftone/HalftoneFrame.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <array>

namespace {

bool Convert(TPicture& source, const CommandArguments&, CommandResult& result)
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

bool Matrix(TPicture& source, const CommandArguments&, CommandResult& result)
{
    return HalftoneOf(MatrixHalftone, source, result);
}

bool PixelColor(TPicture& source, const CommandArguments&, CommandResult& result)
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

bool Compare(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    const OneBitPicture matrix = PackHalftone(*matrixResult.Bitmap());
    const OneBitPicture pixelColor = PackHalftone(*pixelColorResult.Bitmap());
    DrawDifferenceMap(matrix, pixelColor, result.picture);
    AddComparisonFigures(CountDifferences(matrix, pixelColor), MeasureToneErrors(*source.Bitmap(), matrix, pixelColor),
                         FindDifferenceSpots(matrix, pixelColor), result.words, result.jsonMembers);
    return true;
}

bool ToneMap(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    DrawToneMapWithLegend(PackHalftone(*matrixResult.Bitmap()), PackHalftone(*pixelColorResult.Bitmap()),
                          result.picture);
    return true;
}

bool ToneResponsePlot(TPicture&, const CommandArguments&, CommandResult& result)
{
    const ToneResponse response = MeasureToneResponse(MatrixHalftone, PixelColorHalftone, ObserveWraps);
    DrawToneResponsePlot(response, result.picture);
    AddToneResponseFigures(response, result.jsonMembers);
    return true;
}

bool Wraps(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture pixelColorResult;
    if (!PixelColorHalftone(source, pixelColorResult)) return false;
    const WrapObservation wraps = ObserveWraps(*source.Bitmap());
    DrawWrapPictureWithKey(PackHalftone(*pixelColorResult.Bitmap()), wraps, result.picture);
    AddWrapFigures(wraps, result.words, result.jsonMembers);
    return true;
}

bool Inspect(TPicture& source, const CommandArguments& arguments, CommandResult& result)
{
    // Both commands' notice when there is no bitmap, as the halftones give it.
    TBitmap* const bitmap = SourceBitmapOrNotice(source);
    if (!bitmap) return false;
    if (arguments.x < 0 || arguments.y < 0 || arguments.x >= bitmap->Width() || arguments.y >= bitmap->Height())
        throw Exception("Pixel " + std::to_string(arguments.x) + ", " + std::to_string(arguments.y) +
                        " lies outside the picture, which is " + std::to_string(bitmap->Width()) + " x " +
                        std::to_string(bitmap->Height()) + " pixels");
    const DecisionTrace trace(*bitmap);
    AddDecisionFigures(trace.At(arguments.x, arguments.y), result.words, result.jsonMembers);
    return true;
}

// What each command allocates for a width x height IN, from its steps' own
// declarations. A picture-sized map is a 24-bit bitmap; compare, the tone map
// and wraps pack their halftones to one bit per pixel, and the smoothing of
// the tone figures and the tone map keeps a few rows at a time.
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

MemoryNeed BothPackedHalftonesNeed(std::int64_t width, std::int64_t height)
{
    return MatrixHalftoneNeed(width, height)
        .Add(PixelColorHalftoneNeed(width, height))
        .AddBitmap(width, height, 1)
        .AddBitmap(width, height, 1);
}

MemoryNeed MapNeed(std::int64_t width, std::int64_t height)
{
    return BothPackedHalftonesNeed(width, height).AddBitmap(width, height, 24).Add(PictureWritingNeed(width, height));
}

MemoryNeed CompareNeed(std::int64_t width, std::int64_t height)
{
    return MapNeed(width, height).Add(DifferenceSpotsNeed(width, height));
}

MemoryNeed WrapsNeed(std::int64_t width, std::int64_t height)
{
    return PixelColorHalftoneNeed(width, height)
        .AddBitmap(width, height, 1)
        .Add(WrapObservationNeed(width, height))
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
                 PictureKind::Color, false, Operands::InOut, Convert, ConvertNeed},
    CommandEntry{"matrix", "the matrix halftone",
                 "The matrix halftone (\"半色調 Matrix in_out(處理正確)\"): grey values and diffused error kept "
                 "in integer matrices.",
                 PictureKind::BlackAndWhite, false, Operands::InOut, Matrix, MatrixNeed},
    CommandEntry{"pixel", "the pixel-colour halftone",
                 "The pixel-colour halftone (\"半色調 TBitmap(處理錯誤)\"): the error carried in the packed pixel "
                 "colours, so that a red byte overrunning 255 or 0 carries into or borrows from green and the "
                 "pattern departs near dark/light edges.",
                 PictureKind::BlackAndWhite, false, Operands::InOut, PixelColor, PixelColorNeed},
    CommandEntry{
        "compare", "where the two halftones differ, with counts",
        "Runs both halftones on IN and writes a picture of where they part: black or white where both "
        "agree, red where only the pixel-colour halftone is white, blue where only the matrix halftone "
        "is white. Prints both white counts, the number of differing pixels (dots placed differently), each halftone's "
        "tone error (its local tone, a Gaussian of sigma 4 px cut at 12 px, minus the original's: the "
        "mean of its absolute value and the share of pixels where that exceeds 5 %), the same for the "
        "pixel-colour halftone's local tone minus the matrix halftone's, the pixel where the two differ "
        "most, and up to 20 spots of largest difference, each at least 64 px from those before it (the "
        "spots the window's 到最大差異處 visits), on standard output (standard error when OUT is -), or one JSON "
        "object with "
        "--json. Write it as .png, .bmp or .ppm to keep its colours.",
        PictureKind::Color, true, Operands::InOut, Compare, CompareNeed},
    CommandEntry{"tone-map", "where the pixel-colour halftone shifts the tone",
                 "Runs both halftones on IN, smooths each to its local tone and writes the difference as a map on "
                 "a diverging scale, with its legend below: blue where the pixel-colour halftone is darker than "
                 "the matrix halftone, red where it is lighter, near white where they agree. Shows where the "
                 "pixel-by-pixel differences add up to a tone.",
                 PictureKind::Color, false, Operands::InOut, ToneMap, MapNeed},
    CommandEntry{"tone-response", "how each halftone renders every flat grey",
                 "Takes no IN: runs both halftones on a flat patch of every grey from 0 to 255 and writes a plot "
                 "of the share of white pixels each gives, against the ideal line (dashed) and the same "
                 "diffusion without truncation, with the grey levels where the pixel-colour halftone's red byte "
                 "wraps on the patch marked, and the reasons for both departures. With --json prints the curves "
                 "as one JSON object: patch_side, and matrix, pixel_color and untruncated (shares of white), "
                 "borrowed and carried (shares of the pixel-colour patch's pixels that received a share which "
                 "borrowed or carried), 256 each, indexed by the patch's grey level.",
                 PictureKind::Color, true, Operands::OutOnly, ToneResponsePlot, NoNeed},
    CommandEntry{"wraps", "where the pixel-colour halftone's red byte wrapped",
                 "Runs the pixel-colour halftone on IN and writes it faded (black as light grey), with a key "
                 "below: red where a pixel received a share that took its red byte below 0 (a borrow from "
                 "green), blue where one took it past 255 (a carry into green), amber where both, sky blue where "
                 "a share gave a negative colour (stored black). Prints the number of shares inside the picture, of "
                 "each kind and of the pixels that received each kind, or one JSON object with --json.",
                 PictureKind::Color, true, Operands::InOut, Wraps, WrapsNeed},
    CommandEntry{"inspect", "what each halftone's decision saw at one pixel",
                 "Takes IN X Y and writes no picture: prints, for the pixel at column X and row Y (from 0 at the "
                 "top left), its source colour and grey value; what the matrix halftone's decision read (the grey "
                 "plus the errors received, which may lie outside 0-255), its decision and the error it passed "
                 "on; and what the pixel-colour halftone's decision read (the packed colour as 0xBBGGRR and its "
                 "red byte), its decision, error and the shares it received that carried, borrowed or gave a "
                 "negative colour. One JSON object with --json. X or Y outside the picture fails.",
                 PictureKind::Color, true, Operands::InPixel, Inspect, DecisionTraceNeed},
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
