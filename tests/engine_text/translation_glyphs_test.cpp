// The game's own translation table: every text in every language draws in every logical font without a
// missing glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/text/font_library.hpp"
#include "engine/text/text_shaper.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/i18n/translations.hpp"

namespace {

// Walks languages, then keys, then four fonts, measuring each text through one shaper and one font
// library shared by the whole run, without drawing anything.
TEST(TranslationGlyphs, EveryTranslationInEveryLogicalFont) {
    const std::string fontDir = std::string(SABLEWING_ASSET_DIR) + "/fonts";
    // Comes before the library is built, so an absent CJK file skips the test instead of reaching
    // the assertion below.
    if (!std::filesystem::exists(fontDir + "/" + std::string(eng::fontFileCjk)))
        GTEST_SKIP() << "fonts not copied";
    eng::FontLibrary lib(fontDir);
    ASSERT_TRUE(lib.usable());
    eng::TextShaper shaper(lib);
    const shell::TranslationTable& table = shell::translations();
    ASSERT_GT(table.size(), 0u);
    int checked = 0;
    for (std::string_view code : shell::translationCodes) {
        // Set before this language's texts are measured, on the library the shaper was built from.
        lib.setLanguage(std::string(code));
        for (const std::string& key : table.keys()) {
            const std::string text = table.text(key, code);
            for (std::string_view font :
                 {eng::fontCoolvetica, eng::fontPrintBold, eng::systemFont, eng::fontHelvetica}) {
                SCOPED_TRACE(std::string(code) + " / " + std::string(font) + ": " + text);
                const eng::RenderedText r = shaper.measure(text, font, 12, 2);
                EXPECT_EQ(r.missingGlyphs, 0);
                // Checks both ways: an empty text must have no width, and any other text must have
                // some.
                EXPECT_EQ(r.width() > 0, !text.empty());
                ++checked;
            }
        }
    }
    // A floor of 1656 measurements, or 414 language and key pairs in four fonts, so a shrunken
    // table cannot pass by checking little.
    EXPECT_GE(checked, 18 * 23 * 4);
}

}  // namespace
