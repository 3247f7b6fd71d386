#include "ColorNames.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr std::pair<std::string_view, TColor> NamedColors[] = {
    {"clBlack", clBlack},         {"clWhite", clWhite},         {"clScrollBar", clScrollBar},
    {"clBackground", clBackground}, {"clWindow", clWindow},     {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},     {"clBtnText", clBtnText},
};

} // namespace

std::optional<TColor> ColorFromName(std::string_view name)
{
    const auto found = std::find_if(std::begin(NamedColors), std::end(NamedColors),
                                    [&](const auto& entry) { return entry.first == name; });
    if (found == std::end(NamedColors)) return std::nullopt;
    return found->second;
}
