#pragma once

#include <string>
#include <string_view>

namespace eq::detail
{

/// UTF-8 helpers of the engine. Input may be any bytes: a byte that does not start a well-formed UTF-8
/// sequence decodes to U+FFFD, so every decoded text re-encodes as valid UTF-8.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string &out, char32_t codePoint);
std::string encodeUtf8(std::u32string_view text);

/// Simple lower-case mapping: ASCII, Latin-1, Latin Extended-A pairs, Greek and Cyrillic capitals.
char32_t toLower(char32_t c);
/// The lower-cased UTF-8 text (malformed bytes become U+FFFD).
std::string lowercased(std::string_view text);

/// Whitespace and newline characters, as the tokenizer skips them.
bool isWhitespaceOrNewline(char32_t c);

} // namespace eq::detail
