// The bits per pixel of a picture file as it is stored, for the status bar:
// a loaded bitmap may hold another depth (a run-length-encoded BMP is decoded
// to 32 bits per pixel, a PNG or JPEG to 24). Read from the file's headers by
// the readers of each format.
#pragma once

#include <optional>
#include <string>

// The file's stored bits per pixel, or none when its headers cannot tell.
std::optional<int> StoredBitsPerPixel(const std::string& path);
