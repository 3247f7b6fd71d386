/*
 * Builds an ordered list of font files without duplicates by asking fontconfig twice. The first
 * request names the family alone and yields its single best match; the second adds the language
 * and yields a sorted list of fallbacks. Both feed Add, which keeps the first place a file was
 * found, so the family's own match stays in front. Patterns and font sets are held by owning
 * pointers that release them on each way out.
 */
#include "FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern Request(const std::string& family, const std::string& language)
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!language.empty())
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    // This goes in before the substitutions, which complete the pattern from the configuration and
    // then from defaults; fontconfig expects both before matching or sorting.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

void Add(std::vector<FontFile>& files, FcPattern* font)
{
    FcChar8* path = nullptr;
    int index = 0;
    // The string still belongs to the pattern, so FontFile takes its own copy and outlives it. A
    // font without a file is skipped; one without an index counts as face 0.
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const FontFile file{reinterpret_cast<const char*>(path), index};
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
}

} // namespace

std::vector<FontFile> FontFilesFor(const std::string& family, const std::string& language)
{
    // fontconfig's default configuration is shared by the whole process.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    if (!FcInit()) return {};
    std::vector<FontFile> files;
    // The family's own match, as for the window's Latin text...
    const Pattern plain = Request(family, std::string());
    FcResult result = FcResultNoMatch;
    if (const Pattern match{FcFontMatch(nullptr, plain.get(), &result)}) Add(files, match.get());
    // ...then what stands in for the glyphs it lacks, for the language.
    const Pattern withLanguage = Request(family, language);
    const std::unique_ptr<FcFontSet, FontSetDeleter> sorted{
        FcFontSort(nullptr, withLanguage.get(), FcTrue, nullptr, &result)};
    if (sorted)
        for (int i = 0; i < sorted->nfont; ++i) {
            // Sorted entries belong to the set; FcFontRenderPrepare makes a new pattern from the
            // request and the entry, which is ours to destroy.
            const Pattern font{FcFontRenderPrepare(nullptr, withLanguage.get(), sorted->fonts[i])};
            if (font) Add(files, font.get());
        }
    return files;
}
