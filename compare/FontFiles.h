// The font files of the window's font, found through fontconfig as the
// window system finds them: the file that matches the family first, then
// the files fontconfig offers for the glyphs it lacks (the window's
// captions are Traditional Chinese, its family a Latin one).
#pragma once

#include <string>
#include <vector>

// The window's font, as its form description names it (Font.Name, and
// Font.Height -11: a character height of 11 pixels).
inline constexpr const char* WindowFontFamily = "MS Sans Serif";
inline constexpr int WindowFontPixels = 11;
// The language of the window's own texts, for fontconfig's choice of the
// fonts that stand in for missing glyphs.
inline constexpr const char* WindowLanguage = "zh-tw";

struct FontFile {
    std::string path;
    int index = 0; // the face within a collection (.ttc)
    friend bool operator==(const FontFile&, const FontFile&) = default;
};

// The files for family in language, the best match first; empty when
// fontconfig finds none.
std::vector<FontFile> FontFilesFor(const std::string& family, const std::string& language);
