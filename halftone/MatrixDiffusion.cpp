#include "MatrixDiffusion.h"

#include "Diffusion.h"
#include "HalftoneState.h"

void DiffuseOverMatrices(int width, int height)
{
    int error = QuantError;
    for (int y = 0; y < height; ++y) {
        std::int32_t* const in = InMatrix.Row(y);
        std::int32_t* const out = OutMatrix.Row(y);
        std::int32_t* const below = y + 1 < height ? InMatrix.Row(y + 1) : nullptr;
        for (int x = 0; x < width; ++x) {
            const Decision decision = Threshold(in[x]);
            out[x] = decision.white ? WhiteLevel : 0;
            error = decision.error;
            if (x + 1 < width) in[x + 1] = ShareRule(in[x + 1], DiffusionWeights.right, error);
            if (below) {
                if (x > 0) below[x - 1] = ShareRule(below[x - 1], DiffusionWeights.lowerLeft, error);
                below[x] = ShareRule(below[x], DiffusionWeights.below, error);
                if (x + 1 < width) below[x + 1] = ShareRule(below[x + 1], DiffusionWeights.lowerRight, error);
            }
        }
    }
    QuantError = error;
}

void OutputPass(TBitmap& bitmap)
{
    const int height = bitmap.Height();
    const int width = bitmap.Width();
    for (int y = 0; y < height; ++y) {
        CurrentRow = bitmap.ScanLine(y);
        std::uint8_t* const row = CurrentRow;
        const std::int32_t* const decisions = OutMatrix.Row(y);
        for (int x = 0; x < width; ++x) {
            const auto level = static_cast<std::uint8_t>(decisions[x]);
            row[3 * x] = level;
            row[3 * x + 1] = level;
            row[3 * x + 2] = level;
        }
    }
}
