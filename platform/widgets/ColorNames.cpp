/*
 * Looks up a colour name from a form description in a fixed table; a further name needs only a new
 * entry there.
 */
#include "ColorNames.h"

#include "NameTable.h"

namespace {

constexpr Named<TColor> NamedColors[] = {
    {"clBlack", clBlack},           {"clWhite", clWhite},     {"clScrollBar", clScrollBar},
    {"clBackground", clBackground}, {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},       {"clBtnText", clBtnText},
};

} // namespace

std::optional<TColor> ColorFromName(std::string_view name)
{
    return FindByName(NamedColors, name);
}
