/*
 * Builds the printable form of a name in one pass over its bytes, copying what needs no escape and
 * writing control bytes as visible text.
 */
#include "ShownName.h"

#include <cstdio>

namespace {

void AppendHexEscape(std::string& out, unsigned char byte)
{
    // Room for four characters and the terminating null: byte 0x1B gives \x1B.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

// U+0080 to U+009F, which a terminal may take as commands, are C2 80 to C2 9F.
bool StartsC1Control(std::string_view name, std::size_t i)
{
    // The length test comes before the second byte is read, so a C2 that ends the name is copied
    // unchanged.
    return static_cast<unsigned char>(name[i]) == 0xC2 && i + 1 < name.size() &&
        static_cast<unsigned char>(name[i + 1]) >= 0x80 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
}

} // namespace

std::string ShownName(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHexEscape(shown, byte);
        } else if (StartsC1Control(name, i)) {
            AppendHexEscape(shown, byte);
            // Steps past the pair's second byte: C2 85 becomes \xC2\x85.
            AppendHexEscape(shown, static_cast<unsigned char>(name[++i]));
        } else {
            shown += name[i];
        }
    }
    return shown;
}
