// The words of the step view (逐步擴散), of the figures panel's lines about
// one pixel, and of the lessons halftone-cli and the window export: what a
// decision read and how the shares it received made that value, why the two
// decisions differ, and each share given with its weight and its truncation.
// Plain functions of the steps' own numbers (halftone/DiffusionSteps.h), in
// plain C++ (UTF-8 strings, nothing beyond what every C++ library that builds
// the program offers), so the window, halftone-cli and the web page say the
// same.
#pragma once

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the pixel in turn's value came about and what each command decided:
// "TBitmap：紅 244 + 37 = 281 → 超過 255，存成 25，綠 244 → 245（進位）；
// 判斷讀到 25 ≤ 128 → 黑，誤差 25　｜　Matrix：244 + 37 = 281 > 128 → 白，誤差 26".
std::string StepLine(const StepState& state);
std::string PixelColorArithmetic(const StepState& state);
std::string MatrixArithmetic(const StepState& state);

// Why the two decisions at a pixel differ, or that they agree.
std::string CauseLine(const DivergenceCause& cause);
// How many dots of the whole picture differ and the share of each cause:
// "全圖 20 點不同：自身溢位 15.0 %，上游溢位 85.0 %，上游無溢位 0.0 %".
std::string CauseCountsLine(const CauseCounts& counts);

// "右", "左下", "下", "右下".
std::string DirectionWord(ShareDirection direction);
// A share's weight in sixteenths: 7, 3, 5, 1.
int ShareWeight(ShareDirection direction);
// "(13, 7)".
std::string PlaceText(RasterPlace p);
// "0xF4F519".
std::string HexColorText(TColor color);
// A share given, short, as the lists under the step view's grids show it
// where the room is small: "右 (13, 7)：244 → 281（+37）",
// "右 (13, 7)：0xF4F4F4 → 0xF4F519（+37）進位".
std::string ShareLine(const MatrixShare& share);
std::string ShareLine(const PixelColorShare& share);
// The whole arithmetic of share i of step, weight and truncation included:
// "右 7/16 × -126 = -55.125：10 - 55.125 = -45.125 → -45（向 0 取整）" and
// "右 0x0A0A0A + 7/16 × -126 → 0x0A09D2：…（借位）", with why TBitmap's share
// differs from Matrix's where the truncations part, and what becomes of a
// negative colour.
std::string MatrixShareArithmetic(const DiffusionStep& step, std::size_t i);
std::string PixelColorShareArithmetic(const DiffusionStep& step, std::size_t i);
// Share i of step in one short line for both commands, as a presentation
// lists it: "右 7/16：Matrix +53 → 257　TBitmap +53 → 0xB2B301 進位".
std::string ShareSummary(const DiffusionStep& step, std::size_t i);
// The change a share made to the receiving value as stored: "+37", "-8", "+0".
std::string ChangeText(int change);
// A wrap's word: "進位", "借位", "負色" (empty for none).
std::string WrapWord(WrapKind kind);
// A multiple of 1/16 written out exactly: 882 gives "55.125", -16 "-1".
std::string SixteenthsText(std::int64_t sixteenths);

// Where the step view's anchor came from, as the view names it.
enum class AnchorSource { Pinned, Pointer, Spot, FirstWrap, FirstPixel, LessonStart };
std::string AnchorWords(AnchorSource source);

// What the step view's header speaks of.
struct StepHeaderFacts {
    RasterPlace at;
    int width = 0, height = 0; // the picture's
    RasterPlace anchor;
    AnchorSource anchorSource = AnchorSource::FirstPixel;
    std::optional<RasterPlace> divergence;
    DivergenceCause cause;
    bool playing = false;
    int stepsPerSecond = 0;
    // The whole picture's differing dots by cause, where known: the header
    // then gives them and the pixel's cause on a line of its own.
    std::optional<CauseCounts> causeCounts;
};
// Two lines, parted by '\n': where the pixel in turn is, the anchor and the
// first divergence; the pixel's cause and the playing speed.
std::string HeaderLine(const StepHeaderFacts& facts);

// A presentation's header: the pixel in turn and its cause on one line, so
// that the cells keep room for their numbers.
std::string PresentationHeader(RasterPlace at, const DivergenceCause& cause);
// A presentation lists only how to leave it: the keys work as ever.
std::vector<std::string> PresentationKeyEntries();

// The marks of the step view, in its key line's words, from the table of
// marks (compare/Marks.h): "▲ 借位", "▼ 進位", ….
std::vector<std::string> MarkKeyEntries();
