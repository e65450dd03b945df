// The toolbox's text helpers: wrapping, splitting, wrapped text lines, and the tag markup parser.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dormant/util.hpp"
#include "engine/text/text_object.hpp"
#include "tests/support/game_fixture.hpp"

namespace dormant {
namespace {

struct WrapCase {
    const char* what;
    std::string text;
    // Left empty, the width is not passed and wrap() uses its default of 72.
    std::optional<double> width;
    // An absent first indent falls back to the general indent, while a present but empty one means
    // no indent on the first line. That difference is why these are optionals and not plain
    // strings.
    std::optional<std::string> indent, firstIndent;
    std::string expected;
};

// The result is 5n - 1 bytes long: 14 words make 69 and fit the default width of 72, while 15 make
// 74 and do not.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? " word" : "word";
    return s;
}

// A word joins the current line if the line, with its indent and the blanks between, stays within
// the width in bytes. At width 10, "one two" would grow to 13 with " three" and breaks, while
// "three four" is exactly 10 and fits.
TEST(UtilWrapTest, WrapsGreedilyCountingBytes) {
    // A line feed in the text counts as one more byte: "aaaa", the feed and "bb" make 7 and fit,
    // but " cc" would make 10. An accented letter takes two bytes, so the eleven letters and blank
    // of the "wörld" cases need width 13 to stay on one line.
    const std::vector<WrapCase> cases = {
        {"seven words at 10",
         "one two three four five six seven",
         10,
         {},
         {},
         "one two\nthree four\nfive six\nseven"},
        {"a line may be exactly the width", "abc def ghi", 7, {}, {}, "abc def\nghi"},
        {"indent on every line", "abc def ghi", 7, "  ", {}, "  abc\n  def\n  ghi"},
        {"empty first indent", "abc def ghi", 7, "  ", "", "abc def\n  ghi"},
        {"a long word stands alone, whole", "a verylongword b", 5, {}, {}, "a\nverylongword\nb"},
        {"a long first word never moves", "verylongword a", 5, {}, {}, "verylongword\na"},
        {"leading whitespace, long first word", "  abcdefgh", 5, {}, "* ", "* \nabcdefgh"},
        {"blanks dropped at a break", "ab    cd", 4, {}, {}, "ab\ncd"},
        {"blanks kept on one line", "ab    cd", 8, {}, {}, "ab    cd"},
        {"tab and carriage return are whitespace", "ab\tcd\ref", 4, {}, {}, "ab\ncd\nef"},
        {"a line feed does not restart the count", "aaaa\nbb cc", 7, {}, {}, "aaaa\nbb\ncc"},
        {"trailing whitespace stays", "ab cd  ", 3, {}, {}, "ab\ncd  "},
        {"multi-byte letters count as bytes",
         "h\xc3\xa9llo w\xc3\xb6rld",
         12,
         {},
         {},
         "h\xc3\xa9llo\nw\xc3\xb6rld"},
        {"multi-byte letters fit when the bytes do",
         "h\xc3\xa9llo w\xc3\xb6rld",
         13,
         {},
         {},
         "h\xc3\xa9llo w\xc3\xb6rld"},
        {"a no-break space belongs to its word",
         "a\xc2\xa0"
         "b c",
         4,
         {},
         {},
         "a\xc2\xa0"
         "b\nc"},
        {"default width 72", words(15), {}, {}, {}, words(14) + "\nword"},
        {"empty text", "", 10, {}, {}, ""},
        {"empty text gets the first indent", "", 10, "> ", {}, "> "},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // These views point into the case's own strings, which live longer than the call. They
        // stay empty where the case gives no indent, so the fallbacks in wrap() are tested too.
        std::optional<std::string_view> indent, first;
        if (c.indent) indent = *c.indent;
        if (c.firstIndent) first = *c.firstIndent;
        EXPECT_EQ(Util::wrap(c.text, c.width, indent, first), c.expected);
    }
}

// A separator found n times gives n + 1 pieces, and pieces may be empty. So an empty text gives
// one empty piece, and a text that is only the separator gives two.
TEST(UtilExplodeTest, SplitsAtWholeOccurrences) {
    using Pieces = std::vector<std::string>;
    struct Case {
        std::string separator, text;
        // No value at all, as opposed to an empty list, is the answer to an empty separator.
        std::optional<Pieces> expected;
    };
    // Matches are taken from left to right without overlap. In "a:b::c:::d" the first two of the
    // three colons after c are the separator, and the third stays with the last piece as ":d".
    const std::vector<Case> cases = {
        {",", "a,b,c", Pieces{"a", "b", "c"}},
        {",", "a,,b", Pieces{"a", "", "b"}},
        {",", ",a,", Pieces{"", "a", ""}},
        {",", "", Pieces{""}},
        {",", "abc", Pieces{"abc"}},
        {"::", "a:b::c:::d", Pieces{"a:b", "c", ":d"}},
        {"ab", "ab", Pieces{"", ""}},
        {".", "a.b", Pieces{"a", "b"}},  // byte for byte, no pattern
        {"\xc3\xa9",
         "a\xc3\xa9"
         "b\xc3\xa9"
         "c",
         Pieces{"a", "b", "c"}},
        {"\n", "line\n", Pieces{"line", ""}},
        {"", "abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.separator + "' in '" + c.text + "'");
        EXPECT_EQ(Util::explode(c.separator, c.text), c.expected);
    }
}

// A pair counts only if name, equals sign and quote touch each other; a blank on either side of
// the sign loses it. The value runs to the next quote of the same kind, so the other kind may
// stand inside.
TEST(UtilParseargsTest, TakesQuotedPairsOnly) {
    struct Case {
        std::string text;
        TagArgs expected;
    };
    // Names are made of ASCII word characters, so "data-id" yields "id" and a name of one accented
    // letter yields nothing. If a name comes twice the last value wins. In the case with the open
    // double quote no closing one follows, so that pair is skipped and the search still finds b.
    const std::vector<Case> cases = {
        {"a=\"1\" b='2'", {{"a", "1"}, {"b", "2"}}},
        {"a = \"1\" b= '2' c ='3'", {}},
        {"data-id=\"5\"", {{"id", "5"}}},
        {"x=\"1\" x='2'", {{"x", "2"}}},
        {"t=\"it's\" u='say \"hi\"'", {{"t", "it's"}, {"u", "say \"hi\""}}},
        {"v=\"two\nlines  and blanks\"", {{"v", "two\nlines  and blanks"}}},
        {"k=\"\"", {{"k", ""}}},
        {"a=\"open b='ok'", {{"b", "ok"}}},
        {"a=b c=", {}},
        {"\xc3\xa9=\"x\" \xc3\xbc"
         "1=\"y\" n=\"\xe6\x97\xa5\xe6\x9c\xac\"",
         {{"1", "y"}, {"n", "\xe6\x97\xa5\xe6\x9c\xac"}}},
        {"a:b=\"1\" &amp=\"2\"", {{"b", "1"}, {"amp", "2"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::parseargs(c.text), c.expected);
    }
}

// The tree in a compact form: texts quoted, elements as label{xarg}(children), empty ones with "/".
std::string show(const TagNode& n) {
    if (n.isText) return "'" + n.text + "'";
    // Only a node without a label prints as ROOT, which lets the expected strings show where the
    // tree starts.
    std::string s = n.label.value_or("ROOT");
    if (!n.xarg.empty()) {
        s += "{";
        bool first = true;
        for (const auto& [k, v] : n.xarg) {
            s += (first ? "" : ",") + k + "=" + v;
            first = false;
        }
        s += "}";
    }
    // The marker is optional, and its number is printed when present, so an element closed by its
    // own tag reads as "b/1" and a normal one without children just as "a".
    if (n.empty) s += "/" + std::to_string(*n.empty);
    if (!n.children.empty()) {
        s += "(";
        for (std::size_t i = 0; i < n.children.size(); ++i) s += (i ? " " : "") + show(n.children[i]);
        s += ")";
    }
    return s;
}

// Text between two tags is kept with its blanks if it holds anything else, and dropped if it is
// all whitespace. Comments, processing instructions and entities are not interpreted and stay in
// the text as written.
TEST(UtilCollectTest, BuildsTheTreeOfNestedTags) {
    struct Case {
        std::string markup, tree;
    };
    // A tag ends at the first ">", even inside quotes. So t="1>2" leaves the tag with an unclosed
    // value and no arguments, and the rest becomes text. A slash right before the ">" makes an
    // empty element, even if another slash opens the tag.
    const std::vector<Case> cases = {
        {"<a x=\"1\"><b/>text <c>in c</c>  </a>", "ROOT(a{x=1}(b/1 'text ' c('in c')))"},
        {" lead <a></a> tail ", "ROOT(' lead ' a ' tail ')"},
        {"<a t=\"1>2\">x</a>", "ROOT(a('2\">x'))"},
        {"<p></br/></p>", "ROOT(p(br/1))"},
        {"<svg:rect a:b=\"1\"/>", "ROOT(svg:rect{b=1}/1)"},
        {"a < b <i>c</i>", "ROOT('a < b ' i('c'))"},
        {"</ x><y/>", "ROOT('</ x>' y/1)"},
        {"<!-- note --><?pi?><a/>", "ROOT('<!-- note --><?pi?>' a/1)"},
        {"<a>&amp; &#233;</a>", "ROOT(a('&amp; &#233;'))"},
        {"<a>\n\t <b>\xc3\xa9t\xc3\xa9</b>\r\n</a>", "ROOT(a(b('\xc3\xa9t\xc3\xa9')))"},
        {"<a/b/>", "ROOT(a/1)"},
        {"<a/ b>c</a>", "ROOT(a('c'))"},
        {"<a", "ROOT('<a')"},
        {"", "ROOT"},
        {"  \n ", "ROOT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const Collected r = Util::collect(c.markup);
        // Must stop here on failure, because the next lines dereference the root.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(show(*r.root), c.tree);
        EXPECT_FALSE(r.root->label);
    }
}

TEST(UtilCollectTest, FailsWithItsThreeMessages) {
    struct Case {
        std::string markup, error;
    };
    // Parsing stops at the first error and names the innermost open element. At </a> in the
    // second-level cases b is still open, so the message is about b; for an unfinished
    // "<a><b>text" it is b and not a that is reported as unclosed.
    const std::vector<Case> cases = {
        {"</a>", "nothing to close with a"},
        {"<a></a></b>", "nothing to close with b"},
        {"<a><b></a>", "trying to close b with a"},
        {"<a><b><c></c></a></b>", "trying to close b with a"},
        {"<a><b></b>", "unclosed a"},
        {"<a><b>text", "unclosed b"},
        {"<a/b>", "unclosed a"},  // a "/" not right before the ">" makes no empty element
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const Collected r = Util::collect(c.markup);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.error);
    }
}

// --- wrappedText: text objects on the headless runtime ---

struct Line {
    std::string text;
    double x, y;
};

std::vector<Line> linesOf(const eng::Handle<eng::Group>& g) {
    std::vector<Line> out;
    for (std::size_t i = 0; i < g->numChildren(); ++i) {
        // The cast gives an empty handle for a child that is not a text, and such children are
        // skipped.
        auto t = eng::handleCast<eng::Text>(g->child(i));
        if (t) out.push_back({t->text(), t->x(), t->y()});
    }
    return out;
}

// The group starts with an empty text at y = 0, so the first real line is child 1. For size 12 it
// stands at floor(1.3 × 12) = floor(15.6) = 15.
TEST(UtilWrappedTextTest, OneTextPerLineBelowAnEmptyFirstLine) {
    shell::test::Game game;
    Util util(game.app());

    auto one = util.wrappedText("Hello", {}, 12.0);
    ASSERT_TRUE(one);
    const auto lines = linesOf(one);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[0].y, 0);
    EXPECT_EQ(lines[1].text, "Hello");
    EXPECT_EQ(lines[1].y, 15);
    auto hello = eng::handleCast<eng::Text>(one->child(1));
    // The text is placed by its centre, so half its width moves its left edge to 0. Rounding down
    // can pull it slightly to the left, which the bounds check below allows for.
    EXPECT_EQ(lines[1].x, std::floor(hello->width() / 2));
    EXPECT_GT(hello->width(), 0);
    EXPECT_EQ(hello->font(), "Helvetica");
    EXPECT_EQ(hello->fontSize(), 12);
    EXPECT_EQ(hello->fillColor().r, 1.0);
    EXPECT_EQ(hello->fillColor().g, 1.0);
    EXPECT_EQ(hello->fillColor().b, 1.0);
    // Its left edge at the group's origin.
    EXPECT_NEAR(hello->contentBounds().xMin, 0, 0.5);

    // Paragraphs wrap one by one; lines stand floor(1.3 × size × (i − 1)) down.
    auto two = util.wrappedText("one two three\nfour", 8, std::string("20"), std::string("PrintBold"),
                                TextColour{255, 0, 51}, std::string_view("-"));
    const auto more = linesOf(two);
    // The empty line plus three wrapped ones. "-one two" is exactly 8 bytes, so "three" moves to a
    // new line, and "four" starts its own paragraph; each of them carries the indent.
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[0].text, "");
    EXPECT_EQ(more[1].text, "-one two");
    EXPECT_EQ(more[2].text, "-three");
    EXPECT_EQ(more[3].text, "-four");
    EXPECT_EQ(more[1].y, 26);
    EXPECT_EQ(more[2].y, 52);
    EXPECT_EQ(more[3].y, 78);
    // What strW() holds after the call is the wrapped form of the last paragraph, not of the whole
    // text.
    EXPECT_EQ(util.strW(), "-four");
    auto red = eng::handleCast<eng::Text>(two->child(1));
    EXPECT_EQ(red->font(), "PrintBold");
    EXPECT_EQ(red->fontSize(), 20);
    EXPECT_DOUBLE_EQ(red->fillColor().r, 1.0);
    EXPECT_DOUBLE_EQ(red->fillColor().g, 0.0);
    // Colours are given from 0 to 255 and stored from 0 to 1: 51 / 255 = 0.2.
    EXPECT_DOUBLE_EQ(red->fillColor().b, 0.2);

    // A size that does not read as a number is 12; 12.5 lines stand at floor(16.25) = 16.
    for (const shell::Value& size : {shell::Value(std::string("big")), shell::Value(true), shell::Value()}) {
        auto g = util.wrappedText("a", {}, size);
        EXPECT_EQ(eng::handleCast<eng::Text>(g->child(1))->fontSize(), 12);
        EXPECT_EQ(linesOf(g)[1].y, 15);
    }
    // Blanks around the number do not keep it from being read. The second line stands at floor(1.3
    // × 12.5 × 2) = floor(32.5) = 32.
    auto half = util.wrappedText("a\nb", {}, std::string(" 12.5 "));
    EXPECT_EQ(linesOf(half)[1].y, 16);
    EXPECT_EQ(linesOf(half)[2].y, 32);

    // An empty text still gives the empty first line and one (empty) paragraph.
    auto none = util.wrappedText("", {}, {});
    EXPECT_EQ(linesOf(none).size(), 2u);
}

}  // namespace
}  // namespace dormant
