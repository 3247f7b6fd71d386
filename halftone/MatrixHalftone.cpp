#include "MatrixHalftone.h"

void MatrixHalftone(TPicture&, TPicture&) {}
