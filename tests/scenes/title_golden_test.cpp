// Golden pictures of the title: in English with the banner, with the settings panel open, and in
// Japanese and Arabic.
#include <gtest/gtest.h>

#include "tests/scenes/title_support.hpp"
#include "tests/support/golden.hpp"

namespace {

using scenes::test::TitleGame;

// Sets the language alone; the other options keep their defaults, under which the banner shows.
shell::test::GameOptions in(const char* language) {
    shell::test::GameOptions o;
    o.language = language;
    return o;
}

TEST(TitleGolden, EnglishWithTheBanner) {
    TitleGame t(in("en"));
    ASSERT_TRUE(t.enterTitle());
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "title-en"));
}

TEST(TitleGolden, SettingsPanelOpen) {
    TitleGame t(in("en"));
    ASSERT_TRUE(t.enterTitle());
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    // The panel's parts start at opacity 0, so the picture waits for them to finish appearing.
    t.game.runMs(600);
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "title-settings-en"));
}

TEST(TitleGolden, JapaneseWithoutTheBanner) {
    TitleGame t(in("ja"));
    // Must precede the entry, which picks the layout: without the banner the parents' button
    // stands at x 185, not 407.
    t.game.settings().set(shell::settings::kAdsActive, false);
    ASSERT_TRUE(t.enterTitle());
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "title-ja"));
}

// Arabic puts each state left of its label, the help picture's at 210 against 260, an order the
// English picture cannot check.
TEST(TitleGolden, ArabicSettingsPanel) {
    TitleGame t(in("ar"));
    ASSERT_TRUE(t.enterTitle());
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runMs(600);
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "title-settings-ar"));
}

}  // namespace
