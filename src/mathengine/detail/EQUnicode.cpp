/*
 * Converts between UTF-8 bytes and code points, lower-cases text and classifies whitespace for the
 * engine. decodeUtf8 and the non-ASCII path of lowercased both step through bytes with decodeOne,
 * so both replace malformed input the same way. appendUtf8 is the matching encoder behind
 * encodeUtf8 and lowercased. toLower maps single code points by fixed ranges, with no table.
 */
#include "EQUnicode.h"

namespace eq::detail
{

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at `i` and advances `i`; malformed input consumes a single byte.
char32_t decodeOne(std::string_view text, size_t &i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte fixes the sequence length, its payload bits and the smallest code point that
    // length may encode; 0xC0, 0xC1 and 0xF5 upward never start a sequence here.
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text yields U+FFFD for its lead byte only; each byte
    // left after it then decodes as a stray continuation byte.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

} // namespace

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        out.push_back(decodeOne(text, i));
    return out;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

char32_t toLower(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    // This block of capitals sits 80 below its small letters: 0x401 maps to 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A alternates capital/small, with the parity flipping at U+0139 and U+014A.
        const bool oddIsCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // U+0100 is even outside the flipped spans, so it is capital and maps to U+0101; U+0139 is
        // odd inside one and maps to U+013A.
        const bool isCapital = oddIsCapital ? (c % 2 == 1) : (c % 2 == 0);
        return isCapital ? c + 1 : c;
    }
    return c;
}

std::string lowercased(std::string_view text)
{
    bool ascii = true;
    bool upper = false;
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
        upper = upper || (ch >= 'A' && ch <= 'Z');
    }
    // Pure ASCII without capitals comes back as an unchanged copy, skipping all decoding.
    if (ascii && !upper)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    if (ascii) {
        for (char ch : text)
            out.push_back((ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch);
        return out;
    }
    // Reached only when some byte is 0x80 or above; malformed bytes become U+FFFD here, so the
    // output can differ in length from the input.
    size_t i = 0;
    while (i < text.size())
        appendUtf8(out, toLower(decodeOne(text, i)));
    return out;
}

bool isWhitespaceOrNewline(char32_t c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace eq::detail
