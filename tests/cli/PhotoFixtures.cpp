/*
 * Assembles PNG and JPEG files as byte vectors in memory and hands each back by value, with no
 * state kept between calls. PNG files are put together by hand: big-endian numbers go into chunks,
 * and chunks follow the signature in order, with zlib supplying the compressed rows and the CRC.
 * JPEG files come from libjpeg, which encodes generated rows into a memory buffer. The remaining
 * functions take such a finished JPEG, find their place by its markers and segment lengths, and
 * return a cut or altered copy. They throw when the marker they need is not found.
 */
#include "PhotoFixtures.h"

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace {

void Put32(std::uint8_t* at, std::uint32_t value)
{
    // Most significant byte first, as PNG stores its numbers: 640 (0x280) becomes 00 00 02 80.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void Append32(Bytes& bytes, std::uint32_t value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    // The pointer is taken after the resize, which may move the storage; the offset saved before
    // it stays valid.
    Put32(bytes.data() + at, value);
}

constexpr std::uint8_t JpegMarker = 0xFF;
constexpr std::uint8_t StartOfFrameBaseline = 0xC0;
constexpr std::uint8_t StartOfFrameProgressive = 0xC2;
constexpr std::uint8_t EndOfImage = 0xD9;

// `marker` is the offset of the FF byte. The length counts its own two bytes but not the marker's
// two, so the next segment begins at marker + 2 + length. Bytes 00 11 give 17.
std::size_t SegmentLength(const Bytes& jpeg, std::size_t marker)
{
    return std::size_t{jpeg.at(marker + 2)} << 8 | jpeg.at(marker + 3);
}

// Where the frame header's marker stands (the segments before it are tables
// with lengths, so they can be walked).
std::size_t FrameHeader(const Bytes& jpeg)
{
    std::size_t at = 2; // after SOI
    // Four bytes must remain, the marker and its length, before either is read.
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != JpegMarker) break;
        if (jpeg[at + 1] == StartOfFrameBaseline || jpeg[at + 1] == StartOfFrameProgressive) return at;
        // A 16-byte segment right after SOI moves the walk from 2 to 20.
        at += 2 + SegmentLength(jpeg, at);
    }
    throw std::runtime_error("no frame header in the JPEG");
}

} // namespace

Bytes PngChunk(const std::string& type, const Bytes& data)
{
    constexpr std::size_t LengthBytes = 4, TypeBytes = 4, CrcBytes = 4;
    // Twelve bytes surround the data, so an IEND chunk with no data is 12 bytes long and a 13-byte
    // IHDR makes 25.
    Bytes chunk(LengthBytes + TypeBytes + data.size() + CrcBytes);
    Put32(chunk.data(), static_cast<std::uint32_t>(data.size()));
    // Four characters are copied whatever the string's length, so `type` must have at least four.
    std::copy_n(type.begin(), TypeBytes, chunk.begin() + LengthBytes);
    std::copy(data.begin(), data.end(), chunk.begin() + LengthBytes + TypeBytes);
    // The CRC skips the length field, so it starts at the type.
    const uLong crc = crc32(0, chunk.data() + LengthBytes, static_cast<uInt>(TypeBytes + data.size()));
    Put32(chunk.data() + chunk.size() - CrcBytes, static_cast<std::uint32_t>(crc));
    return chunk;
}

Bytes PngStart(std::uint32_t width, std::uint32_t height, bool interlaced)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Append32(header, width);
    Append32(header, height);
    // Bit depth, colour type, compression method, filter method, and interlace method, where 1 is
    // Adam7.
    header.insert(header.end(), {8, 2, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    const Bytes chunk = PngChunk("IHDR", header);
    png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

Bytes Deflated(const Bytes& raw)
{
    // `size` goes in as the room available, the worst case for this input, and comes out as the
    // length written; the vector is then trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("compress2 failed");
    packed.resize(size);
    return packed;
}

Bytes MakePng(int width, int height, const std::vector<Bytes>& chunksBeforeData)
{
    Bytes png = PngStart(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    // Inserted byte for byte without checks, so a damaged chunk stays damaged.
    for (const Bytes& chunk : chunksBeforeData) png.insert(png.end(), chunk.begin(), chunk.end());
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 99});
    }
    for (const Bytes& chunk : {PngChunk("IDAT", Deflated(raw)), PngChunk("IEND", {})})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

Bytes MakeJpeg(int width, int height, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard handler prints its message and exits the process on a fatal error, so an
    // encoding failure here does not arrive as an exception.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and 0 makes libjpeg allocate the buffer itself, with malloc. Both
    // variables are final only after jpeg_finish_compress, and the caller has to free the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and overwrites the other settings, so quality and
    // progression must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(x * 4);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>(y * 4);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>((x * y) & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

Bytes MakeBandedJpeg(int width, int height, bool subsampled)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // The defaults sample the first component 2x2 against the others' 1x1; making it 1x1 as well
    // turns subsampling off and shrinks a row of blocks from 16 pixel rows to 8.
    if (!subsampled) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    // Counted in rows of blocks, not pixels: 48 subsampled pixel rows make three bands with two
    // restart markers between them.
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(180 + x % 40);
            row[3 * static_cast<std::size_t>(x) + 1] = 200;
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>(170 + y % 50);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

Bytes CutAtBand(const Bytes& bandedJpeg, int bands, bool insideBand)
{
    // Where each band's data begins: after the scan's header, then after
    // each restart marker (FF D0 to FF D7); the last band ends at FF D9.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 3 < bandedJpeg.size(); ++i)
        if (bandedJpeg[i] == JpegMarker && bandedJpeg[i + 1] == 0xDA) {
            starts.push_back(i + 2 + SegmentLength(bandedJpeg, i));
            break;
        }
    if (starts.empty()) throw std::runtime_error("no scan in the JPEG");
    // In compressed data an FF byte is followed by a stuffed 00, so FF D0 to FF D7 can only be a
    // restart marker.
    for (std::size_t i = starts[0]; i + 1 < bandedJpeg.size(); ++i)
        if (bandedJpeg[i] == JpegMarker && bandedJpeg[i + 1] >= 0xD0 && bandedJpeg[i + 1] <= 0xD7)
            starts.push_back(i + 2);
    // A closing entry, so that the last band has an end too: three bands give four entries, and
    // `bands` may be 0 to 2.
    starts.push_back(bandedJpeg.size() - 2);
    const auto band = static_cast<std::size_t>(bands);
    if (band + 1 >= starts.size()) throw std::runtime_error("the JPEG has fewer bands");
    // The whole-band cut falls just after a restart marker, which is therefore kept. For a band
    // from 600 to 700 the inside cut is at 650.
    const std::size_t cut = insideBand ? (starts[band] + starts[band + 1]) / 2 : starts[band];
    return Bytes(bandedJpeg.begin(), bandedJpeg.begin() + static_cast<std::ptrdiff_t>(cut));
}

Bytes WithDeclaredSize(Bytes jpeg, std::uint16_t width, std::uint16_t height)
{
    // SOF: marker, length (2), precision (1), height (2), width (2).
    const std::size_t frame = FrameHeader(jpeg);
    // Height comes before width, high byte first: 3000 is stored as 0B B8. The compressed data is
    // left as it was.
    jpeg.at(frame + 5) = static_cast<std::uint8_t>(height >> 8);
    jpeg.at(frame + 6) = static_cast<std::uint8_t>(height);
    jpeg.at(frame + 7) = static_cast<std::uint8_t>(width >> 8);
    jpeg.at(frame + 8) = static_cast<std::uint8_t>(width);
    return jpeg;
}

Bytes WithScansRepeated(const Bytes& progressiveJpeg, int times)
{
    const std::size_t frame = FrameHeader(progressiveJpeg);
    if (progressiveJpeg[frame + 1] != StartOfFrameProgressive) throw std::runtime_error("not a progressive JPEG");
    // Everything after the frame header is repeated, so tables defined between scans travel with
    // them.
    const std::size_t scansStart = frame + 2 + SegmentLength(progressiveJpeg, frame);
    const std::size_t scansEnd = progressiveJpeg.size() - 2;
    if (progressiveJpeg[scansEnd] != JpegMarker || progressiveJpeg[scansEnd + 1] != EndOfImage)
        throw std::runtime_error("the JPEG does not end with its end-of-image marker");
    Bytes bomb(progressiveJpeg.begin(), progressiveJpeg.begin() + static_cast<std::ptrdiff_t>(scansStart));
    // With scans from 200 to 998 in a 1000-byte file, three times gives 200 + 3 * 798 + 2 = 2596
    // bytes. Once gives back the input.
    for (int i = 0; i < times; ++i)
        bomb.insert(bomb.end(), progressiveJpeg.begin() + static_cast<std::ptrdiff_t>(scansStart),
                    progressiveJpeg.begin() + static_cast<std::ptrdiff_t>(scansEnd));
    bomb.insert(bomb.end(), {JpegMarker, EndOfImage});
    return bomb;
}
