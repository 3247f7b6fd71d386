#include "Commands.h"

int RunMatrix(const Arguments&) { return 1; }
int RunPixel(const Arguments&) { return 1; }
int RunCompare(const Arguments&) { return 1; }
