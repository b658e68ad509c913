#pragma once
// UTF-8 to code points and back. Malformed bytes decode to U+FFFD one byte at a time, so
// text from anywhere can be measured and drawn without throwing.
#include <string>
#include <string_view>

namespace engine::utf8 {

// The code point starting at text[pos]; advances pos past it.
char32_t next(std::string_view text, size_t& pos);
std::u32string decode(std::string_view text);
void append(std::string& out, char32_t codepoint);
std::string encode(std::u32string_view codepoints);
// Byte offset of the code point before pos (for backspace in a text field).
size_t previous(std::string_view text, size_t pos);
size_t length(std::string_view text);

}  // namespace engine::utf8
