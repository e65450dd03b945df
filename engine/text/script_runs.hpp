#pragma once
// Cutting one line of text into runs that each take one face and one direction: the script of every code
// point (digits, punctuation and spaces join a neighbour), the bidi embedding levels of the line, and the
// visual order of the runs.
#include <cstddef>
#include <string_view>
#include <vector>

namespace eng {

enum class Script {
    Common,     // digits, punctuation, spaces, symbols: take a neighbour's script
    Inherited,  // combining marks, joiners: take the script of what they follow
    Latin,
    Greek,
    Cyrillic,
    Arabic,
    Hangul,
    Han,    // Han ideographs, kana and bopomofo
    Other,  // any other script; gets a face by glyph coverage alone
};

// The script of a code point, from HarfBuzz's Unicode data.
Script scriptOf(char32_t cp);

// The four-letter script tag the shaper is given for a run of this script.
const char* scriptTag(Script script);

// One run of a line in logical order: code points [begin, end), one script, one bidi level.
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    Script script = Script::Latin;
    int level = 0;  // odd levels run right to left
    bool rightToLeft() const { return (level & 1) != 0; }
};

// Bidi embedding levels of one line (paragraph direction taken from its first strong character), with
// trailing white space put back at the paragraph level. Returns one level per code point.
std::vector<int> bidiLevels(std::u32string_view line);

// The scripts of the line with Common and Inherited code points resolved to a neighbour: Inherited to the
// one before; Common to the nearest strong neighbour of its own bidi level (the one before first), else
// to the one before, else the one after, else Latin.
std::vector<Script> resolvedScripts(std::u32string_view line, const std::vector<int>& levels);

// Runs of equal resolved script and equal level, in logical order.
std::vector<TextRun> splitRuns(std::u32string_view line);

// Indices into `runs` in visual order, left to right (rule L2 of the bidi algorithm on whole runs).
std::vector<std::size_t> visualOrder(const std::vector<TextRun>& runs);

}  // namespace eng
