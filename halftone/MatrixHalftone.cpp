#include "MatrixHalftone.h"

#include "HalftoneFrame.h"
#include "MatrixDiffusion.h"

bool MatrixHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, [](TBitmap& working) {
        InMatrix.FitPicture(working.Width(), working.Height());
        OutMatrix.FitPicture(working.Width(), working.Height());
        InMatrixStore store;
        GreyPass(working, store);
        DiffuseOverMatrices(working.Width(), working.Height());
        OutputPass(working);
    });
}
