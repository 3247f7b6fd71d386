// UTF-8 code points, one at a time.
#pragma once

#include <string>
#include <string_view>

// Decodes the code point that starts at text[i] and advances i past it. A
// malformed byte stands for itself, so that no input is ever dropped.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

void AppendUtf8(std::string& out, char32_t code);
