/*
 * Turns arbitrary bytes into a quoted JSON string in one pass. At each position the text is
 * measured as UTF-8: a sound sequence is copied or escaped as a whole, and a stray byte is escaped
 * alone, so reading resumes at the very next byte.
 */
#include "JsonString.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no
// overlong form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t WellFormedLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that a sequence cut off by the end of text is refused before
    // its bytes are read.
    if (i + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    return length;
}

void AppendUnicodeEscape(std::string& out, unsigned code)
{
    // Six characters and the closing zero fit.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = WellFormedLength(text, i);
        if (length == 0) {
            AppendUnicodeEscape(quoted, 0xDC00u + static_cast<unsigned char>(c));
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            quoted.append(1, '\\').append(1, c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            AppendUnicodeEscape(quoted, static_cast<unsigned char>(c));
        } else {
            quoted.append(text.substr(i, length));
        }
        i += length;
    }
    return quoted + "\"";
}
