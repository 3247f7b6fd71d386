/*
 * Puts a photo, another picture file or a drawn sample into the source view. The work runs inside
 * RunGuarded, which deals with a failure itself, so success is read from the source's picture
 * generation, and only a change in it leads to the loaded callback.
 */
#include "PictureLoading.h"

#include "workbench/base/WaitCursor.h"

#include "formats/PictureReaders.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/BitmapImages.h"
#include "platform/widgets/Image.h"
#include "samples/SamplePictures.h"
#include "platform/widgets/TimingLog.h"

#include <cctype>
#include <optional>

namespace {

std::optional<PictureFileKind> PhotoKindByExtension(const std::string& path)
{
    std::string extension = PictureFileExtension(path);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes of a non-ASCII name can have.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return PictureFileKind::Png;
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return PictureFileKind::Jpeg;
    return std::nullopt;
}

// A PNG or JPEG picture through the command-line tool's readers, decoded to
// a 24-bit bitmap, which the source view then holds as a loaded bitmap.
void LoadPhoto(TPicture& picture, const std::string& path, PictureFileKind kind)
{
    const OpenedFile file(path);
    SourceStream stream(file);
    TBitmap bitmap;
    if (kind == PictureFileKind::Png)
        DecodePng(stream, bitmap);
    else
        DecodeJpeg(stream, bitmap);
    // Reached only after the whole picture has decoded, so a broken file leaves the source's
    // picture as it was.
    picture.Assign(&bitmap);
}

} // namespace

void LoadPicture(const WorkbenchParts& parts, const std::string& path,
                 const std::function<void(const std::string& path)>& loaded)
{
    timing::Log("load-start");
    // Taken before the load: if it still has this value afterwards, no new picture arrived and
    // loaded is not called.
    const std::uint64_t before = parts.source.PictureGeneration();
    // The wait cursor lives inside the guarded function, so it is gone again before RunGuarded
    // handles a failure.
    RunGuarded(nullptr, [&] {
        WaitCursor wait;
        if (const auto kind = PhotoKindByExtension(path))
            LoadPhoto(*parts.source.Picture(), path, *kind);
        else
            parts.source.Picture()->LoadFromFile(path);
    });
    if (parts.source.PictureGeneration() != before) loaded(path);
}

void LoadSamplePicture(const WorkbenchParts& parts, const SamplePicture& sample,
                       const std::function<void(const std::string& name)>& loaded)
{
    const std::uint64_t before = parts.source.PictureGeneration();
    RunGuarded(nullptr, [&] {
        WaitCursor wait;
        TBitmap bitmap;
        DrawSample(sample, bitmap);
        parts.source.Picture()->Assign(&bitmap);
    });
    if (parts.source.PictureGeneration() != before) loaded(sample.title);
}

QImage ImageOfSpecifiedView(const WorkbenchParts& parts)
{
    return ToQImage(parts.result.Picture()->Graphic());
}
