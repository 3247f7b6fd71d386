#include "MatrixHalftone.h"

#include "HalftoneFrame.h"
#include "MatrixDiffusion.h"

#include <algorithm>

namespace {

// Rows taken through the three passes at a time: few enough that their
// bitmap rows and matrix rows stay in the cache between the passes, enough
// that each pass runs long stretches. Measured best at both 1024 and 4096
// pixels wide. A whole number of the diffusion's bands.
constexpr int RowsPerStep = 8 * MatrixDiffusion::BandRows;

// The grey pass, the diffusion and the output pass, run a few rows at a
// time: the rows are made grey, decided and written out while they are still
// in the cache. Every cell and pixel goes through the same steps in the same
// order as with three whole passes, so the result and the matrices' contents
// are the same; only the bitmap's and matrices' rows are fetched from memory
// once instead of three times.
void HalftoneThroughMatrices(TBitmap& working)
{
    const int width = working.Width();
    const int height = working.Height();
    Matrices.FitPicture(width, height);
    InMatrixStore store;
    MatrixDiffusion diffusion(width, height);
    for (int y = 0; y < height; y += RowsPerStep) {
        const int end = std::min(height, y + RowsPerStep);
        GreyPassRows(working, store, y, end);
        for (int band = y; band < end; band += MatrixDiffusion::BandRows) diffusion.DecideBand(band);
        OutputRows(working, y, end);
    }
    QuantError = diffusion.LastError();
}

} // namespace

bool MatrixHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, HalftoneThroughMatrices);
}
