// libFuzzer entry: the BMP reader and the icon and metafile checks.
#include "FuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzOneInput({data, size});
    return 0;
}
