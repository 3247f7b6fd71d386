/*
 * Turns UTF-8 text into coverage values with FreeType and blends them into a 24-bit bitmap, level
 * or turned a quarter. The constructor must find a readable face and fix the line metrics before
 * anything is measured or drawn. Both draw methods take a finished line from Render, which picks a
 * face for each character through GlyphOf, and BlendPixel then cuts it to the bitmap. Even the
 * const methods open faces and overwrite their glyph slots, so one painter must not be used by two
 * threads at once.
 */
#include "Text.h"

#include "FontFiles.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <optional>

// The faces are opened as glyphs need them: the family's own file first,
// then fontconfig's stand-ins in their order.
struct TextPainter::Faces {
    FT_Library library = nullptr;
    int pixels = 0;
    std::vector<FontFile> files;
    std::vector<std::optional<FT_Face>> faces; // nothing: not opened yet; nullptr: unreadable
    int ascent = 0, descent = 0;

    // Faces go before the library: FT_Done_FreeType releases the faces still open, so closing one
    // after it would touch freed memory.
    ~Faces()
    {
        for (const auto& face : faces)
            if (face && *face) FT_Done_Face(*face);
        if (library) FT_Done_FreeType(library);
    }

    // Opens face i on first use and keeps the outcome, so an unreadable file is tried once and
    // gives nullptr from then on. Needs an initialised library and i below the number of files.
    FT_Face FaceAt(std::size_t i)
    {
        if (!faces[i]) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, files[i].path.c_str(), files[i].index, &face) != 0 ||
                FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
                // The file may have opened and only the size been refused; that face is still ours
                // to close.
                if (face) FT_Done_Face(face);
                face = nullptr;
            }
            faces[i] = face;
        }
        return *faces[i];
    }

    // The face that has code, with its glyph index; the first face's
    // missing glyph when none has it.
    std::pair<FT_Face, FT_UInt> GlyphOf(char32_t code)
    {
        // FreeType's glyph index 0 means the face lacks the character, so the search goes on to
        // the next file.
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FT_Face face = FaceAt(i);
            if (!face) continue;
            if (const FT_UInt glyph = FT_Get_Char_Index(face, code)) return {face, glyph};
        }
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const FT_Face face = FaceAt(i)) return {face, 0};
        return {nullptr, 0};
    }

    // Widens the line to hold this face too. FreeType gives 1/64 pixels, rounded up here: an
    // ascender of 1000 gives (1000 + 63) / 64 = 16. The descender is negative below the baseline,
    // hence the sign change.
    void TakeMetrics(FT_Face face)
    {
        if (!face) return;
        ascent = std::max(ascent, static_cast<int>((face->size->metrics.ascender + 63) / 64));
        descent = std::max(descent, static_cast<int>((-face->size->metrics.descender + 63) / 64));
    }
};

namespace {

// Light hinting, as the window's text has it (fontconfig's hintslight).
constexpr FT_Int32 LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Rounded weighted mean: coverage 0 keeps under and 255 gives ink exactly. Ink 0 over 255 at
// coverage 128 gives (255 * 127 + 127) / 255 = 127.
std::uint8_t Blend(std::uint8_t under, std::uint8_t ink, int coverage)
{
    return static_cast<std::uint8_t>((under * (255 - coverage) + ink * coverage + 127) / 255);
}

void BlendPixel(TBitmap& bitmap, int x, int y, Rgb ink, int coverage)
{
    if (coverage == 0 || x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
    std::uint8_t* const pixel = bitmap.Row24Bit(y) + 3 * static_cast<std::size_t>(x);
    pixel[0] = Blend(pixel[0], ink.blue, coverage);
    pixel[1] = Blend(pixel[1], ink.green, coverage);
    pixel[2] = Blend(pixel[2], ink.red, coverage);
}

} // namespace

TextPainter::TextPainter(int pixels)
    : faces_(std::make_unique<Faces>())
{
    faces_->pixels = std::max(pixels, 1);
    faces_->files = FontFilesFor(WindowFontFamily, WindowLanguage);
    faces_->faces.resize(faces_->files.size());
    // If this throws, faces_ is already built and its destructor still runs; it skips a library
    // that is null.
    if (faces_->files.empty() || FT_Init_FreeType(&faces_->library) != 0)
        throw EInvalidGraphic(std::string("No font for the picture's words: fontconfig finds none for ") +
                              WindowFontFamily + " (install fonts-wqy-microhei)");
    // A line holds the Latin letters and the Chinese characters alike.
    faces_->TakeMetrics(faces_->GlyphOf(U'M').first);
    faces_->TakeMetrics(faces_->GlyphOf(U'字').first);
    // The ascent stays 0 when GlyphOf finds no readable face for either character.
    if (faces_->ascent == 0)
        throw EInvalidGraphic(std::string("No font for the picture's words: the files fontconfig gives for ") +
                              WindowFontFamily + " cannot be read");
}

// Defined here because unique_ptr needs the complete Faces to delete it.
TextPainter::~TextPainter() = default;

int TextPainter::Pixels() const
{
    return faces_->pixels;
}

int TextPainter::Ascent() const
{
    return faces_->ascent;
}

int TextPainter::LineHeight() const
{
    return faces_->ascent + faces_->descent;
}

// Works in two passes, since the coverage can be sized only once the whole advance is known.
TextPainter::Line TextPainter::Render(std::string_view utf8) const
{
    // First the pen's way along the line, then the glyphs into the coverage.
    struct Placed {
        FT_Face face;
        FT_UInt glyph;
        int x;
    };
    std::vector<Placed> placed;
    long pen = 0; // 26.6 fixed point
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, i);
        const auto [face, glyph] = faces_->GlyphOf(code);
        // A character that cannot be loaded is left out and takes no width.
        if (!face || FT_Load_Glyph(face, glyph, LoadFlags) != 0) continue;
        // Only the glyph's place is rounded; pen keeps its fraction, so errors don't add up. With
        // advances of 480 (7.5 pixels) glyphs start at 0, 8 and 15.
        placed.push_back({face, glyph, static_cast<int>((pen + 32) >> 6)});
        pen += face->glyph->advance.x;
    }
    Line line;
    line.width = static_cast<int>((pen + 63) >> 6);
    line.height = LineHeight();
    line.coverage.assign(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height), 0);
    for (const Placed& p : placed) {
        // Loaded again because a face has a single slot, which later glyphs of the first pass
        // overwrote.
        if (FT_Load_Glyph(p.face, p.glyph, LoadFlags) != 0 || FT_Render_Glyph(p.face->glyph, FT_RENDER_MODE_LIGHT) != 0)
            continue;
        const FT_GlyphSlot slot = p.face->glyph;
        const FT_Bitmap& glyph = slot->bitmap;
        // bitmap_top counts upwards from the baseline, while rows count downwards from the line's
        // top.
        const int left = p.x + slot->bitmap_left, top = faces_->ascent - slot->bitmap_top;
        for (unsigned row = 0; row < glyph.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= line.height) continue;
            const unsigned char* const source = glyph.buffer + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
            for (unsigned column = 0; column < glyph.width; ++column) {
                const int x = left + static_cast<int>(column);
                if (x < 0 || x >= line.width) continue;
                std::uint8_t& cell = line.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) +
                                                   static_cast<std::size_t>(x)];
                // Where neighbouring glyphs overlap, the stronger coverage stays, so a faint edge
                // can't erase a stroke.
                cell = std::max(cell, static_cast<std::uint8_t>(source[column]));
            }
        }
    }
    return line;
}

// Repeats Render's first pass without drawing. The two must skip, add and round alike, or text
// centred by this width would sit off its place.
int TextPainter::Width(std::string_view utf8) const
{
    long pen = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [face, glyph] = faces_->GlyphOf(NextCodePoint(utf8, i));
        if (!face || FT_Load_Glyph(face, glyph, LoadFlags) != 0) continue;
        pen += face->glyph->advance.x;
    }
    return static_cast<int>((pen + 63) >> 6);
}

void TextPainter::Draw(TBitmap& bitmap, int left, int top, std::string_view utf8, Rgb ink, int levels) const
{
    const Line line = Render(utf8);
    const int steps = std::clamp(levels, 2, 256) - 1;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x) {
            int coverage = line.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) +
                                         static_cast<std::size_t>(x)];
            // Rounds to the nearest step, then spreads the steps over 0 to 255. With 4 levels,
            // coverage 100 becomes step (300 + 127) / 255 = 1, then 85.
            if (steps < 255) coverage = (coverage * steps + 127) / 255 * 255 / steps;
            BlendPixel(bitmap, left + x, top + y, ink, coverage);
        }
}

// Column x of the line goes to row bottom - 1 - x and row y to column left + y, so bottom itself
// is just outside the text.
void TextPainter::DrawUpwards(TBitmap& bitmap, int left, int bottom, std::string_view utf8, Rgb ink) const
{
    const Line line = Render(utf8);
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            BlendPixel(bitmap, left + y, bottom - 1 - x, ink,
                       line.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) +
                                     static_cast<std::size_t>(x)]);
}
