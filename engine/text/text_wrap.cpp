// Breaking a text into lines of a given width (alert messages): at the break opportunities of the Unicode
// line breaking rules, filling each line as far as it goes.
#include <string>

#include "engine/text/line_breaks.hpp"
#include "engine/text/text_shaper.hpp"
#include "engine/text/utf8.hpp"

namespace eng {

namespace {

bool vanishesAtEdge(char32_t cp) {
    return isLineEdgeBlank(cp) || isLineSeparator(cp);
}

std::u32string_view trimmed(std::u32string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && vanishesAtEdge(s[b])) ++b;
    while (e > b && vanishesAtEdge(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::vector<std::string> TextShaper::wrap(std::string_view utf8, std::string_view font, double size,
                                          double maxWidth, double pixelsPerUnit) {
    const std::u32string text = decodeUtf8(utf8);
    const std::vector<LineBreak> breaks = lineBreaks(text, fonts_.language());
    std::vector<std::string> lines;
    std::u32string line;
    auto fits = [&](std::u32string_view s) {
        return lineWidth(encodeUtf8(trimmed(s)), font, size, pixelsPerUnit) <= maxWidth;
    };
    auto endLine = [&]() {
        lines.push_back(encodeUtf8(trimmed(line)));
        line.clear();
    };
    // One piece that holds together: on this line if it fits, else on the next; a piece wider than a whole
    // line is cut between characters (never before a mark), at least one character a line.
    auto place = [&](std::u32string_view piece) {
        std::u32string joined = line;
        joined += piece;
        if (fits(joined)) {
            line = std::move(joined);
            return;
        }
        if (!trimmed(line).empty()) endLine();
        line.clear();
        if (fits(piece)) {
            line = piece;
            return;
        }
        std::size_t i = 0;
        while (i < piece.size()) {
            std::size_t j = i + 1;
            while (j < piece.size() && continuesCluster(piece[j - 1], piece[j])) ++j;
            const std::u32string_view cluster = piece.substr(i, j - i);
            i = j;
            if (!trimmed(line).empty()) {
                joined = line;
                joined += cluster;
                if (!fits(joined)) endLine();
            }
            line += cluster;
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (breaks[i] == LineBreak::None) continue;
        place(std::u32string_view(text).substr(start, i + 1 - start));
        start = i + 1;
        // A line feed (or another separator) ends the line; one at the very end leaves an empty line after.
        if (breaks[i] == LineBreak::Must && isLineSeparator(text[i])) endLine();
    }
    endLine();
    return lines;
}

}  // namespace eng
