// Writes the program's icon, every file drawn from the one 32 x 32 picture:
//   make-icon ICO-PATH THEME-FOLDER
// ICO-PATH gets the Windows icon compiled into the program; THEME-FOLDER gets
// hicolor/NxN/apps/ID.png for each desktop size and hicolor/scalable/apps/ID.svg.
#include "IconFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* ApplicationId = "org.halftone.Halftone";

bool Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    return Write(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make-icon ICO-PATH THEME-FOLDER\n", stderr);
        return 2;
    }
    const IconPixels pixels = DrawIcon();
    const std::filesystem::path theme = std::filesystem::path(argv[2]) / "hicolor";
    bool written = Write(argv[1], IcoFile(pixels));
    for (const int size : DesktopIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        written =
            written && Write(theme / folder / "apps" / (std::string(ApplicationId) + ".png"), IconPng(pixels, size));
    }
    written = written && Write(theme / "scalable/apps" / (std::string(ApplicationId) + ".svg"), IconSvg(pixels));
    if (!written) {
        std::perror("make-icon");
        return 1;
    }
    return 0;
}
