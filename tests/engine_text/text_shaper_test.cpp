// Shaping and drawing with the bundled fonts: every sample in every logical font draws without a missing
// glyph, right-to-left lines come out in the right order, CJK draws real glyphs, and sizes are stable.
#include "engine/text/text_shaper.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/font_library.hpp"
#include "engine/text/line_breaks.hpp"
#include "engine/text/utf8.hpp"
#include "engine/util/log.hpp"
#include "tests/engine_text/text_samples.hpp"

namespace {

const std::string fontDir = std::string(SABLEWING_ASSET_DIR) + "/fonts";
const std::vector<std::string_view> logicalFonts = {eng::fontCoolvetica, eng::fontPrintBold, eng::systemFont,
                                                    eng::fontHelvetica};

// Both files must exist. The fixture uses this to skip its tests on a machine without the fonts
// instead of reporting them as failures.
bool fontsInstalled() {
    return std::filesystem::exists(fontDir + "/" + std::string(eng::fontFileLatin)) &&
           std::filesystem::exists(fontDir + "/" + std::string(eng::fontFileCjk));
}

// Alpha plane of a picture, row by row.
struct AlphaImage {
    int w = 0;
    int h = 0;
    // Holds w * h bytes with no padding between rows, so pixel (x, y) is at y * w + x.
    std::vector<Uint8> a;
    // Outside the picture counts as fully transparent, so a part that hangs over the edge can be
    // compared without a range check by the caller.
    Uint8 at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[y * w + x]; }
    // Counts pixels that are at least half opaque (128 and up), so faint edge smoothing alone does
    // not pass for a drawn glyph.
    long inked() const {
        return std::count_if(a.begin(), a.end(), [](Uint8 v) { return v > 127; });
    }
};

// Copies the alpha out and leaves `s` to its owner. A null surface, which is what an empty text
// gives, becomes a 0 by 0 image.
AlphaImage alphaOf(SDL_Surface* s) {
    AlphaImage img;
    if (s == nullptr) return img;
    // RGBA32 means the byte order R, G, B, A on any machine, which is why alpha can be read at
    // offset 3 below. Rows are stepped by pitch, not by w * 4, since a surface may pad them: with
    // a pitch of 16, the alpha of pixel (2, 1) is byte 16 + 8 + 3 = 27.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    img.w = c->w;
    img.h = c->h;
    img.a.resize(static_cast<std::size_t>(img.w * img.h));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.a[y * img.w + x] = static_cast<Uint8*>(c->pixels)[y * c->pitch + x * 4 + 3];
    SDL_FreeSurface(c);
    return img;
}

// Mean absolute alpha difference of `part` placed at (ox, oy) inside `whole`.
double difference(const AlphaImage& whole, const AlphaImage& part, int ox, int oy) {
    // Looks just at the area under `part`, so ink elsewhere in `whole` does not count. The result
    // runs from 0 (identical) to 255: a part with alphas 255 and 0 over 255 and 10 gives (0 + 10)
    // / 2 = 5.
    double sum = 0;
    for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x) sum += std::abs(int(whole.at(ox + x, oy + y)) - int(part.at(x, y)));
    // The 1 avoids a division by zero for an empty part, which then gives 0.
    return sum / std::max(1, part.w * part.h);
}

// The column at which `part` fits `whole` best on one row band, and how well.
std::pair<int, double> bestColumn(const AlphaImage& whole, const AlphaImage& part, int oy) {
    // Slides `part` along the row band starting at `oy` and keeps the column with the smallest
    // difference. Only columns where the part fits whole are tried: a part 30 wide in a picture
    // 100 wide is tried at 0 to 70. On a tie the leftmost wins. A part wider than the picture is
    // never tried and gives {0, 1e9}, which fails a check for a close fit.
    int best = 0;
    double bestDiff = 1e9;
    for (int x = 0; x + part.w <= whole.w; ++x) {
        const double d = difference(whole, part, x, oy);
        if (d < bestDiff) {
            bestDiff = d;
            best = x;
        }
    }
    return {best, bestDiff};
}

// Each test gets its own library and shaper, so a language set or a font opened in one test does
// not carry over to the next.
class TextShaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping here, like a failed ASSERT below, also keeps the test body from running, so the
        // bodies can use `lib` and `shaper` without checking them.
        if (!fontsInstalled()) GTEST_SKIP() << "fonts not copied to " << fontDir;
        lib = std::make_unique<eng::FontLibrary>(fontDir);
        ASSERT_TRUE(lib->usable());
        // The shaper works on this same library: a later lib->setLanguage changes what it draws,
        // which is how the tests switch languages.
        shaper = std::make_unique<eng::TextShaper>(*lib);
    }

    // A run drawn straight through the font engine with one face, direction and script.
    AlphaImage drawRun(const eng::ChainFace& face, const std::string& text, bool rtl, const char* script,
                       int px) {
        // Gives the tests a reference picture that does not pass through the shaper's own
        // splitting and ordering. Direction and script are settings of the font object, not
        // arguments of the draw call, so both are set again before each drawing.
        TTF_Font* f = lib->font(face, px);
        TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, script);
        // Blended drawing puts the glyph coverage in the alpha channel, the one channel the tests
        // compare. If drawing fails the surface is null and the result is an empty image.
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        AlphaImage img = alphaOf(s);
        // The surface belongs to this function. It can go now because alphaOf has copied what is
        // needed, and SDL accepts null here.
        SDL_FreeSurface(s);
        return img;
    }

    // Declared before `shaper` because members are destroyed in reverse order: the shaper must go
    // before the library it uses.
    std::unique_ptr<eng::FontLibrary> lib;
    std::unique_ptr<eng::TextShaper> shaper;
};

TEST_F(TextShaperTest, EverySampleInEveryFontHasAllItsGlyphs) {
    for (const auto& sample : textsamples::samples) {
        // Must come before the render, since the face for Han characters follows the language.
        lib->setLanguage(std::string(sample.language));
        for (std::string_view font : logicalFonts) {
            SCOPED_TRACE(std::string(font) + " / " + std::string(sample.language) + ": " +
                         std::string(sample.text));
            const eng::RenderedText r = shaper->render(sample.text, font, 12, 2);
            EXPECT_EQ(r.missingGlyphs, 0);
            // Fatal, unlike the checks around it, because the lines below dereference the surface.
            ASSERT_NE(r.surface, nullptr);
            EXPECT_GT(alphaOf(r.surface.get()).inked(), 0);
            EXPECT_GT(r.width(), 0);
            EXPECT_EQ(r.widthPx, r.surface->w);
            EXPECT_EQ(r.heightPx, r.surface->h);
        }
    }
    // A code point no bundled face has is counted.
    EXPECT_EQ(shaper->missingGlyphs("a\U0001F9A9b", eng::systemFont), 1);
}

TEST_F(TextShaperTest, HanTakesTheFaceOfTheLanguage) {
    // The last case covers a language without Han characters of its own: English falls back to the
    // Japanese face.
    const std::vector<std::pair<std::string, std::string>> cases = {{"ja", "Noto Sans CJK JP"},
                                                                    {"ko", "Noto Sans CJK KR"},
                                                                    {"zh-Hans", "Noto Sans CJK SC"},
                                                                    {"zh-Hant", "Noto Sans CJK TC"},
                                                                    {"en", "Noto Sans CJK JP"}};
    for (const auto& [language, family] : cases) {
        SCOPED_TRACE(language);
        lib->setLanguage(language);
        for (std::string_view font : logicalFonts) {
            const std::vector<eng::ChainFace> chain = lib->chainFor(font);
            // Chain order is Latin, Arabic, CJK, and the tests in this class index it by these
            // positions. The size is checked fatally before slot 2 is read.
            ASSERT_EQ(chain.size(), 3u);
            TTF_Font* f = lib->font(chain[2], 16);
            ASSERT_NE(f, nullptr);
            // Wrapped in a string so that the text is compared and not the address of a C string.
            EXPECT_EQ(std::string(TTF_FontFaceFamilyName(f)), family);
        }
    }
    // The same character is drawn differently in Japanese and in simplified Chinese ("直").
    lib->setLanguage("ja");
    // The rendered text is a temporary that lives until the end of this statement. That is long
    // enough, as alphaOf copies the pixels before the surface goes.
    const AlphaImage ja = alphaOf(shaper->render("直", eng::systemFont, 40, 2).surface.get());
    lib->setLanguage("zh-Hans");
    const AlphaImage sc = alphaOf(shaper->render("直", eng::systemFont, 40, 2).surface.get());
    // The pictures are compared pixel on pixel from (0, 0), so a mere difference in size must not
    // be what makes them differ.
    ASSERT_EQ(ja.w, sc.w);
    ASSERT_EQ(ja.h, sc.h);
    EXPECT_GT(difference(ja, sc, 0, 0), 1.0);
}

// The display names draw Latin and Cyrillic in the condensed faces their layouts were made for; the
// hints and alerts, and "Helvetica", in the plain one.
TEST_F(TextShaperTest, LatinFaceOfEachLogicalName) {
    const std::vector<std::tuple<std::string_view, std::string, std::string>> cases = {
        {eng::fontCoolvetica, "Liberation Sans Narrow", "Regular"},
        {eng::fontPrintBold, "Liberation Sans Narrow", "Bold"},
        {eng::systemFont, "DejaVu Sans", "Book"},
        {eng::fontHelvetica, "DejaVu Sans", "Book"}};
    for (const auto& [font, family, style] : cases) {
        SCOPED_TRACE(std::string(font));
        // Slot 0 is the Latin face, and the role check below guards that assumption before its
        // names are compared.
        const eng::ChainFace latin = lib->chainFor(font)[0];
        EXPECT_EQ(latin.role, eng::FaceRole::Latin);
        TTF_Font* f = lib->font(latin, 16);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(TTF_FontFaceFamilyName(f)), family);
        EXPECT_EQ(std::string(TTF_FontFaceStyleName(f)), style);
        EXPECT_EQ(shaper->missingGlyphs("Größe Ñandú Ålesund Œuvre Щука ёж", font), 0);
    }
}

TEST_F(TextShaperTest, CjkDrawsGlyphsNotMissingGlyphBoxes) {
    lib->setLanguage("ja");
    // The pixel size that render uses for size 24 at scale 2. The box has to be drawn at the same
    // size, or it would differ from any glyph by size alone.
    const int px = eng::TextShaper::pixelSizeFor(24, 2);
    // The missing-glyph box of the Latin face, as a text no face can draw renders.
    const AlphaImage box = drawRun(lib->chainFor(eng::systemFont)[0], "\xEE\x80\x80", false, "Hani", px);
    // A blank reference would differ from any inked glyph and prove nothing, so the box itself
    // must have ink.
    ASSERT_GT(box.inked(), 0);
    for (const char* text : {"漢", "設", "を", "퍼", "關"}) {
        SCOPED_TRACE(text);
        const eng::RenderedText r = shaper->render(text, eng::systemFont, 24, 2);
        ASSERT_EQ(r.lines.size(), 1u);
        // With exactly one run, the face checked next is the one that drew the whole text.
        ASSERT_EQ(r.lines[0].runs.size(), 1u);
        // faceSlot is an index into the chain of the same logical font, so it has to be looked up
        // in chainFor with the name that was rendered.
        EXPECT_EQ(lib->chainFor(eng::systemFont)[r.lines[0].runs[0].faceSlot].role, eng::FaceRole::Cjk);
        const AlphaImage img = alphaOf(r.surface.get());
        EXPECT_GT(img.inked(), 0);
        // Row at which a directly drawn run has to lie to share the line's baseline. The baseline
        // is lines[0].ascent below the top of the line but just the font's own ascent below the
        // top of the run: with 50 and 45, the run starts at row 5.
        const int oy = r.lines[0].ascent - TTF_FontAscent(lib->font(lib->chainFor(eng::systemFont)[0], px));
        // Even at its best column the box must stay more than 10 of 255 away on average.
        EXPECT_GT(bestColumn(img, box, oy).second, 10.0) << "looks like the missing-glyph box";
    }
}

TEST_F(TextShaperTest, ArabicIsJoinedAndRunsRightToLeft) {
    const std::string word = "سلام";
    const int px = eng::TextShaper::pixelSizeFor(24, 2);
    const eng::ChainFace arabic = lib->chainFor(eng::systemFont)[1];
    const eng::RenderedText r = shaper->render(word, eng::systemFont, 24, 2);
    // One run means the word went to the font engine in one piece. Split into several runs,
    // letters at the seams could not join.
    ASSERT_EQ(r.lines[0].runs.size(), 1u);
    EXPECT_TRUE(r.lines[0].runs[0].rightToLeft);
    const AlphaImage shown = alphaOf(r.surface.get());
    // Puts the Arabic reference on the line's baseline, as in the CJK test but with the ascent of
    // the Arabic face.
    const int oy = r.lines[0].ascent - TTF_FontAscent(lib->font(arabic, px));
    const AlphaImage rtl = drawRun(arabic, word, true, "Arab", px);
    // The line is the word shaped right to left in the Arabic face…
    EXPECT_LT(difference(shown, rtl, 0, oy), 1.0);
    // …and the letters are joined: drawing them one by one gives a different, wider picture.
    int isolatedWidth = 0;
    for (const char* letter : {"س", "ل", "ا", "م"})
        isolatedWidth += drawRun(arabic, letter, true, "Arab", px).w;
    EXPECT_LT(shown.w, isolatedWidth);
}

TEST_F(TextShaperTest, MixedArabicAndLatinLineIsInVisualOrder) {
    // Logical order: Arabic word, Latin word, Arabic word. On screen, right to left: the first Arabic word
    // at the right edge, the Latin word in the middle, the last Arabic word at the left.
    const std::string first = "مرحبا";
    const std::string latin = "Sablewing";
    const std::string last = "صديقي";
    // The single words are drawn at this size so that they can be found again inside the shaped
    // line.
    const int px = eng::TextShaper::pixelSizeFor(20, 2);
    const std::vector<eng::ChainFace> chain = lib->chainFor(eng::systemFont);
    // Joined in logical order, the order in which the text is read. The line starts with Arabic,
    // so it is expected to run right to left as a whole, while the Latin-first line further down
    // runs left to right.
    const eng::RenderedText r = shaper->render(first + " " + latin + " " + last, eng::systemFont, 20, 2);
    const AlphaImage shown = alphaOf(r.surface.get());
    // Each face has its own ascent, so the Arabic and the Latin words need separate row offsets to
    // meet on the common baseline.
    const int oyArabic = r.lines[0].ascent - TTF_FontAscent(lib->font(chain[1], px));
    const int oyLatin = r.lines[0].ascent - TTF_FontAscent(lib->font(chain[0], px));
    // Searches the whole line for the word drawn alone and yields both its column and how well it
    // fits there.
    const auto [xFirst, dFirst] = bestColumn(shown, drawRun(chain[1], first, true, "Arab", px), oyArabic);
    const auto [xLatin, dLatin] = bestColumn(shown, drawRun(chain[0], latin, false, "Latn", px), oyLatin);
    const auto [xLast, dLast] = bestColumn(shown, drawRun(chain[1], last, true, "Arab", px), oyArabic);
    // The three fits come before the order checks because bestColumn gives a column even for a
    // poor match, and such a column would say nothing about the order.
    EXPECT_LT(dFirst, 2.0);
    EXPECT_LT(dLatin, 2.0);
    EXPECT_LT(dLast, 2.0);
    EXPECT_LT(xLast, xLatin);
    EXPECT_LT(xLatin, xFirst);
    // A Latin line with an Arabic word keeps its Latin order.
    const eng::RenderedText l = shaper->render(latin + " " + first, eng::systemFont, 20, 2);
    const AlphaImage ls = alphaOf(l.surface.get());
    const int oyA = l.lines[0].ascent - TTF_FontAscent(lib->font(chain[1], px));
    const int oyL = l.lines[0].ascent - TTF_FontAscent(lib->font(chain[0], px));
    EXPECT_LT(bestColumn(ls, drawRun(chain[0], latin, false, "Latn", px), oyL).first,
              bestColumn(ls, drawRun(chain[1], first, true, "Arab", px), oyA).first);
}

// Layout relies on measure and render agreeing, so their sizes are compared exactly. The third
// render shows that repeating the call, after the fonts have been used, changes nothing.
TEST_F(TextShaperTest, MeasuredSizesAreStable) {
    for (const auto& sample : textsamples::samples) {
        lib->setLanguage(std::string(sample.language));
        SCOPED_TRACE(std::string(sample.text));
        const eng::RenderedText a = shaper->render(sample.text, eng::fontCoolvetica, 12, 2);
        const eng::RenderedText b = shaper->measure(sample.text, eng::fontCoolvetica, 12, 2);
        const eng::RenderedText c = shaper->render(sample.text, eng::fontCoolvetica, 12, 2);
        EXPECT_EQ(a.width(), b.width());
        EXPECT_EQ(a.height(), b.height());
        EXPECT_EQ(a.width(), c.width());
        // At twice the resolution the size in content units stays within rounding of the glyph grid.
        const eng::RenderedText hi = shaper->measure(sample.text, eng::fontCoolvetica, 12, 4);
        // Glyph widths are rounded to whole pixels, and the error adds up along the line, so the
        // tolerance grows with it: a width of 40 may differ by 2, a width of 200 by 200 * 0.03 =
        // 6. The height has no such build-up and gets a fixed 1.
        EXPECT_NEAR(hi.width(), a.width(), std::max(2.0, a.width() * 0.03));
        EXPECT_NEAR(hi.height(), a.height(), 1.0);
    }
    // An empty text is as tall as a line and has no width; the font objects are opened once.
    const eng::RenderedText empty = shaper->render("", eng::systemFont, 12, 2);
    EXPECT_EQ(empty.width(), 0);
    // A line is taller than its font size, since it has room for ascent and descent.
    EXPECT_GT(empty.height(), 12);
    EXPECT_EQ(empty.surface, nullptr);
    // Taken after the loop and the empty render, which may have opened some of these fonts
    // already. The text below mixes Latin, Han and Arabic, so it can add at most one font for each
    // of the three faces in the chain.
    const std::size_t open = lib->openFontCount();
    shaper->render("Größe 漢字 مرحبا", eng::systemFont, 12, 2);
    shaper->render("Größe 漢字 مرحبا", eng::systemFont, 12, 2);
    EXPECT_LE(lib->openFontCount(), open + 3);
    const std::size_t after = lib->openFontCount();
    shaper->render("Größe 漢字 مرحبا", eng::systemFont, 12, 2);
    // An exact match this time: with the fonts open, a further render of the same text and size
    // must open none.
    EXPECT_EQ(lib->openFontCount(), after);
}

TEST_F(TextShaperTest, BadInputGivesADefinedResult) {
    std::vector<std::string> logged;
    // Collects the log messages while it is in scope. It refers to `logged`, so it is declared
    // after it and destroyed first. Each message is copied into a string, as a view need not
    // outlive the call.
    eng::ScopedLogSink sink([&](eng::LogLevel, std::string_view m) { logged.emplace_back(m); });
    const eng::RenderedText unknown = shaper->render("Hello", "NoSuchFont", 12, 2);
    // An unknown font name falls back to the system font, so the widths agree. The system font
    // render adds no message, which leaves the count at one below.
    EXPECT_EQ(unknown.width(), shaper->render("Hello", eng::systemFont, 12, 2).width());
    EXPECT_EQ(logged.size(), 1u);
    shaper->render("Hello", "NoSuchFont", 12, 2);
    EXPECT_EQ(logged.size(), 1u) << "an unknown name is reported once";
    // Neither byte can occur in UTF-8, yet the text must still be drawn. The literal is split
    // because a hex escape takes in all hex digits that follow, and the letter b is one.
    EXPECT_GT(shaper
                  ->render("a\xFF\xFE"
                           "b",
                           eng::systemFont, 12, 2)
                  .width(),
              0);
    // Zero, negative, not a number and huge: each must end in the range 1 to 1024, so no such size
    // reaches the font engine as it is.
    for (double size : {0.0, -5.0, std::nan(""), 1e9}) {
        const eng::RenderedText r = shaper->render("Hi", eng::systemFont, size, 2);
        EXPECT_GE(r.pixelSize, 1);
        EXPECT_LE(r.pixelSize, 1024);
    }
    // Two lines: each centred, the block as wide as the widest.
    const eng::RenderedText two = shaper->render("Puzzle\nSettings", eng::fontPrintBold, 12, 2);
    // Fatal because the checks below read both lines by index.
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.widthPx, std::max(two.lines[0].width, two.lines[1].width));
    // Line heights simply add up, with no extra gap between the lines.
    EXPECT_EQ(two.heightPx, two.lines[0].height() + two.lines[1].height());
    // Fonts that are not there: the text is empty, nothing crashes.
    eng::FontLibrary missing("/nonexistent-font-folder");
    // A folder without fonts is reported through usable(), not by an exception, and the shaper
    // built on it below still has to answer calls.
    EXPECT_FALSE(missing.usable());
    eng::TextShaper none(missing);
    const eng::RenderedText n = none.render("Hello", eng::systemFont, 12, 2);
    EXPECT_EQ(n.surface, nullptr);
    EXPECT_EQ(n.width(), 0);
}

TEST_F(TextShaperTest, WrapKeepsLinesWithinTheWidth) {
    struct Case {
        std::string language;
        std::string text;
        double width;
        // A lower bound and not an exact count, so small changes in glyph widths do not break the
        // test. Exact breaks are checked in WrapBreaksWhereEachLanguageAllows.
        std::size_t minLines;
        bool cutsWords;  // a word wider than the line: lines may start where no break is allowed
    };
    const std::vector<Case> cases = {
        {"en", "Please support us and encourage continued updates by rating it on the app store", 200, 3,
         false},
        {"ja", "このアプリを評価して、継続的なアップデートを応援してください", 150, 3, false},
        {"ja", "3秒間押し続けてください。設定、パズル、背景：オン。ちょっと待ってね！", 90, 4, false},
        {"zh-Hans", "按住 3 秒。拼图设置，背景：开，关。请给我们评分，支持我们继续更新。", 100, 4, false},
        {"zh-Hant", "按住 3 秒。拼圖設定，背景：開，關。請給我們評分，支持我們繼續更新。", 100, 4, false},
        {"ko", "3초 동안 누르세요. 퍼즐 설정, 배경: 켜기, 끄기. 앱을 평가해 주세요!", 110, 3, false},
        {"ar", "يرجى دعمنا وتشجيع التحديثات المستمرة من خلال تقييم اللعبة في المتجر", 150, 3, false},
        {"ar", "هل تستمتع بـ Sablewing؟ اضغط مع الاستمرار لمدة 3 ثوانٍ", 120, 2, false},
        {"fr", "Arrière-plan : œuvre, garçon, Noël, île, où, à, ê", 90, 3, false},
        {"de", "Donaudampfschifffahrtsgesellschaftskapitänsmütze", 100, 2, true},
        {"en", "Full credits at: https://example.org/about?id=42&x=1", 90, 2, true},
        {"en", "One\nTwo", 400, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lib->setLanguage(c.language);
        // The width is in content units, not pixels. The later lineWidth calls repeat the same
        // font, size and scale, or the comparison with c.width would mean nothing.
        const std::vector<std::string> lines = shaper->wrap(c.text, eng::systemFont, 14, c.width, 2);
        EXPECT_GE(lines.size(), c.minLines);
        std::string joined;
        for (const std::string& l : lines) {
            EXPECT_LE(shaper->lineWidth(l, eng::systemFont, 14, 2), c.width);
            // Holds for these cases because none has an empty paragraph. Wrap does return empty
            // lines for other texts, as WrapOddTextsAndWidths shows.
            EXPECT_FALSE(l.empty());
            joined += l;
        }
        // Only spaces and line ends are dropped at the breaks.
        std::string expected = c.text;
        // Line feeds are removed here but not from `joined`, so a line feed left inside a returned
        // line shows up as a mismatch. Erasing single bytes is fine in UTF-8, as these two values
        // never occur inside a longer sequence.
        std::erase_if(expected, [](char ch) { return ch == ' ' || ch == '\n'; });
        std::erase_if(joined, [](char ch) { return ch == ' '; });
        EXPECT_EQ(joined, expected);

        // Each line starts where the rules allow a break, and holds as much as fits: the next line's first
        // unbreakable piece would have made it too wide.
        const std::u32string text = eng::decodeUtf8(c.text);
        // breaks[i] describes the place after code point i, so whether a line may start at `pos`
        // is read from breaks[pos - 1]. That is why the text is walked in code points and not in
        // bytes.
        const std::vector<eng::LineBreak> breaks = eng::lineBreaks(text, c.language);
        // `pos` is where the current line starts in the original text, and `previousStart` is
        // where the line before it started.
        std::size_t pos = 0;
        std::size_t previousStart = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(lines[k]);
            // The first line has no line before it to check. A line after a line feed is exempt
            // too: it starts there because the text says so, however much room was left above.
            bool newParagraph = k == 0;
            // Steps over what wrap dropped between two lines, noting whether a line feed was among
            // it.
            while (pos < text.size() && (text[pos] == U' ' || text[pos] == U'\n'))
                newParagraph |= text[pos++] == U'\n';
            const std::u32string line = eng::decodeUtf8(lines[k]);
            // Fatal because `pos` advances by the length of the line: after one mismatch the
            // positions of all later lines would be wrong.
            ASSERT_EQ(text.substr(pos, line.size()), line);
            if (k > 0 && !newParagraph) {
                // Cut words start lines inside an unbreakable piece, so this check is left out for
                // them. The check for fullness below still applies.
                if (!c.cutsWords) {
                    EXPECT_NE(breaks[pos - 1], eng::LineBreak::None) << "a line starts where no break is";
                }
                // Finds the last code point of the first unbreakable piece on this line. The piece
                // is then added to the line before, spaces between included: with previousStart 0,
                // pos 3 and end 4, `longer` is the first five code points. If `end` reaches the
                // end of the text, substr stops there by itself.
                std::size_t end = pos;
                while (end < text.size() && breaks[end] == eng::LineBreak::None) ++end;
                const std::string longer =
                    eng::encodeUtf8(text.substr(previousStart, end + 1 - previousStart));
                EXPECT_GT(shaper->lineWidth(longer, eng::systemFont, 14, 2), c.width)
                    << "the line before could take more";
            }
            // Order matters: the start is saved before `pos` moves past the line. The dropped
            // spaces are stepped over at the top of the next round.
            previousStart = pos;
            pos += line.size();
        }
    }
    // Closing punctuation stays at the end of the line it closes.
    lib->setLanguage("ja");
    // Several widths, so that the breaks fall at different places and a mark gets the chance to
    // land at the start of a line.
    for (double width : {60.0, 80.0, 100.0, 120.0}) {
        for (const std::string& l :
             shaper->wrap("押し続けてください。設定、パズル、背景。", eng::systemFont, 14, width, 2)) {
            // rfind with position 0 can match just at the very start, so it gives 0 if the line
            // begins with the mark and npos otherwise.
            EXPECT_NE(l.rfind("。", 0), 0u) << l;
            EXPECT_NE(l.rfind("、", 0), 0u) << l;
        }
    }
}

TEST_F(TextShaperTest, WrapBreaksWhereEachLanguageAllows) {
    // The width is that of `fits` and a little more, so the first line ends at the last break within it.
    struct Case {
        const char* name;
        std::string language;
        std::string text;
        // Only sets the width and need not be a line itself. "Hold for three secon" fits, but the
        // last break within it is after "three", so the first line is "Hold for three".
        std::string fits;
        // Later lines have the same width as the first: with room for the four characters 押し続け,
        // the nine of 押し続けてください split into 4, 4 and 1.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"latin at the last space that fits",
         "en",
         "Hold for three seconds",
         "Hold for three secon",
         {"Hold for three", "seconds"}},
        {"after a hyphen", "fr", "Arrière-plan", "Arrière-pl", {"Arrière-", "plan"}},
        {"japanese between characters",
         "ja",
         "押し続けてください",
         "押し続け",
         {"押し続け", "てくださ", "い"}},
        {"japanese: 。 pulls the character before it to the next line",
         "ja",
         "押し続けてください。設定",
         "押し続けてください",
         {"押し続けてくださ", "い。設定"}},
        {"japanese: a small kana never starts a line",
         "ja",
         "ねえ、ちょっと",
         "ねえ、ち",
         {"ねえ、", "ちょっと"}},
        {"chinese: ， stays on its line", "zh-Hans", "拼图设置，背景", "拼图设置", {"拼图设", "置，背景"}},
        {"chinese: at a space or between characters",
         "zh-Hans",
         "按住 3 秒。拼图",
         "按住 3 秒",
         {"按住 3", "秒。拼图"}},
        {"chinese closing quotes end a line", "zh-Hans", "“拼图”设置好了", "“拼图”", {"“拼图”", "设置好了"}},
        {"korean between syllables", "ko", "퍼즐설정을누르세요", "퍼즐설정을", {"퍼즐설정을", "누르세요"}},
        {"korean: the full stop stays", "ko", "누르세요. 퍼즐", "누르세요", {"누르세", "요. 퍼즐"}},
        {"arabic at spaces", "ar", "اضغط مع الاستمرار", "اضغط مع", {"اضغط مع", "الاستمرار"}},
        {"a word wider than the line is cut",
         "de",
         "Donaudampfschiff",
         "Donau",
         {"Donau", "dampf", "schiff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before measuring as well as wrapping, since both the face and the break rules depend
        // on the language.
        lib->setLanguage(c.language);
        // Measuring `fits` instead of writing numbers keeps the cases independent of the exact
        // glyph widths. The extra 0.25 is half a pixel at scale 2: it absorbs rounding in the
        // comparison but leaves no room for another character.
        const double width = shaper->lineWidth(c.fits, eng::systemFont, 14, 2) + 0.25;
        EXPECT_EQ(shaper->wrap(c.text, eng::systemFont, 14, width, 2), c.lines);
    }
}

TEST_F(TextShaperTest, WrapOddTextsAndWidths) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        // Zero, negative and not a number all mean that nothing fits. Wrap then still puts one
        // character on each line, so it moves forward and comes to an end.
        double width;
        Lines lines;
    };
    // Far wider than these short texts, so with this width a new line can come only from a line
    // end in the text.
    const double wide = 1000;
    // Points the names leave open: spaces inside a line are kept, two in a row included; each bad
    // byte gives its own replacement character, so the two bytes of the cut sequence give two; and
    // a character counts together with its marks, so the six code points of three accented letters
    // make three lines.
    const std::vector<Case> cases = {
        {"empty text: one empty line", "", wide, {""}},
        {"only spaces: one empty line", "   ", wide, {""}},
        {"spaces at the ends are dropped", "  Hello  world  ", wide, {"Hello  world"}},
        {"a final line feed leaves an empty line", "One\n", wide, {"One", ""}},
        {"empty lines between line feeds stay", "A\n\nB", wide, {"A", "", "B"}},
        {"CR LF is one break", "A\r\nB", wide, {"A", "B"}},
        {"a line separator breaks", "A\u2028B", wide, {"A", "B"}},
        {"bad bytes draw as replacement characters", "ab\xFF\xFE cd", wide, {"ab\uFFFD\uFFFD cd"}},
        {"a cut truncated sequence at the end", "ab \xE2\x82", wide, {"ab \uFFFD\uFFFD"}},
        {"no width: one character a line", "abc", 0, {"a", "b", "c"}},
        {"negative width likewise", "漢字", -10, {"漢", "字"}},
        {"not a number likewise", "a b", std::nan(""), {"a", "b"}},
        {"infinite width: one line",
         "Hold for three seconds",
         std::numeric_limits<double>::infinity(),
         {"Hold for three seconds"}},
        {"marks stay on their letter when a word is cut",
         "e\u0301e\u0301e\u0301",
         0,
         {"e\u0301", "e\u0301", "e\u0301"}},
        {"arabic vowel marks stay on their letter", "بَبَ", 0, {"بَ", "بَ"}},
    };
    // One language for all rows, the Han and Arabic ones too: these results come from the text and
    // the width.
    lib->setLanguage("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares whole lists, so a missing or additional empty line fails as well as a wrong
        // break.
        EXPECT_EQ(shaper->wrap(c.text, eng::systemFont, 14, c.width, 2), c.lines);
    }
}

}  // namespace
