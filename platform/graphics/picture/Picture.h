// TPicture: a container for at most one picture (bitmap, icon or metafile),
// which it owns. Loading picks the kind by the file's extension.
#pragma once

#include "Bitmap.h"
#include "Graphic.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture held, or nullptr.
    TGraphic* Graphic() const { return graphic_.get(); }
    // The bitmap held. A picture of another kind, or none, is first replaced
    // by a new empty bitmap, which is kept.
    TBitmap* Bitmap();
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Takes a copy of bitmap (sharing its pixels until either changes);
    // nullptr empties the picture. Raises OnChange.
    void Assign(const TBitmap* bitmap);

    // Loads a .bmp, .ico, .wmf or .emf file. On any failure the picture held
    // before is kept. Raises OnChange on success.
    void LoadFromFile(const std::string& fileName);

    // Told whenever the picture held changes.
    std::function<void()> OnChange;

private:
    void Replace(std::unique_ptr<TGraphic> graphic);
    std::unique_ptr<TGraphic> graphic_;
};

// The part of fileName after its last ".", or "" when there is none or a
// "/", "\\" or ":" follows it.
std::string PictureFileExtension(std::string_view fileName);

// A new empty picture object of the kind that extension names (letter case
// ignored: bmp, ico, wmf, emf), or nullptr.
std::unique_ptr<TGraphic> NewGraphicForExtension(std::string_view extension);
