#include "Commands.h"

int RunConvert(const Arguments&) { return 1; }
