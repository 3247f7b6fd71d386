// The words of the step view (逐步擴散) and of the figures panel's lines
// about one pixel: what a decision read and how the shares it received made
// that value, why the two decisions differ, and each share given. Made from
// the steps' own numbers (halftone/DiffusionSteps.h), so that the words and
// halftone-cli steps say the same.
#pragma once

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"

#include <QString>

// How the pixel in turn's value came about and what each command decided:
// "TBitmap：紅 244 + 37 = 281 → 超過 255，存成 25，綠 244 → 245（進位）；
// 判斷讀到 25 ≤ 128 → 黑，誤差 25　｜　Matrix：244 + 37 = 281 > 128 → 白，誤差 26".
QString StepLine(const StepState& state);
QString PixelColorArithmetic(const StepState& state);
QString MatrixArithmetic(const StepState& state);

// Why the two decisions at a pixel differ, or that they agree.
QString CauseLine(const DivergenceCause& cause);
// How many dots of the whole picture differ and the share of each cause:
// "全圖 20 點不同：自身溢位 15.0 %，上游溢位 85.0 %，上游無溢位 0.0 %".
QString CauseCountsLine(const CauseCounts& counts);

// "右", "左下", "下", "右下".
QString DirectionWord(ShareDirection direction);
// A share given, as the lists under the step view's grids show it:
// "右 (13, 7)：244 → 281（+37）", "右 (13, 7)：0xF4F4F4 → 0xF4F519（+37）進位".
QString ShareLine(const MatrixShare& share);
QString ShareLine(const PixelColorShare& share);
// The change a share made to the receiving value as stored: "+37", "−8", "+0".
QString ChangeText(int change);
// A wrap's word: "進位", "借位", "負色" (empty for none).
QString WrapWord(WrapKind kind);
