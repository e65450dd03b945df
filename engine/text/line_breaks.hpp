#pragma once
// Where a text may end a line: the Unicode line breaking rules (libunibreak) in the language's tailoring,
// with Japanese small kana and the prolonged sound mark kept off the start of a line.
#include <string_view>
#include <vector>

namespace eng {

enum class LineBreak : unsigned char {
    Must,   // a line ends here (after a line feed, a line separator …; and at the end of the text)
    Allow,  // a line may end here
    None,   // the next code point stays on this line
};

// One entry per code point: may a line end after it. The language code ("ja", "zh-Hans" …) picks the
// tailoring; an empty or unknown code takes the rules' defaults.
std::vector<LineBreak> lineBreaks(std::u32string_view text, std::string_view language);

// Code points that end a line by themselves and are never drawn: CR, LF, NEL, VT, FF, LS, PS.
bool isLineSeparator(char32_t cp);

// Blanks that vanish at the end or start of a wrapped line: spaces (but not no-break spaces) and tabs.
bool isLineEdgeBlank(char32_t cp);

// True when a line must not start with cp because it belongs to the code point before it: combining and
// enclosing marks, and what a zero width joiner joins. `previous` is the code point before (0 if none).
bool continuesCluster(char32_t previous, char32_t cp);

}  // namespace eng
