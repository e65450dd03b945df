#include "engine/text/script_runs.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <array>

namespace eng {

Script scriptOf(char32_t cp) {
    static hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
    switch (hb_unicode_script(unicode, cp)) {
        case HB_SCRIPT_COMMON:
            return Script::Common;
        case HB_SCRIPT_INHERITED:
            return Script::Inherited;
        case HB_SCRIPT_LATIN:
            return Script::Latin;
        case HB_SCRIPT_GREEK:
            return Script::Greek;
        case HB_SCRIPT_CYRILLIC:
            return Script::Cyrillic;
        case HB_SCRIPT_ARABIC:
            return Script::Arabic;
        case HB_SCRIPT_HANGUL:
            return Script::Hangul;
        // One face draws them all, and Japanese mixes them within a word.
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_BOPOMOFO:
            return Script::Han;
        default:
            return Script::Other;
    }
}

const char* scriptTag(Script script) {
    switch (script) {
        case Script::Latin:
            return "Latn";
        case Script::Greek:
            return "Grek";
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Arabic:
            return "Arab";
        case Script::Hangul:
            return "Hang";
        case Script::Han:
            return "Hani";
        case Script::Common:
        case Script::Inherited:
        case Script::Other:
            break;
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
    constexpr int levelCount = 128;  // bidi levels never exceed 125
    auto level = [&](std::size_t i) {
        return i < levels.size() ? std::clamp(levels[i], 0, levelCount - 1) : 0;
    };
    // Nearest strong code point before and after each position: of any level, and of its own level.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> prev(n, none);
    std::vector<std::size_t> next(n, none);
    std::vector<std::size_t> prevSame(n, none);
    std::vector<std::size_t> nextSame(n, none);
    std::array<std::size_t, levelCount> lastAt{};
    lastAt.fill(none);
    for (std::size_t i = 0, last = none; i < n; ++i) {
        prev[i] = last;
        prevSame[i] = lastAt[level(i)];
        if (s[i] != Script::Common) last = lastAt[level(i)] = i;
    }
    lastAt.fill(none);
    for (std::size_t i = n, last = none; i-- > 0;) {
        next[i] = last;
        nextSame[i] = lastAt[level(i)];
        if (s[i] != Script::Common) last = lastAt[level(i)] = i;
    }
    // Common code points join a neighbour of their own level, the one before first (an Arabic question
    // mark after a Latin name stays Arabic); else the one before, else the one after; a line of nothing
    // but common characters is Latin.
    std::vector<Script> out = s;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != Script::Common) continue;
        std::size_t from = none;
        for (std::size_t candidate : {prevSame[i], nextSame[i], prev[i], next[i]}) {
            if (candidate != none) {
                from = candidate;
                break;
            }
        }
        out[i] = from != none ? s[from] : Script::Latin;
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
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace eng
