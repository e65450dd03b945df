#include "engine/text/line_breaks.hpp"

#include <hb.h>
#include <linebreak.h>

#include <string>

namespace eng {

namespace {

static_assert(sizeof(utf32_t) == sizeof(char32_t));

constexpr char32_t zeroWidthSpace = 0x200B;

// Small kana and the prolonged sound mark (the rules' class CJ). The library reads them as ideographs,
// which lets a line start with "ょ" or "ー"; Japanese typesetting keeps them with the character before,
// as the strict form of the rules does.
bool isSmallKana(char32_t cp) {
    constexpr std::u32string_view kana = U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー";
    return kana.find(cp) != std::u32string_view::npos || (cp >= 0x31F0 && cp <= 0x31FF) ||  // ㇰ … ㇿ
           (cp >= 0xFF67 && cp <= 0xFF70);                                                  // ｧ … ｰ
}

hb_unicode_general_category_t categoryOf(char32_t cp) {
    static hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
    return hb_unicode_general_category(unicode, cp);
}

void initOnce() {
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
}

}  // namespace

std::vector<LineBreak> lineBreaks(std::u32string_view text, std::string_view language) {
    std::vector<LineBreak> out;
    if (text.empty()) return out;
    initOnce();
    // The library knows languages by their primary subtag ("zh" for "zh-Hans").
    const std::string lang(language.substr(0, language.find('-')));
    std::vector<char> marks(text.size());
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(),
                         lang.empty() ? nullptr : lang.c_str(), marks.data());
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (marks[i]) {
            case LINEBREAK_MUSTBREAK:
                out.push_back(LineBreak::Must);
                break;
            case LINEBREAK_ALLOWBREAK: {
                // After a space (or a zero width space) a line may still end before a small kana.
                const bool holds = i + 1 < text.size() && isSmallKana(text[i + 1]) &&
                                   !isLineEdgeBlank(text[i]) && text[i] != zeroWidthSpace;
                out.push_back(holds ? LineBreak::None : LineBreak::Allow);
                break;
            }
            default:
                out.push_back(LineBreak::None);
                break;
        }
    }
    return out;
}

bool isLineSeparator(char32_t cp) {
    return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

bool isLineEdgeBlank(char32_t cp) {
    if (cp == U'\t') return true;
    if (cp == 0xA0 || cp == 0x2007 || cp == 0x202F) return false;  // no-break spaces hold their place
    return categoryOf(cp) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool continuesCluster(char32_t previous, char32_t cp) {
    constexpr char32_t zeroWidthJoiner = 0x200D;
    if (cp == zeroWidthJoiner || previous == zeroWidthJoiner) return true;
    switch (categoryOf(cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

}  // namespace eng
