#include "InputPicture.h"

#include "CommandLine.h"
#include "Report.h"

#include "formats/PictureReaders.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/FileBytes.h"
#include "platform/graphics/MemoryBudget.h"
#include "platform/graphics/Messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace {

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<PictureFileKind> KindByExtension(const std::string& file)
{
    const std::string extension = LowerCase(PictureFileExtension(file));
    if (extension == "png") return PictureFileKind::Png;
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return PictureFileKind::Jpeg;
    return std::nullopt;
}

std::vector<std::uint8_t> ReadStandardInput()
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError(SReadError);
        if (got == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(got) > MaxPictureFileBytes) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void Decode(PictureFileKind kind, std::span<const std::uint8_t> bytes, TPicture& picture)
{
    TBitmap bitmap;
    switch (kind) {
    case PictureFileKind::Png: DecodePng(bytes, bitmap); break;
    case PictureFileKind::Jpeg: DecodeJpeg(bytes, bitmap); break;
    case PictureFileKind::Bmp: bitmap.LoadFromBytes(bytes); break;
    case PictureFileKind::Icon:
    case PictureFileKind::Metafile: {
        // Checked as the window checks them; they hold no bitmap.
        const auto graphic = NewGraphicForExtension(kind == PictureFileKind::Icon ? "ico" : "wmf");
        graphic->LoadFromBytes(bytes);
        picture.Assign(nullptr);
        return;
    }
    }
    picture.Assign(&bitmap);
}

// A picture whose pixel data was cut short still loads; say so.
void WarnWhenCutShort(const TPicture& picture, const std::string& file)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    if (bitmap && bitmap->MissingRows() > 0)
        ReportWarning(InputName(file), "pixel data cut short, " + std::to_string(bitmap->MissingRows()) + " of " +
                                           std::to_string(bitmap->Height()) + " rows missing");
}

void Load(TPicture& picture, const std::string& file)
{
    if (file == StandardStream) {
        const std::vector<std::uint8_t> bytes = ReadStandardInput();
        const auto kind = SniffPictureKind(bytes);
        if (!kind) throw EInvalidGraphic(SUnknownInput);
        Decode(*kind, bytes, picture);
        return;
    }
    if (const auto kind = KindByExtension(file)) {
        const ByteBlock bytes = ReadAllBytes(OpenedFile(file));
        Decode(*kind, std::span(bytes.data(), bytes.size()), picture);
        return;
    }
    picture.LoadFromFile(file);
}

} // namespace

void LoadInput(TPicture& picture, const std::string& file, std::uint64_t commandBytesPerPixel)
{
    Load(picture, file);
    WarnWhenCutShort(picture, file);
    RequireMemory(MemoryNeed().AddPerPixel(picture.Width(), picture.Height(), commandBytesPerPixel));
}
