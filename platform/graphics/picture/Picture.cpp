/*
 * Chooses a picture class by file extension, loads the file into a new object, and swaps that in
 * only once loading has succeeded. Assign, Bitmap and LoadFromFile all change the held picture
 * through Replace, so OnChange is raised in one place, with the new picture already in position.
 */
#include "Picture.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "Icon.h"
#include "platform/graphics/foundation/Messages.h"
#include "Metafile.h"
#include "platform/graphics/foundation/TextRules.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes b's length from a. The casts are
    // needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void TGraphic::LoadFromSource(const ByteSource& file)
{
    LoadFromBytes(ReadAllBytes(file));
}

std::string PictureFileExtension(std::string_view fileName)
{
    // "scan.v2.BMP" gives "BMP", while "scans.d/page" gives "" because a slash follows the last
    // dot.
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view after = fileName.substr(dot + 1);
    if (after.find_first_of("/\\:") != std::string_view::npos) return {};
    return std::string(after);
}

std::unique_ptr<TGraphic> NewGraphicForExtension(std::string_view extension)
{
    if (EqualsIgnoringCase(extension, "bmp")) return std::make_unique<TBitmap>();
    if (EqualsIgnoringCase(extension, "ico")) return std::make_unique<TIcon>();
    if (EqualsIgnoringCase(extension, "wmf") || EqualsIgnoringCase(extension, "emf"))
        return std::make_unique<TMetafile>();
    return nullptr;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap()
{
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bitmap) {
        auto fresh = std::make_unique<TBitmap>();
        bitmap = fresh.get();
        Replace(std::move(fresh));
    }
    return bitmap;
}

void TPicture::Assign(const TBitmap* bitmap)
{
    // The clone is made before Replace frees the old picture, so bitmap may be the one held here.
    Replace(bitmap ? bitmap->Clone() : nullptr);
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    const std::string extension = PictureFileExtension(fileName);
    std::unique_ptr<TGraphic> graphic = NewGraphicForExtension(extension);
    if (!graphic) throw EInvalidGraphic(FormatMessage(SUnknownExtension, extension));
    const OpenedFile file(fileName);
    graphic->LoadFromSource(file);
    Replace(std::move(graphic));
}

void TPicture::Replace(std::unique_ptr<TGraphic> graphic)
{
    // The old picture is destroyed here, so pointers to it are already invalid when OnChange runs.
    graphic_ = std::move(graphic);
    if (OnChange) OnChange();
}
