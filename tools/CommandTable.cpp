/*
 * Carries out the commands of the command line and describes them in one table, which pairs each
 * command's help text and operands with a run function and a memory estimate. A run function takes
 * the loaded source and the parsed arguments and leaves its outcome in a CommandResult, as a
 * picture, words, JSON members or JSON lines; only the lesson writes its files itself. It returns
 * false when there was nothing to work on. The estimates repeat what the run functions allocate,
 * so a change to one needs the same change in the other. Lookups hand out pointers into the table.
 */
#include "CommandTable.h"

#include "Figures.h"
#include "Report.h"

#include "compare/DifferenceSpots.h"
#include "compare/FlatPatchSpectra.h"
#include "compare/PackedHalftone.h"
#include "compare/RasterCanvas.h"
#include "compare/SpectrumPage.h"
#include "compare/ToneErrors.h"
#include "formats/PictureWriter.h"
#include "compare/ToneMap.h"
#include "compare/ToneResponse.h"
#include "compare/WrapPicture.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "steps/Lesson.h"
#include "steps/LessonFiles.h"
#include "halftone/DivergenceCause.h"
#include "halftone/HalftoneFrame.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "samples/SamplePictures.h"

#include <array>

#include <unistd.h>

namespace {

bool Convert(TPicture& source, const CommandArguments&, CommandResult& result)
{
    // An icon or metafile holds no bitmap: Bitmap() then gives an empty one,
    // which the writer refuses.
    result.picture.Assign(*source.Bitmap());
    // True even when the bitmap is empty: convert leaves that failure to the writer, while the
    // halftone commands report it themselves by returning false.
    return true;
}

// One halftone command's result as the picture to write.
bool HalftoneOf(HalftoneCommand command, TPicture& source, CommandResult& result)
{
    // The command draws into a local picture, and its bitmap reaches result.picture only after
    // success. On false, result.picture stays as it was.
    TPicture shown;
    if (!command(source, shown)) return false;
    result.picture.Assign(*shown.Bitmap());
    return true;
}

// IN is needed no more once the halftone's working bitmap shares it: the
// working bitmap takes IN's pixels instead of a copy of them.
bool Matrix(TPicture& source, const CommandArguments&, CommandResult& result)
{
    // After this call source no longer serves as the original picture, so nothing may read it
    // afterwards. Commands that still need the original go through BothHalftones or the plain
    // halftone functions instead.
    return HalftoneOf(MatrixHalftoneTakingSource, source, result);
}

// Hands its source over just as Matrix does. PixelColorNeed counts on this, so the function named
// here and the SourceUse given there have to change together.
bool PixelColor(TPicture& source, const CommandArguments&, CommandResult& result)
{
    return HalftoneOf(PixelColorHalftoneTakingSource, source, result);
}

// Both halftone commands on source; false when there was nothing to halftone.
bool BothHalftones(TPicture& source, TPicture& matrixResult, TPicture& pixelColorResult)
{
    // The matrix halftone runs first, and its answer decides for both: on false the second
    // halftone is not started and pixelColorResult is left alone. Both calls use the variants that
    // leave source intact, because the second reads it again and Compare measures tone against it
    // later.
    if (!MatrixHalftone(source, matrixResult)) return false;
    PixelColorHalftone(source, pixelColorResult);
    return true;
}

bool Compare(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    // Both halftones are packed to one bit per pixel once, and the map, the counts, the tone
    // figures and the first divergence all read these packed copies. CompareNeed counts them as
    // two one-bit bitmaps.
    const OneBitPicture matrix = PackHalftone(*matrixResult.Bitmap());
    const OneBitPicture pixelColor = PackHalftone(*pixelColorResult.Bitmap());
    DrawDifferenceMap(matrix, pixelColor, result.picture);
    // Reads the original once more, since a tone error is a halftone's local tone minus the
    // original's. This is why compare cannot use the halftone variants that take over the source's
    // pixels.
    const ToneFindings tone = MeasureToneFindings(*source.Bitmap(), matrix, pixelColor);
    AddComparisonFigures(CountDifferences(matrix, pixelColor), tone.errors, tone.spots, result.words,
                         result.jsonMembers);
    AddFirstDivergence(FirstDifference(matrix, pixelColor), result.words, result.jsonMembers);
    return true;
}

// Produces a picture and no figures, which is why its table entry leaves printsCounts unset. The
// original is not read after the halftones: the map compares the two results with each other only.
bool ToneMap(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture matrixResult;
    TPicture pixelColorResult;
    if (!BothHalftones(source, matrixResult, pixelColorResult)) return false;
    DrawToneMapWithLegend(PackHalftone(*matrixResult.Bitmap()), PackHalftone(*pixelColorResult.Bitmap()),
                          result.picture);
    return true;
}

// Ignores its source, as the measurement makes its own flat patches. The two halftone commands and
// the wrap observer are passed in as functions, so the curves come from the same code that the
// matrix and pixel commands run on a picture.
bool ToneResponsePlot(TPicture&, const CommandArguments&, CommandResult& result)
{
    const ToneResponse response = MeasureToneResponse(MatrixHalftone, PixelColorHalftone, ObserveWraps);
    DrawToneResponsePlot(response, result.picture);
    // Figures go to the JSON members only. Without --json this command has the plot to show and
    // adds no words.
    AddToneResponseFigures(response, result.jsonMembers);
    return true;
}

// Every source value's shares; some seconds, so a terminal on standard error
// is told how far the curve is.
LowFrequencyCurve WholeLowFrequencyCurve()
{
    // Asked once, before the long measurement. When standard error is redirected to a file or a
    // pipe, neither the progress text nor the control sequences below are written to it.
    const bool told = ::isatty(STDERR_FILENO) == 1;
    LowFrequencyCurve curve;
    // Each value's shares are stored under the value itself, so the curve is right whatever order
    // they arrive in. The progress text counts from one: source value 127 shows as 128/256. The
    // leading carriage return makes each message overwrite the last on the same terminal line.
    MeasureLowFrequencyCurve(0, MatrixHalftone, PixelColorHalftone, [&](int source, const LowFrequencyShares& shares) {
        curve[static_cast<std::size_t>(source)] = shares;
        if (told) PrintToStandardError("\rmeasuring every source value: " + std::to_string(source + 1) + "/256");
        return true;
    });
    // Goes back to the start of the line and erases it, so that the figures or messages printed
    // next do not run into the remains of the progress text.
    if (told) PrintToStandardError("\r\033[K");
    return curve;
}

bool Spectrum(TPicture&, const CommandArguments& arguments, CommandResult& result)
{
    // With --all the single patch is not measured and no page is drawn: this branch returns before
    // drawsPicture is looked at, and arguments.source plays no part.
    if (arguments.allSources) {
        AddLowFrequencyCurveFigures(WholeLowFrequencyCurve(), result.words, result.jsonMembers);
        return true;
    }
    // Held by a shared pointer to const because the page's facts take it in that form. The same
    // measurement then serves the figures printed at the end, so the page and the numbers cannot
    // disagree.
    auto spectra = std::make_shared<const FlatPatchSpectra>(
        MeasureFlatPatchSpectra(arguments.source, MatrixHalftone, PixelColorHalftone));
    // The slow part runs only when a picture was asked for. Otherwise result.picture is left
    // untouched and the command prints its figures from the one patch.
    if (arguments.drawsPicture) {
        // The view's page, its curve measured whole.
        const LowFrequencyCurve curve = WholeLowFrequencyCurve();
        RasterCanvas canvas(result.picture, SpectrumPageWidth, SpectrumPageHeight);
        const FlatPatchWraps wraps = MeasureFlatPatchWraps(ObserveWraps);
        // The facts hold plain pointers to curve and wraps, so both locals have to outlive this
        // call. They do, being declared earlier in the same block.
        DrawSpectrumPage(SpectrumPageFacts{spectra, arguments.source, &curve, SourceValues, false, &wraps}, canvas);
    }
    AddSpectrumFigures(*spectra, result.words, result.jsonMembers);
    return true;
}

bool Wraps(TPicture& source, const CommandArguments&, CommandResult& result)
{
    TPicture matrixResult, pixelColorResult;
    // The pixel-colour halftone comes first, as the picture is drawn from it, and a source with
    // nothing to halftone ends the command here, before *source.Bitmap() is used. The plain
    // variant is needed because source is read twice more below.
    if (!PixelColorHalftone(source, pixelColorResult)) return false;
    // Observed on the original picture, not on the halftone: the wraps happen while the error is
    // being spread and cannot be read back from the finished black and white dots.
    const WrapObservation wraps = ObserveWraps(*source.Bitmap());
    const OneBitPicture pixelColor = PackHalftone(*pixelColorResult.Bitmap());
    DrawWrapPictureWithKey(pixelColor, wraps, result.picture);
    AddWrapFigures(wraps, result.words, result.jsonMembers);
    // Which dots the wraps placed differently, themselves or downstream.
    MatrixHalftone(source, matrixResult);
    // The matrix result is needed for these counts alone and takes no part in the picture. It is
    // packed in a temporary that is gone after this statement; WrapsNeed still counts it as a
    // one-bit bitmap.
    AddCauseCounts(CountCauses(PackHalftone(*matrixResult.Bitmap()), pixelColor, wraps), result.words,
                   result.jsonMembers);
    return true;
}

// The source's bitmap with the pixel of inspect and steps inside it; both
// commands' notice when there is no bitmap, as the halftones give it.
TBitmap* SourceWithPixel(TPicture& source, const CommandArguments& arguments)
{
    // There are two ways to fail here. Without a bitmap the result is nullptr and the calling
    // command returns false; with a pixel outside the picture an exception is thrown, and its text
    // names the pixel and the picture's size.
    TBitmap* const bitmap = SourceBitmapOrNotice(source);
    if (!bitmap) return nullptr;
    // Columns run from 0 to Width() - 1 and rows from 0 to Height() - 1. In a 640 x 480 picture
    // 639, 479 is accepted, while 640, 0 and 0, 480 throw. Inspect, Steps and Lesson index their
    // traces with these coordinates and do not check them again.
    if (arguments.x < 0 || arguments.y < 0 || arguments.x >= bitmap->Width() || arguments.y >= bitmap->Height())
        throw Exception("Pixel " + std::to_string(arguments.x) + ", " + std::to_string(arguments.y) +
                        " lies outside the picture, which is " + std::to_string(bitmap->Width()) + " x " +
                        std::to_string(bitmap->Height()) + " pixels");
    return bitmap;
}

bool Inspect(TPicture& source, const CommandArguments& arguments, CommandResult& result)
{
    TBitmap* const bitmap = SourceWithPixel(source, arguments);
    if (!bitmap) return false;
    // Only the rows down to the pixel: nothing below it changes what its
    // decisions saw, or which pixels upstream of it received a wrapped share.
    WrapObservation wraps;
    const DecisionTrace trace = DecisionTrace::UpToRow(*bitmap, arguments.y, &wraps);
    const DecisionsAtPixel at = trace.At(arguments.x, arguments.y);
    AddDecisionFigures(at, result.words, result.jsonMembers);
    // The cause is judged from the wraps recorded by the trace above and from the two decisions at
    // this pixel, so the trace has to be complete first. When both decisions are the same, the
    // cause is that they agree, whether or not a share wrapped.
    AddCauseFigures(CauseAt(wraps, {at.x, at.y}, at.matrix.white, at.pixelColor.white), result.words,
                    result.jsonMembers);
    return true;
}

// What one step prints at most: a line of JSON or a paragraph of words.
constexpr std::uint64_t BytesPerPrintedStep = 1024;

bool Steps(TPicture& source, const CommandArguments& arguments, CommandResult& result)
{
    TBitmap* const bitmap = SourceWithPixel(source, arguments);
    if (!bitmap) return false;
    // The whole picture is traced, not just the rows down to the pixel as in Inspect, because a
    // large --count may run on to the last pixel. No wraps are recorded here, which is why the
    // table gives this command DecisionTraceNeed rather than InspectNeed.
    const DecisionTrace trace(*bitmap);
    const RasterPlace from{arguments.x, arguments.y};
    // Pixels from the starting one to the end, itself included. In a 10 x 4 picture, starting at
    // 3, 2, the index is 23 and 40 - 23 = 17 remain: 7 in row 2 and 10 in row 3. The cast comes
    // before the multiplication so that the product is formed in 64 bits.
    const std::int64_t left =
        static_cast<std::int64_t>(trace.Width()) * trace.Height() - RasterIndex(from, trace.Width());
    // A --count beyond the end is cut down without an error: with 17 pixels left, --count 100
    // gives 17 steps. As the starting pixel lies inside the picture, left is at least 1.
    const std::int64_t count = std::min(arguments.count, left);
    // The text is gathered in memory before it is printed, and its size depends on the count,
    // which the table's memoryNeed never sees as it gets only a width and a height. So it is
    // checked here, after the cut: 1,000,000 steps ask for 1,024,000,000 bytes.
    RequireMemory(MemoryNeed().AddPerPixel(count, 1, BytesPerPrintedStep));
    // Each step is added both as words and as a JSON line of its own. The lines go to jsonLines
    // and not jsonMembers, because this output is one object per step instead of one object for
    // the command.
    ForEachStep(trace, from, count,
                [&](const DiffusionStep& step) { AddStepFigures(step, result.words, result.jsonLines); });
    return true;
}

// The step view's frames from one pixel: an animated GIF or PNG frames.
bool Lesson(TPicture& source, const CommandArguments& arguments, CommandResult& result)
{
    TBitmap* const bitmap = SourceWithPixel(source, arguments);
    if (!bitmap) return false;
    WrapObservation wraps;
    // Traced in full, as --to next-wrap and --to next-divergence may have to search any row after
    // the starting one. The trace fills wraps, so wraps is declared before it and read only after
    // it.
    const DecisionTrace trace(*bitmap, &wraps);
    LessonRequest request;
    request.from = {arguments.x, arguments.y};
    // A bare cast with no check: the numbers stored in arguments.lessonEnd have to match
    // LessonEnd's own values. Reordering either side would silently pick a different end.
    request.end = static_cast<LessonEnd>(arguments.lessonEnd);
    request.count = arguments.count;
    request.width = arguments.width;
    request.height = arguments.height;
    request.delayMs = arguments.delayMs;
    // Settles which pixels get a frame before anything is drawn. Both kinds of output and the
    // printed steps follow from this one list, so they cover the same pixels.
    const std::vector<RasterPlace> steps = LessonSteps(trace, wraps, request);
    LessonFrames frames(trace, wraps, request);
    // An empty folder name means that a single GIF was asked for. The delay goes to the GIF alone,
    // since separate PNG frames have no timing. Neither branch touches result.picture.
    if (arguments.lessonFolder.empty())
        WriteLessonGif(frames, steps, arguments.lessonOut, request.delayMs);
    else
        WriteLessonFrames(frames, steps, arguments.lessonFolder);
    // Runs after the files are written, so an exception while writing leaves no steps added. It
    // passes only the start and the number of frames, and so relies on the list being consecutive
    // pixels in raster order from request.from.
    ForEachStep(trace, request.from, static_cast<std::int64_t>(steps.size()),
                [&](const DiffusionStep& step) { AddStepFigures(step, result.words, result.jsonLines); });
    return true;
}

bool Sample(TPicture&, const CommandArguments& arguments, CommandResult& result)
{
    // The lookup's result is dereferenced unchecked, so arguments.sample must already be a name
    // that SampleNamed knows.
    DrawSample(*SampleNamed(arguments.sample), result.picture);
    return true;
}

// What each command allocates for a width x height IN of 24 bits per pixel,
// from its steps' own declarations. A picture-sized map is a 24-bit bitmap;
// compare, the tone map and wraps pack their halftones to one bit per pixel,
// and the smoothing of the tone figures and the tone map keeps a few rows at
// a time.
MemoryNeed ConvertNeed(std::int64_t width, std::int64_t height)
{
    return PictureWritingNeed(width, height);
}

MemoryNeed MatrixNeed(std::int64_t width, std::int64_t height)
{
    // HandedOver matches Matrix, which lets the halftone take the source's pixels. If Matrix went
    // back to the plain variant, this estimate would leave out the copy.
    return MatrixHalftoneNeed(width, height, SourceUse::HandedOver).Add(PictureWritingNeed(width, height));
}

MemoryNeed PixelColorNeed(std::int64_t width, std::int64_t height)
{
    return PixelColorHalftoneNeed(width, height, SourceUse::HandedOver).Add(PictureWritingNeed(width, height));
}

// Shared by compare and the tone map. The halftones are counted without HandedOver because the
// source stays in use beside them. The packed copies are small: at 1000 x 800 about 100,000 bytes
// each, against 2,400,000 for a 24-bit bitmap.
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

// Compare allocates what the tone map does, its difference map being the same size and depth, and
// adds the search for the spots of largest difference.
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
        .Add(PictureWritingNeed(width, height))
        // The matrix halftone, for the causes of the dots placed differently.
        .Add(MatrixHalftoneNeed(width, height))
        .AddBitmap(width, height, 1);
}

// LessonNeed starts from this figure, so an amount added here for inspect alone would raise the
// lesson's estimate too.
MemoryNeed InspectNeed(std::int64_t width, std::int64_t height)
{
    // The trace, and the wraps it keeps for the cause.
    return DecisionTraceNeed(width, height).AddPerPixel(width, height, WrapObservationBytesPerPixel);
}

// Only the picture's size is passed in, not the frame size asked for, so the largest frame stands
// in for it. At the 3840 x 2160 limit given in the help that is 24,883,200 bytes for the drawing
// and 8,294,400 for the indices, whatever the number of frames.
MemoryNeed LessonNeed(std::int64_t width, std::int64_t height)
{
    // The trace and the wraps its ends look for; then a frame at a time at
    // the largest frame size, drawn in 24 bits and written as 8-bit indices.
    return InspectNeed(width, height)
        .AddBitmap(MaxLessonWidth, MaxLessonHeight, 24)
        .AddPerPixel(MaxLessonWidth, MaxLessonHeight, 1);
}

// For the commands that load no picture: with no IN, a width and height have nothing to describe.
MemoryNeed NoNeed(std::int64_t, std::int64_t)
{
    return MemoryNeed();
}

// A new command needs a run function, a need function and an entry here. The array's length is
// deduced from the entries. Designated initialisers have to follow the order in which CommandEntry
// declares its members, and those left out keep their defaults, as takesCount does outside steps
// and lesson. Being constexpr, the table is built at compile time and needs no setup before its
// first use.
constexpr std::array Table{
    CommandEntry{.name = "convert",
                 .summary = "IN as loaded, converted to 24 bits per pixel",
                 .description =
                     "IN as loaded, converted to 24 bits per pixel: palette indices looked up, bit fields scaled to "
                     "0-255, a fourth byte dropped; run-length-encoded files as decoded, with skipped pixels black. "
                     "24-bit files are copied exactly. An icon or metafile holds no bitmap and fails.",
                 .outputKind = PictureKind::Color,
                 .operands = Operands::InOut,
                 .run = Convert,
                 .memoryNeed = ConvertNeed},
    CommandEntry{.name = "matrix",
                 .summary = "the matrix halftone",
                 .description =
                     "The matrix halftone (\"半色調 Matrix in_out(處理正確)\"): grey values and diffused error kept "
                     "in integer matrices.",
                 .outputKind = PictureKind::BlackAndWhite,
                 .operands = Operands::InOut,
                 .run = Matrix,
                 .memoryNeed = MatrixNeed},
    CommandEntry{.name = "pixel",
                 .summary = "the pixel-colour halftone",
                 .description =
                     "The pixel-colour halftone (\"半色調 TBitmap(處理錯誤)\"): the error carried in the packed pixel "
                     "colours, so that a red byte overrunning 255 or 0 carries into or borrows from green and the "
                     "pattern departs near dark/light edges.",
                 .outputKind = PictureKind::BlackAndWhite,
                 .operands = Operands::InOut,
                 .run = PixelColor,
                 .memoryNeed = PixelColorNeed},
    CommandEntry{
        .name = "compare",
        .summary = "where the two halftones differ, with counts",
        .description =
            "Runs both halftones on IN and writes a picture of where they part: black or white where both "
            "agree, red where only the pixel-colour halftone is white, blue where only the matrix halftone "
            "is white. Prints both white counts, the number of differing pixels (dots placed differently), each "
            "halftone's "
            "tone error (its local tone, a Gaussian of sigma 4 px cut at 12 px, minus the original's: the "
            "mean of its absolute value and the share of pixels where that exceeds 5 %), the same for the "
            "pixel-colour halftone's local tone minus the matrix halftone's, the pixel where the two differ "
            "most (none, null in JSON, where they never differ), and up to 20 spots of largest difference, each at "
            "least 64 px from those before it (the spots the window's 到最大差異處 visits), and the first pixel in the "
            "commands' order (rows from the top, each from the left) where the two differ (first_divergence, null when "
            "none), on standard output (standard error when OUT is -), or one JSON object with --json. Write it as "
            ".png, .bmp or .ppm to keep its colours.",
        .outputKind = PictureKind::Color,
        .printsCounts = true,
        .operands = Operands::InOut,
        .run = Compare,
        .memoryNeed = CompareNeed},
    CommandEntry{.name = "tone-map",
                 .summary = "where the pixel-colour halftone shifts the tone",
                 .description =
                     "Runs both halftones on IN, smooths each to its local tone and writes the difference as a map on "
                     "a diverging scale, with its legend below: blue where the pixel-colour halftone is darker than "
                     "the matrix halftone, red where it is lighter, near white where they agree. Shows where the "
                     "pixel-by-pixel differences add up to a tone.",
                 .outputKind = PictureKind::Color,
                 .operands = Operands::InOut,
                 .run = ToneMap,
                 .memoryNeed = MapNeed},
    CommandEntry{.name = "tone-response",
                 .summary = "how each halftone renders every flat grey",
                 .description =
                     "Takes no IN: runs both halftones on a flat patch of every grey from 0 to 255 and writes a plot "
                     "of the share of white pixels each gives, against the ideal line (dashed) and the same "
                     "diffusion without truncation, with the grey levels where the pixel-colour halftone's red byte "
                     "wraps on the patch marked, and the reasons for both departures. With --json prints the curves "
                     "as one JSON object: patch_side, and matrix, pixel_color and untruncated (shares of white), "
                     "borrowed and carried (shares of the pixel-colour patch's pixels that received a share which "
                     "borrowed or carried), 256 each, indexed by the patch's grey level.",
                 .outputKind = PictureKind::Color,
                 .printsCounts = true,
                 .operands = Operands::OutOnly,
                 .run = ToneResponsePlot,
                 .memoryNeed = NoNeed},
    CommandEntry{
        .name = "wraps",
        .summary = "where the pixel-colour halftone's red byte wrapped",
        .description =
            "Runs the pixel-colour halftone on IN and writes it faded (black as light grey), with a key "
            "below: red where a pixel received a share that took its red byte below 0 (a borrow from "
            "green), blue where one took it past 255 (a carry into green), amber where both, sky blue where "
            "a share gave a negative colour (stored black). Prints the number of shares inside the picture, of "
            "each kind and of the pixels that received each kind, and of the pixels where the two halftones "
            "differ how many received a wrapped share themselves, how many lie downstream of one and how many "
            "neither (differing_causes: own_wrap, upstream_wrap, history; see inspect), or one JSON object "
            "with --json.",
        .outputKind = PictureKind::Color,
        .printsCounts = true,
        .operands = Operands::InOut,
        .run = Wraps,
        .memoryNeed = WrapsNeed},
    CommandEntry{.name = "inspect",
                 .summary = "what each halftone's decision saw at one pixel",
                 .description =
                     "Takes IN X Y and writes no picture: prints, for the pixel at column X and row Y (from 0 at the "
                     "top left), its source colour and grey value; what the matrix halftone's decision read (the grey "
                     "plus the errors received, which may lie outside 0-255), its decision and the error it passed "
                     "on; and what the pixel-colour halftone's decision read (the packed colour as 0xBBGGRR and its "
                     "red byte), its decision, error and the shares it received that carried, borrowed or gave a "
                     "negative colour; and why the two decisions differ (cause): same, they agree; own_wrap, a share "
                     "the pixel received wrapped; upstream_wrap, it received none but a pixel whose error reaches it "
                     "did (at: the nearest such pixel, by the larger of the column and row distances, of equals the "
                     "first in the commands' order; on its row every pixel to its left reaches it, k rows up every "
                     "pixel at most k columns to its right); history, no pixel that reaches it received a wrapped "
                     "share. One JSON object with --json. X or Y outside the picture fails.",
                 .outputKind = PictureKind::Color,
                 .printsCounts = true,
                 .operands = Operands::InPixel,
                 .run = Inspect,
                 .memoryNeed = InspectNeed,
                 .readsDownToItsRow = true},
    CommandEntry{
        .name = "steps",
        .summary = "both diffusions step by step from one pixel",
        .description =
            "Takes IN X Y and writes no picture: prints what both halftone commands do at the pixel at column "
            "X and row Y and at the pixels after it in their order (rows from the top, each from the left), "
            "--count K pixels (1 unless given; the picture's last pixel ends the list early): what each "
            "decision read, decided and passed on, and the shares it gave, right, lower-left (not at column "
            "0), below and lower-right, each with its weight in sixteenths (7, 3, 5, 1) and the receiving value "
            "before and after (the pixel-colour "
            "halftone's as stored, with the wrap the share made: none, carried, borrowed or negative) or "
            "outside the picture. With --json one JSON object a line, each share with its weight in sixteenths "
            "(weight: 7, 3, 5 or 1). X or Y outside the picture fails.",
        .outputKind = PictureKind::Color,
        .printsCounts = true,
        .operands = Operands::InPixel,
        .run = Steps,
        .memoryNeed = DecisionTraceNeed,
        .takesCount = true},
    CommandEntry{.name = "lesson",
                 .summary = "the step view's frames from one pixel, as an animated GIF or PNG frames",
                 .description =
                     "Takes IN X Y and OUT.gif, or --output-dir DIR: draws the window's step view (逐步擴散) at "
                     "the pixel at column X and row Y and at the pixels after it in the commands' order, one frame "
                     "each, as the window draws it at that size: --count K frames (10 unless given, at most 1000), "
                     "or --to next-wrap (up to the next pixel whose shares carry, borrow or make a negative colour) "
                     "or --to next-divergence (up to the next pixel where the two decisions differ). --size WxH "
                     "sets the frames' size (1024x768 unless given; 640x400 to 3840x2160), --delay MS the time "
                     "each frame of the animation shows (500 unless given, 20 to 60000). OUT.gif is an animated "
                     "GIF that loops, every colour of the view's marks exact; with --output-dir, DIR receives "
                     "frame-0001.png and on. Nothing is left half-written. A PDF handout is written by the "
                     "window's 檔案 → 匯出逐步… (halftone-cli writes no PDF). Prints the frames' steps as steps "
                     "does, one JSON object a line with --json.",
                 .outputKind = PictureKind::Color,
                 .printsCounts = true,
                 .operands = Operands::Lesson,
                 .run = Lesson,
                 .memoryNeed = LessonNeed,
                 .takesCount = true},
    CommandEntry{.name = "sample",
                 .summary = "one of the pictures the window's 示範圖 offers",
                 .description =
                     "Takes NAME OUT and reads no picture: writes the picture NAME, one of those below, as the "
                     "window's 檔案 → 示範圖 draws it, at 24 bits per pixel.",
                 .outputKind = PictureKind::Color,
                 .operands = Operands::NameOut,
                 .run = Sample,
                 .memoryNeed = NoNeed},
    CommandEntry{
        .name = "spectrum",
        .summary = "how each halftone arranges its noise on a flat grey",
        .description =
            "Takes no IN: halftones a flat 1024 x 1024 patch of the colour (S, S, S), S from 0 to 255, with "
            "both commands and measures each halftone's spectrum over nine 256 x 256 windows whose corners are "
            "(128 + 256 i, 128 + 256 j): the averaged periodogram P, the radially averaged power spectrum "
            "(RAPSD, ring k = 1 to 181 at k / 256 cycles per pixel, over sigma^2 = m (1 - m), m the share of "
            "white), the anisotropy in dB, the principal frequency f_g and the low-frequency share (the power "
            "below f_g / 2 over all but DC); the same diffusion without truncation beside them. Prints the "
            "figures, or with --json one object: source, grey, and matrix, pixel_color and untruncated, each "
            "with white_share, principal_frequency, rapsd (181 numbers), anisotropy_db (181, null where a ring "
            "has no variance) and low_frequency_share, null where the patch is all black or all white. With "
            "OUT also writes the window's spectra page (which measures every source value, some seconds). "
            "--all prints both commands' low-frequency shares for every source value (256 each, indexed by "
            "S) and where they differ most.",
        .outputKind = PictureKind::Color,
        .printsCounts = true,
        .operands = Operands::Source,
        .run = Spectrum,
        .memoryNeed = NoNeed},
};

} // namespace

// The span views the table itself, in the order written there. It stays valid for the whole run,
// as the table has static storage.
std::span<const CommandEntry> Commands()
{
    return Table;
}

// Matches the exact spelling, case included: "tone-map" is found, while "Tone-Map", "tone" and an
// empty name give nullptr. Callers have to test for that before using the entry.
const CommandEntry* CommandNamed(std::string_view name)
{
    // The loop variable is a reference, so the address returned is that of the table's own entry.
    // With a copy it would dangle as soon as the function returned. If two entries shared a name,
    // the earlier one would win.
    for (const CommandEntry& entry : Table)
        if (name == entry.name) return &entry;
    return nullptr;
}
