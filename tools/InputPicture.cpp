#include "InputPicture.h"

#include "CommandLine.h"
#include "Report.h"

#include "formats/PictureReaders.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/foundation/TextRules.h"
#include "formats/PictureStream.h"
#include "platform/graphics/bmp/BmpReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<PictureFileKind> KindByExtension(const std::string& file)
{
    const std::string extension = LowerCase(PictureFileExtension(file));
    if (extension == "png") return PictureFileKind::Png;
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return PictureFileKind::Jpeg;
    return std::nullopt;
}

[[noreturn]] void CannotOpen(const std::string& file, const std::string& reason)
{
    throw EFOpenError(FormatMessage(SFOpenError, FullPath(file)) + ": " + reason);
}

std::string KindOfNonFile(mode_t mode)
{
    if (S_ISFIFO(mode)) return "it is a pipe, not a file (- reads standard input)";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is a device, not a file";
}

// What the loader would refuse with its bare "Cannot open file %s", refused
// first with the reason; and a PNG or JPEG of no bytes, which its decoder
// would take for a file of another kind.
void RequireReadableFile(const std::string& file)
{
    struct stat info { };
    if (::stat(file.c_str(), &info) != 0) CannotOpen(file, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) CannotOpen(file, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) CannotOpen(file, KindOfNonFile(info.st_mode));
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) CannotOpen(file, std::strerror(errno));
    ::close(descriptor);
    if (info.st_size == 0 && KindByExtension(file)) throw EInvalidGraphic(SEmptyInput);
}

// The bytes of standard input after its first ones, for a BMP, whose reader
// needs the whole file: read as they come, within the memory budget.
ByteBlock ReadRestOfStandardInput(std::vector<std::uint8_t> head)
{
    ByteBlock bytes(head.begin(), head.end());
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const std::size_t got = ReadDescriptor(STDIN_FILENO, buffer, sizeof buffer);
        if (bytes.size() + got > MaxPictureFileBytes) return bytes;
        if (got > 0 && bytes.size() + got > bytes.capacity())
            RequireMemory(MemoryNeed().Add(std::max<std::uint64_t>(2 * bytes.capacity(), bytes.size() + got)));
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < sizeof buffer) return bytes;
    }
}

// A picture whose pixel data was cut short still loads; say so.
void WarnWhenCutShort(const TPicture& picture, bool cutShort, const std::string& file)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    if (bitmap && bitmap->MissingRows() > 0)
        ReportWarning(InputName(file),
                      "pixel data cut short, " + std::to_string(bitmap->MissingRows()) + " of " +
                          std::to_string(bitmap->Height()) + " rows missing");
    else if (cutShort)
        ReportWarning(InputName(file),
                      "picture data cut short; its last scans are missing, so it shows at a lower quality");
}

// A PNG or JPEG read from stream as its decoder asks; gives whether it was cut short.
bool DecodePhoto(PictureFileKind kind, PictureStream& stream, TPicture& picture, const NeedForSize& commandNeed)
{
    TBitmap bitmap;
    const DecodeOutcome outcome =
        kind == PictureFileKind::Png ? DecodePng(stream, bitmap, commandNeed) : DecodeJpeg(stream, bitmap, commandNeed);
    picture.Assign(&bitmap);
    return outcome.cutShort;
}

void DecodeWhole(PictureFileKind kind, std::span<const std::uint8_t> bytes, TPicture& picture)
{
    if (kind == PictureFileKind::Bmp) {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes);
        picture.Assign(&bitmap);
        return;
    }
    // Checked as the window checks them; they hold no bitmap.
    const auto graphic = NewGraphicForExtension(kind == PictureFileKind::Icon ? "ico" : "wmf");
    graphic->LoadFromBytes(bytes);
    picture.Assign(nullptr);
}

// Standard input is known by its first bytes, and refused at once when they
// are no picture's; a PNG or JPEG is then decoded as it arrives.
bool LoadStandardInput(TPicture& picture, const NeedForSize& commandNeed)
{
    std::vector<std::uint8_t> head(SignatureBytes);
    head.resize(ReadDescriptor(STDIN_FILENO, head.data(), head.size()));
    if (head.empty()) throw EInvalidGraphic(SEmptyInput);
    const auto kind = SniffPictureKind(head);
    if (!kind) throw EInvalidGraphic(SUnknownInput);
    if (*kind == PictureFileKind::Png || *kind == PictureFileKind::Jpeg) {
        DescriptorStream stream(STDIN_FILENO, std::move(head));
        return DecodePhoto(*kind, stream, picture, commandNeed);
    }
    const ByteBlock bytes = ReadRestOfStandardInput(std::move(head));
    DecodeWhole(*kind, std::span(bytes.data(), bytes.size()), picture);
    return false;
}

// Only the top rows of a BMP file, as TPicture::LoadFromFile would load the
// whole of it (the same reader, the same failures).
void LoadTopRowsOfBmp(TPicture& picture, const std::string& file, std::int32_t topRows)
{
    const OpenedFile opened(file);
    TBitmap bitmap;
    BmpReadOptions options;
    options.topRows = topRows;
    bitmap.SetImage(ReadBmp(opened, options));
    picture.Assign(&bitmap);
}

// Gives whether the picture was cut short.
bool Load(TPicture& picture, const std::string& file, const NeedForSize& commandNeed, std::int32_t topRows)
{
    if (file == StandardStream) return LoadStandardInput(picture, commandNeed);
    RequireReadableFile(file);
    if (const auto kind = KindByExtension(file)) {
        const OpenedFile opened(file);
        SourceStream stream(opened);
        return DecodePhoto(*kind, stream, picture, commandNeed);
    }
    if (topRows > 0 && LowerCase(PictureFileExtension(file)) == "bmp")
        LoadTopRowsOfBmp(picture, file, topRows);
    else
        picture.LoadFromFile(file);
    return false;
}

} // namespace

void LoadInput(TPicture& picture, const std::string& file, const NeedForSize& commandNeed, std::int32_t topRows)
{
    const bool cutShort = Load(picture, file, commandNeed, topRows);
    WarnWhenCutShort(picture, cutShort, file);
    if (!commandNeed) return;
    MemoryNeed need = commandNeed(picture.Width(), picture.Height());
    // The commands' needs are for a 24-bit IN; one of another depth is
    // converted once more (by the command's frame, or by the writer).
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    if (bitmap && !bitmap->Empty() && bitmap->BitsPerPixel() != 24)
        need.AddBitmap(bitmap->Width(), bitmap->Height(), 24);
    RequireMemory(need);
}
