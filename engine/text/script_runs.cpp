#include "engine/text/script_runs.hpp"

#include <algorithm>

#include <fribidi.h>

namespace eng {

namespace {

bool in(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

}  // namespace

Script scriptOf(char32_t cp) {
    if (cp < 0x80) {
        if (in(cp, 'A', 'Z') || in(cp, 'a', 'z')) return Script::Latin;
        return Script::Common;
    }
    if (cp < 0x0300) {
        if (cp == 0xAA || cp == 0xBA) return Script::Latin;
        if (cp == 0xD7 || cp == 0xF7) return Script::Common;
        if (in(cp, 0xC0, 0x24F)) return Script::Latin;
        if (in(cp, 0x250, 0x2AF)) return Script::Latin;  // IPA extensions
        return Script::Common;
    }
    if (in(cp, 0x0300, 0x036F)) return Script::Inherited;
    if (in(cp, 0x0370, 0x03FF) || in(cp, 0x1F00, 0x1FFF)) return Script::Greek;
    if (in(cp, 0x0400, 0x052F) || in(cp, 0x1C80, 0x1C8F) || in(cp, 0x2DE0, 0x2DFF) || in(cp, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (in(cp, 0x064B, 0x065F) || cp == 0x0670) return Script::Inherited;  // Arabic vowel marks
    if (in(cp, 0x0600, 0x06FF) || in(cp, 0x0750, 0x077F) || in(cp, 0x08A0, 0x08FF) || in(cp, 0xFB50, 0xFDFF) ||
        in(cp, 0xFE70, 0xFEFF))
        return cp == 0xFEFF ? Script::Common : Script::Arabic;
    if (in(cp, 0x1100, 0x11FF) || in(cp, 0x3130, 0x318F) || in(cp, 0xA960, 0xA97F) || in(cp, 0xAC00, 0xD7FF))
        return Script::Hangul;
    if (in(cp, 0x1E00, 0x1EFF) || in(cp, 0x2C60, 0x2C7F) || in(cp, 0xA720, 0xA7FF)) return Script::Latin;
    if (in(cp, 0x200C, 0x200D) || in(cp, 0xFE00, 0xFE0F) || in(cp, 0x3099, 0x309A)) return Script::Inherited;
    if (in(cp, 0x2E80, 0x2FDF) || in(cp, 0x3000, 0x33FF) || in(cp, 0x3400, 0x4DBF) || in(cp, 0x4E00, 0x9FFF) ||
        in(cp, 0xF900, 0xFAFF) || in(cp, 0xFE30, 0xFE4F) || in(cp, 0xFF00, 0xFFEF) || in(cp, 0x20000, 0x3FFFF))
        return Script::Han;
    if (in(cp, 0x2000, 0x2BFF) || in(cp, 0xFE50, 0xFE6F) || in(cp, 0xFFF0, 0xFFFF) || in(cp, 0x1F000, 0x1FAFF))
        return Script::Common;
    return Script::Other;
}

const char* scriptTag(Script script) {
    switch (script) {
        case Script::Latin: return "Latn";
        case Script::Greek: return "Grek";
        case Script::Cyrillic: return "Cyrl";
        case Script::Arabic: return "Arab";
        case Script::Hangul: return "Hang";
        case Script::Han: return "Hani";
        case Script::Common:
        case Script::Inherited:
        case Script::Other: break;
    }
    return "Zyyy";
}

std::vector<int> bidiLevels(std::u32string_view line) {
    const auto len = static_cast<FriBidiStrIndex>(line.size());
    std::vector<int> levels(line.size(), 0);
    if (line.empty()) return levels;
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> raw(line.size());
    fribidi_get_bidi_types(chars.data(), len, types.data());
    fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, raw.data()) == 0) {
        return levels;  // left to right as a whole; nothing better to do
    }
    for (std::size_t i = 0; i < line.size(); ++i) levels[i] = raw[i];
    // Trailing white space takes the paragraph level, as a line's end does in the bidi rules.
    const int paragraph = FRIBIDI_IS_RTL(base) ? 1 : 0;
    for (std::size_t i = line.size(); i-- > 0;) {
        const FriBidiCharType t = types[i];
        if (t == FRIBIDI_TYPE_WS || t == FRIBIDI_TYPE_BS || t == FRIBIDI_TYPE_SS || FRIBIDI_IS_ISOLATE(t) ||
            FRIBIDI_IS_EXPLICIT_OR_BN(t)) {
            levels[i] = paragraph;
        } else {
            break;
        }
    }
    return levels;
}

std::vector<Script> resolvedScripts(std::u32string_view line, const std::vector<int>& levels) {
    const std::size_t n = line.size();
    std::vector<Script> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = scriptOf(line[i]);
    // Marks follow what they sit on.
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == Script::Inherited) s[i] = i > 0 ? s[i - 1] : Script::Common;
    }
    auto level = [&](std::size_t i) { return i < levels.size() ? levels[i] : 0; };
    // Nearest strong code point before and after each position.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> prev(n, none);
    std::vector<std::size_t> next(n, none);
    for (std::size_t i = 0, last = none; i < n; ++i) {
        prev[i] = last;
        if (s[i] != Script::Common) last = i;
    }
    for (std::size_t i = n, last = none; i-- > 0;) {
        next[i] = last;
        if (s[i] != Script::Common) last = i;
    }
    // Common code points join a neighbour of their own level, the one before first; else the one before,
    // else the one after; a line of nothing but common characters is Latin.
    std::vector<Script> out = s;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != Script::Common) continue;
        const std::size_t p = prev[i];
        const std::size_t q = next[i];
        if (p != none && level(p) == level(i))
            out[i] = s[p];
        else if (q != none && level(q) == level(i))
            out[i] = s[q];
        else if (p != none)
            out[i] = s[p];
        else if (q != none)
            out[i] = s[q];
        else
            out[i] = Script::Latin;
    }
    return out;
}

std::vector<TextRun> splitRuns(std::u32string_view line) {
    std::vector<TextRun> runs;
    if (line.empty()) return runs;
    const std::vector<int> levels = bidiLevels(line);
    const std::vector<Script> scripts = resolvedScripts(line, levels);
    TextRun current{0, 1, scripts[0], levels[0]};
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (scripts[i] == current.script && levels[i] == current.level) {
            current.end = i + 1;
            continue;
        }
        runs.push_back(current);
        current = TextRun{i, i + 1, scripts[i], levels[i]};
    }
    runs.push_back(current);
    return runs;
}

std::vector<std::size_t> visualOrder(const std::vector<TextRun>& runs) {
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) order[i] = i;
    if (runs.empty()) return order;
    int highest = 0;
    int lowestOdd = 1 << 30;
    for (const TextRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.rightToLeft()) lowestOdd = std::min(lowestOdd, r.level);
    }
    // From the highest level down to the lowest odd one, reverse every stretch at that level or above.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && runs[order[j]].level >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace eng
