#include "Font.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace {

constexpr std::pair<std::string_view, int> Charsets[] = {
    {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"SYMBOL_CHARSET", 2},
    {"SHIFTJIS_CHARSET", 128}, {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136},
};

constexpr std::pair<std::string_view, TFontStyle> Styles[] = {
    {"fsBold", TFontStyle::fsBold}, {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline}, {"fsStrikeOut", TFontStyle::fsStrikeOut},
};

template <class Table>
auto Lookup(const Table& table, std::string_view name)
    -> std::optional<std::remove_cvref_t<decltype(std::begin(table)->second)>>
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const auto& entry) { return entry.first == name; });
    if (found == std::end(table)) return std::nullopt;
    return found->second;
}

} // namespace

std::optional<int> CharsetFromName(std::string_view name)
{
    return Lookup(Charsets, name);
}

std::optional<TFontStyle> FontStyleFromName(std::string_view name)
{
    return Lookup(Styles, name);
}
