// PNG and JPEG files built in code for the hostile-input tests: a tiny PNG
// writer (chunks by name, zlib for the picture data, so that a test can plant
// any chunk or damage) and libjpeg for JPEG files, whose segments a test can
// then rearrange.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One chunk: length, type, data and the CRC over type and data.
Bytes PngChunk(const std::string& type, const Bytes& data);

// The signature and an IHDR for 8-bit RGB (colour type 2).
Bytes PngStart(std::uint32_t width, std::uint32_t height, bool interlaced = false);

// A whole, valid, non-interlaced RGB PNG of a gradient, with extra chunks
// between its header and its picture data.
Bytes MakePng(int width, int height, const std::vector<Bytes>& chunksBeforeData = {});

// What a PNG's picture data compresses: rows of RGB each after filter byte 0.
Bytes Deflated(const Bytes& raw);

// A gradient JPEG from libjpeg at quality 90 (4:2:0); progressive with
// libjpeg's standard scan script.
Bytes MakeJpeg(int width, int height, bool progressive);

// A baseline JPEG of a light picture (no pixel near black) with a restart
// marker after every band of blocks: 16 pixel rows a band with the usual
// 4:2:0 sampling, 8 with none (4:4:4).
Bytes MakeBandedJpeg(int width, int height, bool subsampled);

// The banded JPEG cut where its data for band `bands` begins: the first
// bands * rowsPerBand rows whole, nothing of the rest. With insideBand, cut
// half-way through that band's data instead.
Bytes CutAtBand(const Bytes& bandedJpeg, int bands, bool insideBand = false);

// The JPEG with the width and height in its frame header (SOF0 or SOF2)
// replaced: a small file that declares a large picture.
Bytes WithDeclaredSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);

// A progressive JPEG whose scans (and the tables between them) are repeated
// times over before its end: each scan costs a pass over the picture.
Bytes WithScansRepeated(const Bytes& progressiveJpeg, int times);
