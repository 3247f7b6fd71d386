/*
 * Tells a picture's kind by comparing its first bytes with fixed signatures, returning at the
 * first match.
 */
#include "PictureReaders.h"

#include <algorithm>
#include <initializer_list>

std::optional<PictureFileKind> SniffPictureKind(std::span<const std::uint8_t> bytes)
{
    const auto startsWith = [&](std::initializer_list<std::uint8_t> signature) {
        // The length test comes first, so input shorter than a signature, even empty input, fails
        // to match instead of being read past its end.
        return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
    };
    if (startsWith({'B', 'M'})) return PictureFileKind::Bmp;
    if (startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return PictureFileKind::Png;
    if (startsWith({0xFF, 0xD8, 0xFF})) return PictureFileKind::Jpeg;
    if (startsWith({0, 0, 1, 0})) return PictureFileKind::Icon;
    if (startsWith({0xD7, 0xCD, 0xC6, 0x9A}) || startsWith({1, 0, 0, 0}) || startsWith({1, 0, 9, 0}) ||
        startsWith({2, 0, 9, 0}))
        return PictureFileKind::Metafile;
    return std::nullopt;
}
