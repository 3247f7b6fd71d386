#include "Commands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const Arguments rest(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "convert") == 0) return RunConvert(rest);
    if (std::strcmp(argv[1], "matrix") == 0) return RunMatrix(rest);
    if (std::strcmp(argv[1], "pixel") == 0) return RunPixel(rest);
    if (std::strcmp(argv[1], "compare") == 0) return RunCompare(rest);
    return 2;
}
