/*
 * Parses a PPM header as text, checks it, then reads the pixels in one block; a failed step gives
 * nullopt, not a partial picture.
 */
#include "Screenshot.h"

#include <fstream>
#include <iterator>

namespace {

// The next header number, skipping white space and comments.
std::optional<long> HeaderNumber(std::istream& in)
{
    while (true) {
        // Peeking leaves the first digit for the extraction below; at end of file no branch
        // matches, and that extraction fails.
        const int c = in.peek();
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            in.get();
        } else {
            break;
        }
    }
    long value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<Screenshot> ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    if (!(in >> magic) || magic != "P6") return std::nullopt;
    // The declarators are initialised left to right, so the reads follow the header's order.
    const auto width = HeaderNumber(in), height = HeaderNumber(in), maximum = HeaderNumber(in);
    // With both sides at 16384 the pixels take 805306368 bytes, the most the resize can ask for.
    if (!width || !height || !maximum || *maximum != 255 || *width <= 0 || *height <= 0 || *width > 16384 ||
        *height > 16384)
        return std::nullopt;
    in.get(); // the single white space before the pixels
    Screenshot shot;
    shot.width = static_cast<int>(*width);
    shot.height = static_cast<int>(*height);
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    if (!in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size())))
        return std::nullopt;
    return shot;
}
