/*
 * Loads a file into the source picture and converts the result picture to a QImage.
 */
#include "PictureLoading.h"

#include "WaitCursor.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/BitmapImages.h"
#include "platform/widgets/Image.h"

void LoadPicture(const WorkbenchParts& parts, const std::string& path,
                 const std::function<void(const std::string& path)>& loaded)
{
    const std::uint64_t before = parts.source.PictureGeneration();
    RunGuarded(nullptr, [&] {
        WaitCursor wait;
        parts.source.Picture()->LoadFromFile(path);
    });
    // The generation tells whether a new picture arrived, so a load that failed inside RunGuarded
    // without changing it is not reported.
    if (parts.source.PictureGeneration() != before) loaded(path);
}

QImage ImageOfSpecifiedView(const WorkbenchParts& parts)
{
    return ToQImage(parts.result.Picture()->Graphic());
}
