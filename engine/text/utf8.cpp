/*
 * Converts between UTF-8 bytes and code points, putting replacementChar in place of whatever is
 * not valid. Decoding steps over a bad sequence one byte at a time, so a good character right
 * behind it survives; encoding appends one to four bytes for each code point. Valid text comes
 * back byte for byte after both.
 */
#include "engine/text/utf8.hpp"

namespace eng {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this length. It exposes overlong forms: C0 AF yields 0x2F,
        // below 0x80, and becomes two replacements.
        char32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            least = 0x10000;
        } else {
            out.push_back(replacementChar);
            ++i;
            continue;
        }
        // i + extra is the index of the last byte needed, checked before any is read. E2 82 at the
        // end gives two replacements.
        if (i + static_cast<size_t>(extra) >= n) {
            // Truncated sequence at the end of the text.
            out.push_back(replacementChar);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + static_cast<size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are refused even when their bytes are well formed.
        if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(replacementChar);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // The same values are replaced here, so the output is valid UTF-8 whatever the caller passes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = replacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // 0x20AC is split into 4, 6 and 6 bits and written as E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

}  // namespace eng
