// Breaking a text into lines of a given width (alert messages).
#include <string>

#include "engine/text/text_shaper.hpp"
#include "engine/text/utf8.hpp"

namespace eng {

namespace {

bool isSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Closing punctuation and marks that never begin a line.
bool noBreakBefore(char32_t cp) {
    switch (cp) {
        case U'!': case U'?': case U',': case U'.': case U':': case U';': case U')': case U']':
        case 0x3001: case 0x3002: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B:
        case 0x30FC: case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B:
        case 0xFF1F: case 0x061F: case 0x060C: case 0x061B:
            return true;
        default:
            return false;
    }
}

// Han and kana may break between any two characters (but not before closing punctuation).
bool breaksAnywhere(char32_t cp) { return scriptOf(cp) == Script::Han && !noBreakBefore(cp); }

std::u32string trimmed(const std::u32string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Cuts a paragraph into pieces that end at a break opportunity: after spaces, or before/after a character
// that breaks anywhere.
std::vector<std::u32string> segments(const std::u32string& para) {
    std::vector<std::u32string> out;
    std::u32string cur;
    for (std::size_t i = 0; i < para.size(); ++i) {
        const char32_t cp = para[i];
        if (!cur.empty() && breaksAnywhere(cp) && !isSpace(cur.back())) {
            out.push_back(cur);
            cur.clear();
        }
        cur.push_back(cp);
        const bool hasNext = i + 1 < para.size();
        const bool nextIsSpace = hasNext && isSpace(para[i + 1]);
        const bool nextHolds = hasNext && noBreakBefore(para[i + 1]);
        if ((isSpace(cp) && !nextIsSpace) || (breaksAnywhere(cp) && !nextHolds)) {
            out.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

std::vector<std::string> TextShaper::wrap(std::string_view utf8, std::string_view font, double size,
                                          double maxWidth, double pixelsPerUnit) {
    std::vector<std::string> lines;
    auto fits = [&](const std::u32string& s) {
        return lineWidth(encodeUtf8(trimmed(s)), font, size, pixelsPerUnit) <= maxWidth;
    };
    std::u32string para;
    auto flushParagraph = [&]() {
        std::u32string line;
        for (const std::u32string& seg : segments(para)) {
            if (fits(line + seg)) {
                line += seg;
                continue;
            }
            if (!trimmed(line).empty()) {
                lines.push_back(encodeUtf8(trimmed(line)));
                line.clear();
            }
            if (fits(seg)) {
                line = seg;
                continue;
            }
            // A word wider than the line: cut it where it must be, keeping at least one character a line.
            for (char32_t cp : seg) {
                std::u32string next = line;
                next.push_back(cp);
                if (!line.empty() && !fits(next)) {
                    lines.push_back(encodeUtf8(trimmed(line)));
                    line.clear();
                    if (isSpace(cp)) continue;
                }
                line.push_back(cp);
            }
        }
        lines.push_back(encodeUtf8(trimmed(line)));
        para.clear();
    };
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\n') {
            flushParagraph();
        } else if (cp != U'\r') {
            para.push_back(cp);
        }
    }
    flushParagraph();
    return lines;
}

}  // namespace eng
