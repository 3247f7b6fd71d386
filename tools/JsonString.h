// Text as a JSON string, valid JSON (and UTF-8) whatever bytes it holds: a
// file name on Linux is bytes, and need not be UTF-8.
#pragma once

#include <string>
#include <string_view>

// text between double quotes: '"' and '\' escaped by a backslash, control
// characters as \u00XX, well-formed UTF-8 as it is. A byte that is not part
// of well-formed UTF-8 becomes \uDCXX, XX being the byte: the lone surrogate
// that Python's "surrogateescape" gives such a byte, so that
// os.fsencode(json.loads(...)) gives back the name's exact bytes; other
// readers show U+FFFD there.
std::string JsonString(std::string_view text);
