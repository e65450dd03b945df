#pragma once
// UTF-8 to code points and back. Bad bytes never stop a text: each one becomes U+FFFD.
#include <string>
#include <string_view>

namespace eng {

inline constexpr char32_t replacementChar = 0xFFFD;

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace eng
