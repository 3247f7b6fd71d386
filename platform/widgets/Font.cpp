/*
 * Turns the character set and font style names used in a form description into their numeric
 * values by searching two constant tables; callers treat an empty result as an unknown name.
 */
#include "Font.h"

#include "NameTable.h"

namespace {

constexpr Named<int> Charsets[] = {
    {"ANSI_CHARSET", 0},     {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"SYMBOL_CHARSET", 2}, {"SHIFTJIS_CHARSET", 128},
    {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136},
};

constexpr Named<TFontStyle> Styles[] = {
    {"fsBold", TFontStyle::fsBold},
    {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline},
    {"fsStrikeOut", TFontStyle::fsStrikeOut},
};

} // namespace

std::optional<int> CharsetFromName(std::string_view name)
{
    return FindByName(Charsets, name);
}

std::optional<TFontStyle> FontStyleFromName(std::string_view name)
{
    return FindByName(Styles, name);
}
