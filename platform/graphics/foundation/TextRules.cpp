/*
 * Builds the texts that the program shows: filled-in failure messages, the closing full stop and
 * the title. Case and punctuation are decided on code points decoded by NextCodePoint, so a
 * multi-byte character is never judged by one of its bytes.
 */
#include "TextRules.h"

#include "Utf8.h"

#include <cstdint>

namespace {

// Lower case for the scripts whose capitals map by a fixed offset: Latin,
// Latin-1, Greek and Cyrillic.
char32_t ToLower(char32_t c)
{
    // 0xD7 is the multiplication sign, amid the Latin-1 capitals; 0x3A2 below is unassigned.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// text must not be empty, or size() - 1 wraps around.
char32_t LastCodePoint(std::string_view text)
{
    std::size_t start = text.size() - 1;
    // Step back over continuation bytes, at most three, to the lead byte.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    char32_t code = NextCodePoint(text, i);
    // When decoding stops short of the end, the sequence was malformed and the last byte stands
    // for itself.
    return i == text.size() ? code : static_cast<unsigned char>(text.back());
}

} // namespace

std::string FormatMessage(std::string_view pattern, std::string_view argument)
{
    std::string result(pattern);
    // "%s" is sought through the whole pattern before "%d", and one call fills one placeholder.
    for (const char* placeholder : {"%s", "%d"}) {
        if (const auto at = result.find(placeholder); at != std::string::npos) {
            result.replace(at, 2, argument);
            break;
        }
    }
    return result;
}

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && LastCodePoint(text) > U'.') text += '.';
    return text;
}

std::string DefaultTitle(std::string_view executablePath)
{
    std::string_view name = executablePath;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title;
    for (std::size_t i = 0; i < name.size();) {
        const bool first = i == 0;
        const char32_t code = NextCodePoint(name, i);
        AppendUtf8(title, first ? code : ToLower(code));
    }
    return title;
}
