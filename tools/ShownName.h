// How halftone-cli shows a file's name in what it prints: as given, with its
// control characters escaped, so that every message stays one line whatever
// the name holds ("a<newline>b.bmp" shows as "a\nb.bmp").
#pragma once

#include <string>
#include <string_view>

// \n, \r and \t by their letters; any other C0 control, DEL and a C1 control
// (U+0080 to U+009F) as \xHH for each of its bytes. Every other byte, a
// backslash or one that is not UTF-8 included, stays as it is.
std::string ShownName(std::string_view name);
