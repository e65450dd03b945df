// Script runs, bidi levels and visual order of one line, and the UTF-8 decoder under them.
#include "engine/text/script_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf8.hpp"

namespace {

using eng::Script;

// One line of text with the runs it must be cut into. The visual entries are indices into those
// runs, so {2, 1, 0} means the last run stands leftmost.
struct RunCase {
    const char* name;
    const char* text;
    // Expected runs in logical order: their text, script and direction.
    std::vector<std::tuple<std::string, Script, bool>> runs;
    // Expected visual order of those runs, left to right.
    std::vector<std::size_t> visual;
};

// The part of the line a run covers. begin and end are code point positions with end excluded,
// hence the subtraction to get a length.
std::string runText(const std::u32string& line, const eng::TextRun& r) {
    return eng::encodeUtf8(std::u32string_view(line).substr(r.begin, r.end - r.begin));
}

TEST(ScriptRuns, LinesCutIntoRunsAndOrderedForDisplay) {
    // A run ends where the script or the direction changes, and the two are independent: the "3"
    // in the Arabic line is of Arabic script but runs left to right, so it is cut from the words
    // around it. Spaces, digits and punctuation have no script of their own and take that of a
    // neighbour, the one before if there is one; a line with nothing else falls back to Latin.
    const std::vector<RunCase> cases = {
        {"latin with diacritics is one run", "Größe, Übung", {{"Größe, Übung", Script::Latin, false}}, {0}},
        {"spaces and digits join the script before them",
         "Привет 3 hello",
         {{"Привет 3 ", Script::Cyrillic, false}, {"hello", Script::Latin, false}},
         {0, 1}},
        {"leading punctuation joins the script after it", "¿Qué?", {{"¿Qué?", Script::Latin, false}}, {0}},
        {"kana and kanji share one run; the Latin name its own",
         "Sablewingを楽しんで",
         {{"Sablewing", Script::Latin, false}, {"を楽しんで", Script::Han, false}},
         {0, 1}},
        {"hangul with a Latin name",
         "Sablewing이 좋아요",
         {{"Sablewing", Script::Latin, false}, {"이 좋아요", Script::Hangul, false}},
         {0, 1}},
        {"arabic alone runs right to left", "مرحبا بك", {{"مرحبا بك", Script::Arabic, true}}, {0}},
        {"arabic with a Latin word: the Latin word stands left of the Arabic before it",
         "هل تستمتع بـ Sablewing؟",
         {{"هل تستمتع بـ ", Script::Arabic, true},
          {"Sablewing", Script::Latin, false},
          {"؟", Script::Arabic, true}},
         {2, 1, 0}},
        {"digits in an Arabic line keep left-to-right order and stand left of the words before them",
         "لمدة 3 ثوانٍ",
         {{"لمدة ", Script::Arabic, true}, {"3", Script::Arabic, false}, {" ثوانٍ", Script::Arabic, true}},
         {2, 1, 0}},
        {"an Arabic comma after a Latin name stays Arabic",
         "الإعدادات، Sablewing، تشغيل",
         {{"الإعدادات، ", Script::Arabic, true},
          {"Sablewing", Script::Latin, false},
          {"، تشغيل", Script::Arabic, true}},
         {2, 1, 0}},
        {"CJK punctuation joins the Han before it; the Latin name its own",
         "制作：Hollentor",
         {{"制作：", Script::Han, false}, {"Hollentor", Script::Latin, false}},
         {0, 1}},
        {"brackets and digits around kana join them",
         "「パズル」3つ",
         {{"「パズル」3つ", Script::Han, false}},
         {0}},
        {"a combining accent stays with its letter",
         "Cafe\u0301 Привет",
         {{"Cafe\u0301 ", Script::Latin, false}, {"Привет", Script::Cyrillic, false}},
         {0, 1}},
        {"nothing but digits and punctuation is Latin",
         "12:30 - 3!",
         {{"12:30 - 3!", Script::Latin, false}},
         {0}},
        {"a replacement character for bad bytes joins its word",
         "ab\xFFxy",
         {{"ab\uFFFDxy", Script::Latin, false}},
         {0}},
        {"an empty line has no runs", "", {}, {}},
        {"a Latin line with an Arabic word keeps the Latin order",
         "Hello مرحبا world",
         {{"Hello ", Script::Latin, false},
          {"مرحبا", Script::Arabic, true},
          {" world", Script::Latin, false}},
         {0, 1, 2}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u32string line = eng::decodeUtf8(c.text);
        const std::vector<eng::TextRun> runs = eng::splitRuns(line);
        // Stops the test on a mismatch, since the loop below indexes the expected runs with the
        // positions of the actual ones.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runText(line, runs[i]), std::get<0>(c.runs[i]));
            EXPECT_EQ(runs[i].script, std::get<1>(c.runs[i]));
            EXPECT_EQ(runs[i].rightToLeft(), std::get<2>(c.runs[i]));
        }
        // Order follows the direction of the paragraph: Latin, Arabic, Latin stays 0, 1, 2 in a
        // line starting with Latin, while Arabic, Latin, Arabic becomes 2, 1, 0.
        EXPECT_EQ(eng::visualOrder(runs), c.visual);
    }
}

TEST(ScriptRuns, ScriptOfEachCodePoint) {
    // Each string gathers code points of one script, and each is looked up alone, without
    // neighbours. Common and Inherited are therefore reported as they are; turning them into the
    // script of a run is left to splitRuns. Kana and bopomofo count as Han, which is why mixed
    // Japanese text makes a single run.
    const std::vector<std::pair<std::u32string, Script>> cases = {
        {U"Aé\u1EA0\uFF21", Script::Latin},  // with diacritics, full width
        {U"Ωά", Script::Greek},
        {U"ЖёѢ", Script::Cyrillic},
        {U"بؠ\uFEFB", Script::Arabic},          // and a presentation form
        {U"가\u1100\u3131", Script::Hangul},    // syllable, jamo, compatibility jamo
        {U"漢\U00020000あアｱㄅ", Script::Han},  // with kana, half-width kana and bopomofo
        {U"3 ?。\u3000？ー؟،\uFFFD\U0001F600", Script::Common},
        {U"\u0301\u064E\u3099\u200D\uFE0F", Script::Inherited},
        {U"אกअ\u0378", Script::Other},  // Hebrew, Thai, Devanagari, unassigned
    };
    for (const auto& [cps, script] : cases) {
        for (char32_t cp : cps) EXPECT_EQ(eng::scriptOf(cp), script) << std::hex << unsigned(cp);
    }
}

TEST(ScriptRuns, NestedLevelsReverseInnermostFirst) {
    // Levels 1 2 2 1 0: the two level-2 runs keep their order between themselves once both reversals ran.
    std::vector<eng::TextRun> runs = {{0, 1, Script::Arabic, 1},
                                      {1, 2, Script::Latin, 2},
                                      {2, 3, Script::Latin, 2},
                                      {3, 4, Script::Arabic, 1},
                                      {4, 5, Script::Latin, 0}};
    // The highest level is reversed first: 0 1 2 3 4 becomes 0 2 1 3 4. Then everything from level
    // 1 up, the first four, is reversed to 3 1 2 0 4, which puts runs 1 and 2 back in their own
    // order.
    EXPECT_EQ(eng::visualOrder(runs), (std::vector<std::size_t>{3, 1, 2, 0, 4}));
    EXPECT_TRUE(eng::visualOrder({}).empty());
}

TEST(ScriptRuns, TrailingSpaceTakesTheParagraphLevel) {
    // In code points the Arabic word takes 0 to 4, the space 5 and "hello" 6 to 10, so index 7
    // lies within the Latin word and the last index, 11, is the trailing space.
    const std::u32string line = eng::decodeUtf8("مرحبا hello ");
    const std::vector<int> levels = eng::bidiLevels(line);
    ASSERT_EQ(levels.size(), line.size());
    // The line starts with Arabic, so the paragraph level is 1. The space after "hello" takes that
    // level and not the 2 of the word it follows, and so lands at the left end of the line.
    EXPECT_EQ(levels.back(), 1);
    EXPECT_EQ(levels[7], 2);  // "h" inside the right-to-left paragraph
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // Each bad byte gives one replacement character, not each bad sequence: the three bytes of the
    // surrogate become three. Decoding picks up again at the next good byte, as in "a\xFFb", whose
    // literal is split in two because a hex escape would otherwise swallow the b as a further
    // digit.
    const std::vector<Case> cases = {
        {"aé€𝄞", U"aé€𝄞"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xC3", U"\uFFFD"},                      // cut at the end
        {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut at the end, two bytes
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(eng::decodeUtf8(c.bytes), c.expected);
    }
    // Valid text survives the way there and back unchanged, for sequences of one to four bytes.
    EXPECT_EQ(eng::encodeUtf8(eng::decodeUtf8("Größe 漢字 مرحبا 𝄞")), "Größe 漢字 مرحبا 𝄞");
}

}  // namespace
