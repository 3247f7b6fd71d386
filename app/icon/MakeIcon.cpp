// Writes the program's icon: make-icon ICO-PATH PNG-PATH
#include "IconFiles.h"

#include <cstdio>
#include <fstream>

namespace {

bool Write(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make-icon ICO-PATH PNG-PATH\n", stderr);
        return 2;
    }
    const IconPixels pixels = DrawIcon();
    if (!Write(argv[1], IcoFile(pixels)) || !Write(argv[2], PngFile(pixels))) {
        std::perror("make-icon");
        return 1;
    }
    return 0;
}
