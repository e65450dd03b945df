// Line break opportunities: the Unicode rules through libunibreak, in each language's tailoring, with
// small kana kept off the start of a line; and the character classes the wrapping leans on.
#include "engine/text/line_breaks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf8.hpp"

namespace {

// The text with "|" where a line may end and "‖" where one must (the end of the text left unmarked).
std::string marked(const std::string& utf8, const std::string& language) {
    // Breaks are counted in code points, not bytes, so the text is decoded first; breaks[i] says
    // what may happen after code point i.
    const std::u32string text = eng::decodeUtf8(utf8);
    const std::vector<eng::LineBreak> breaks = eng::lineBreaks(text, language);
    // Does not stop on a mismatch, since the ASSERT macros need a function returning void. The
    // loop is therefore bounded by both sizes.
    EXPECT_EQ(breaks.size(), text.size());
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < breaks.size(); ++i) {
        eng::appendUtf8(out, text[i]);
        // The last code point is checked here and gets no mark, so the expected strings need no
        // closing "‖".
        if (i + 1 == text.size()) {
            EXPECT_EQ(breaks[i], eng::LineBreak::Must) << "the end of a text ends its line";
        } else if (breaks[i] == eng::LineBreak::Allow) {
            // A position where no break is allowed adds nothing: "a  b" gives "a  |b", with no
            // mark between the two spaces.
            out += "|";
        } else if (breaks[i] == eng::LineBreak::Must) {
            out += "‖";
        }
    }
    return out;
}

TEST(LineBreaks, OpportunitiesFollowTheRulesOfEachLanguage) {
    struct Case {
        const char* name;
        std::string language;
        std::string text;
        std::string expected;
    };
    // Several texts come in pairs that differ only in language or context, and these show the
    // tailoring: “中文”中 may break after the closing quote in "zh-Hans" and "en" but not with an
    // empty language, and ょ may start a line after a space though not after another kana. In the
    // line feed case CR LF gets one mark, after the LF, while a lone CR gets its own.
    const std::vector<Case> cases = {
        {"latin breaks after spaces", "en", "Hold for 3 seconds", "Hold |for |3 |seconds"},
        {"after a run of spaces, not inside it", "en", "a  b", "a  |b"},
        {"after a hyphen", "fr", "Arrière-plan", "Arrière-|plan"},
        {"punctuation stays with its word", "en", "Hello, world! OK?", "Hello, |world! |OK?"},
        {"a no-break space holds", "en", "10\u00A0km", "10\u00A0km"},
        {"japanese between characters, never before 。 or 、", "ja", "押し続けてください。設定、パズル",
         "押|し|続|け|て|く|だ|さ|い。|設|定、|パ|ズ|ル"},
        {"japanese small kana and ー never start a line", "ja", "ちょっとカード", "ちょっ|と|カー|ド"},
        {"after a space a small kana may start a line", "ja", "a ょ", "a |ょ"},
        {"brackets hold what they enclose", "ja", "（はい）です", "（は|い）|で|す"},
        {"chinese between characters, never before 。 or ，", "zh-Hans", "按住 3 秒。拼图设置，背景",
         "按|住 |3 |秒。|拼|图|设|置，|背|景"},
        {"traditional chinese likewise", "zh-Hant", "按住 3 秒。拼圖設定，背景",
         "按|住 |3 |秒。|拼|圖|設|定，|背|景"},
        {"chinese closing quotes close like brackets", "zh-Hans", "“中文”中", "“中|文”|中"},
        {"so do english ones", "en", "“中文”中", "“中|文”|中"},
        {"without a language quotes are ambiguous and hold", "", "“中文”中", "“中|文”中"},
        {"korean between syllables and at spaces", "ko", "퍼즐 설정을 누르세요",
         "퍼|즐 |설|정|을 |누|르|세|요"},
        {"arabic at spaces", "ar", "اضغط مع الاستمرار", "اضغط |مع |الاستمرار"},
        {"the arabic question mark stays with the name before it", "ar", "هل تستمتع بـ Sablewing؟",
         "هل |تستمتع |بـ |Sablewing؟"},
        {"line feeds, CR LF and line separators must break", "en", "a\r\nb\u2028c\rd\n",
         "a\r\n‖b\u2028‖c\r‖d\n"},
        {"bad bytes break like letters", "en", "ab\xFF cd", "ab\uFFFD |cd"},
        {"no language takes the defaults", "", "Hold for 3 秒間", "Hold |for |3 |秒|間"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marked(c.text, c.language), c.expected);
    }
    // An empty text has no last character to carry a Must, so the result is empty too.
    EXPECT_TRUE(eng::lineBreaks(U"", "ja").empty());
}

TEST(LineBreaks, CharacterClassesOfTheWrapping) {
    // The casts give the list one element type, which the loop needs to deduce it. Besides the
    // ASCII controls it holds next line, line separator and paragraph separator.
    for (char32_t cp : {U'\n', U'\r', U'\v', U'\f', char32_t(0x85), char32_t(0x2028), char32_t(0x2029)}) {
        EXPECT_TRUE(eng::isLineSeparator(cp)) << std::hex << unsigned(cp);
    }
    // Blanks of any width count, here also the ideographic and the thin space.
    for (char32_t cp : {U' ', U'\t', char32_t(0x3000), char32_t(0x2009)}) {
        EXPECT_TRUE(eng::isLineEdgeBlank(cp)) << std::hex << unsigned(cp);
    }
    // What must not count as blank at a line's edge: the two no-break spaces, the zero width space
    // and 。. The line feed is a separator, and the two classes stay apart.
    for (char32_t cp : {U'a', U'\n', char32_t(0xA0), char32_t(0x202F), char32_t(0x200B), char32_t(0x3002)}) {
        EXPECT_FALSE(eng::isLineEdgeBlank(cp)) << std::hex << unsigned(cp);
    }
    // Whether cp belongs to the same cluster as the code point before it, so that no cut may fall
    // between them.
    struct Pair {
        char32_t previous;
        char32_t cp;
        bool continues;
    };
    // Most marks continue a cluster by their own nature, but the second joiner row needs the
    // previous code point: U+1F467 would start a cluster of its own, and continues one only
    // because U+200D precedes it. A previous of 0 joins nothing.
    const std::vector<Pair> pairs = {
        {U'e', 0x0301, true},     // combining acute
        {0x0628, 0x064E, true},   // Arabic fatha on beh
        {0x0915, 0x093E, true},   // a spacing vowel sign
        {U'x', 0x20DD, true},     // enclosing circle
        {0x1F469, 0x200D, true},  // the joiner stays with what it follows
        {0x200D, 0x1F467, true},  // and what it joins
        {U'a', 0xFE0F, true},     // variation selector
        {U'a', U'b', false},     {U'漢', U'字', false}, {0, U'a', false},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(eng::continuesCluster(p.previous, p.cp), p.continues) << std::hex << unsigned(p.cp);
    }
}

}  // namespace
