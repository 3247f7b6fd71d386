#include "MatrixDiffusion.h"

#include "HalftoneState.h"
#include "NeutralPixels.h"

#include "platform/graphics/foundation/VectorBuilds.h"

namespace {

// The program-wide matrices as the rows the diffusion works on.
class ProgramMatrices final : public BandCells {
public:
    InMatrixCell* In(int y) override { return InMatrix.Row(y); }
    OutMatrixCell* Out(int y) override { return OutMatrix.Row(y); }
};

class NoRowSteps final : public RowSteps {
public:
    void PrepareRows(int, int, bool) override { }
    void FinishRows(int, int) override { }
};

using AlignedSixteenDecisions = OutMatrixCell __attribute__((vector_size(16)));
typedef AlignedSixteenDecisions SixteenDecisions
    __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)

} // namespace

int DiffuseMatrices(int width, int height, RowSteps& steps, PrepareRowsOn where)
{
    ProgramMatrices matrices;
    return DiffuseInBands(DiffusionRule::Matrix, width, height, matrices, steps, where);
}

void DiffuseOverMatrices(int width, int height)
{
    NoRowSteps none;
    if (width > 0 && height > 0) QuantError = DiffuseMatrices(width, height, none, PrepareRowsOn::ThisThread);
}

// Each decision into the three bytes of its pixel, sixteen pixels at a time.
DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void WriteDecisionRow(const OutMatrixCell* decisions, std::uint8_t* row,
                                                             int width)
{
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const SixteenLevels levels = *reinterpret_cast<const SixteenDecisions*>(decisions + x);
        StoreSixteenNeutralPixels(levels, row + 3 * static_cast<std::size_t>(x));
    }
    for (; x < width; ++x) {
        const OutMatrixCell level = decisions[x];
        row[3 * x] = level;
        row[3 * x + 1] = level;
        row[3 * x + 2] = level;
    }
}

void OutputRows(TBitmap& bitmap, int firstRow, int endRow)
{
    const int width = bitmap.Width();
    for (int y = firstRow; y < endRow; ++y) {
        CurrentRow = bitmap.ScanLine(y);
        WriteDecisionRow(OutMatrix.Row(y), CurrentRow, width);
    }
}
