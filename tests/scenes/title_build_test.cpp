// The title screen's build: its objects and their layout over banner, store flavour and language, the
// stacking order from the first frame on, which control a touch reaches, and the steps of leaving.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/text/font_library.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "tests/scenes/title_support.hpp"

namespace {

using scenes::test::TitleGame;
using shell::StoreFlavour;
using shell::test::GameOptions;

GameOptions options(std::string language, StoreFlavour flavour = StoreFlavour::googleapp) {
    GameOptions o;
    o.language = std::move(language);
    o.flavour = flavour;
    return o;
}

// A title entered with "adsactive3" as given.
struct Entered {
    Entered(GameOptions o, bool ads) : t(std::move(o)) {
        t.game.settings().set(shell::settings::kAdsActive, ads);
        EXPECT_TRUE(t.enterTitle());
    }
    TitleGame t;
};

void expectAt(TitleGame& t, const std::string& name, double x, double y) {
    auto obj = t.find(name);
    ASSERT_TRUE(obj) << name;
    EXPECT_DOUBLE_EQ(obj->x(), x) << name;
    EXPECT_DOUBLE_EQ(obj->y(), y) << name;
}

// Every object of the title with the banner in "en": image size, scale, place and opacity once the
// entry is over.
TEST(TitleBuild, EveryObjectWithItsSizeScalePlaceAndOpacity) {
    Entered e(options("en"), true);
    struct Row {
        const char* name;
        double w, h, xScale, yScale, x, y, alpha;
    };
    const Row rows[] = {
        {"background", 693, 360, 1, 1, -106.5, -20, 1},
        {"titleLogo", 494, 92, 0.98, 0.98, 240, 46, 1},
        {"parentsButton", 155, 77, 1.1, 1.1, 407, 278, 1},
        // the label stands at the middle of what shows of the button, 321.75 to 480
        {"parentsLabel", 112, 28, 0.9, 0.9, 400.875, 278, 1},
        {"thumbnail1", 182, 138, 1, 1, 100, 155, 1},
        {"thumbnail2", 182, 138, 1, 1, 300, 155, 1},
        {"thumbnail12", 182, 138, 1, 1, 2300, 155, 1},
        {"settingsButton", 57, 58, 0.7, 0.7, 35, 270, 1},
        {"bannerPlate", 270, 75, 1, 1.1, 200, 275, 1},
        {"promoPicture", 170, 144, 0.5, 0.5, 255, 275, 1},
        {"promoText", 365, 163, 0.75, 0.75, 197, 270, 1},
        {"bannerClose", 37, 37, 0.6, 0.6, 76, 242, 1},
        {"piecesPanel", 162, 132, 0.9, 0.9, 83, 141, 0},
        {"backHelpPanel", 162, 132, 0.9, 0.9, 240, 141, 0},
        {"outlinePanel", 162, 132, 0.9, 0.9, 397, 141, 0},
        {"gridOverlay9", 388, 320, 0.37, 0.37, 83, 141, 0},
        {"gridOverlay24", 388, 320, 0.37, 0.37, 83, 141, 0},
        {"backHelpPreview", 162, 132, 0.9, 0.9, 240, 141, 0},
        {"outlinePreview", 388, 320, 0.37, 0.37, 397, 141, 0},
        {"labelStrip", 480, 30, 1, 1, 240, 215, 0},
        {"settingsBackArrow", 63, 64, 0.8, 0.8, 34, 269, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto obj = e.t.find(r.name);
        ASSERT_TRUE(obj);
        EXPECT_DOUBLE_EQ(obj->width(), r.w);
        EXPECT_DOUBLE_EQ(obj->height(), r.h);
        EXPECT_DOUBLE_EQ(obj->xScale(), r.xScale);
        EXPECT_DOUBLE_EQ(obj->yScale(), r.yScale);
        EXPECT_DOUBLE_EQ(obj->x(), r.x);
        EXPECT_DOUBLE_EQ(obj->y(), r.y);
        EXPECT_DOUBLE_EQ(obj->alpha(), r.alpha);
        EXPECT_TRUE(obj->isVisible());
    }
    // The background overfills the screen from its top-left corner; the banner's text is tinted green.
    EXPECT_DOUBLE_EQ(e.t.find("background")->anchorX(), 0);
    EXPECT_DOUBLE_EQ(e.t.find("background")->anchorY(), 0);
    const eng::Color tint = e.t.find("promoText")->fillColor();
    EXPECT_DOUBLE_EQ(tint.r, 0);
    EXPECT_DOUBLE_EQ(tint.g, 0.25);
    EXPECT_DOUBLE_EQ(tint.b, 0);
    for (const char* hint : {"parentsHint", "promoHint", "closeHint"})
        EXPECT_EQ(e.t.find(hint)->alpha(), 0) << hint;
    EXPECT_EQ(e.t.textOf("promoHint"), "Hold for 3 seconds");
    EXPECT_EQ(e.t.textOf("closeHint"), "Hold to remove notices");
    expectAt(e.t, "promoHint", 253, 311);
    expectAt(e.t, "closeHint", 150, 311);
}

// The places that the banner, the store flavour and the language switch.
TEST(TitleBuild, LayoutOverBannerFlavourAndLanguage) {
    struct Case {
        const char* language;
        StoreFlavour flavour;
        bool adsStored;
        double parentsX, settingsX;
        bool bannerShown, parentsShown;
        double labelY;          // parentsLabel
        double labelSize;       // 0: the English picture
        double settingsLabelY;  // the group, below the settings button
        double lineSize;        // each line of the settings label
        double hintX;
        double saveSize;
    };
    const Case cases[] = {
        {"en", StoreFlavour::googleapp, true, 407, 35, true, true, 278, 0, 305, 12, 409, 12},
        {"en", StoreFlavour::googleapp, false, 185, 320, false, true, 278, 0, 305, 12, 187, 12},
        {"es", StoreFlavour::googleapp, true, 407, 35, true, true, 276, 30, 297, 10, 409, 12},
        {"ru", StoreFlavour::googleapp, true, 407, 35, true, true, 276, 20, 297, 11, 402, 11},
        {"fi", StoreFlavour::googleapp, false, 185, 320, false, true, 276, 20, 297, 12, 187, 12},
        {"da", StoreFlavour::googleapp, true, 407, 35, true, true, 276, 28, 297, 12, 409, 12},
        {"sv", StoreFlavour::googleapp, false, 185, 320, false, true, 276, 28, 297, 12, 187, 12},
        {"pt", StoreFlavour::googleapp, false, 185, 320, false, true, 276, 30, 297, 12, 180, 12},
        {"ja", StoreFlavour::googleapp, true, 407, 35, true, true, 276, 30, 297, 12, 409, 12},
        {"ar", StoreFlavour::googleapp, true, 407, 35, true, true, 276, 30, 297, 12, 409, 12},
        // The generic store: no banner whatever the box holds, no parents' button, the settings centred.
        {"en", StoreFlavour::otherapp, true, 185, 240, false, false, 278, 0, 305, 12, 187, 12},
        {"de", StoreFlavour::otherapp, false, 185, 240, false, false, 276, 30, 297, 12, 187, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.flavour == StoreFlavour::otherapp ? " otherapp" : "") +
                     (c.adsStored ? " ads" : " no ads"));
        Entered e(options(c.language, c.flavour), c.adsStored);
        TitleGame& t = e.t;
        ASSERT_NE(t.title(), nullptr);
        EXPECT_EQ(t.title()->adsActive(), c.bannerShown);
        expectAt(t, "parentsButton", c.parentsX, 278);
        EXPECT_EQ(t.find("parentsButton")->isVisible(), c.parentsShown);
        EXPECT_EQ(t.find("parentsLabel")->isVisible(), c.parentsShown);
        // the label stands 6.125 left of the button: the middle of what shows of it beside the banner
        expectAt(t, "parentsLabel", c.parentsX - 6.125, c.labelY);
        auto labelText = eng::handleCast<eng::Text>(t.find("parentsLabel"));
        if (c.labelSize == 0) {
            EXPECT_FALSE(labelText) << "the English label is the picture";
        } else {
            ASSERT_TRUE(labelText);
            EXPECT_EQ(labelText->fontSize(), c.labelSize);
            EXPECT_EQ(labelText->font(), eng::fontCoolvetica);
            EXPECT_EQ(labelText->text(), t.game.app().tr(shell::keyParents));
        }
        expectAt(t, "settingsButton", c.settingsX, 270);
        const double shifted = c.flavour == StoreFlavour::otherapp ? 240 : c.settingsX - 1;
        expectAt(t, "settingsLabel", shifted, c.settingsLabelY);
        expectAt(t, "settingsBackArrow", shifted, 269);
        expectAt(t, "saveLabel", shifted, 300);
        auto label = eng::handleCast<eng::Group>(t.find("settingsLabel"));
        ASSERT_TRUE(label);
        ASSERT_EQ(label->numChildren(), 2u);
        auto puzzleLine = eng::handleCast<eng::Text>(label->child(0));
        auto settingsLine = eng::handleCast<eng::Text>(label->child(1));
        EXPECT_EQ(puzzleLine->text(), t.game.app().tr(shell::keyPuzzle));
        EXPECT_EQ(settingsLine->text(), t.game.app().tr(shell::keySettings));
        EXPECT_DOUBLE_EQ(settingsLine->y() - puzzleLine->y(), 12);
        EXPECT_EQ(puzzleLine->fontSize(), c.lineSize);
        EXPECT_EQ(settingsLine->fontSize(), c.lineSize);
        expectAt(t, "parentsHint", c.hintX, 236);
        EXPECT_EQ(eng::handleCast<eng::Text>(t.find("saveLabel"))->fontSize(), c.saveSize);
        for (const char* banner : {"bannerPlate", "promoPicture", "promoText", "bannerClose"})
            EXPECT_EQ(t.find(banner)->alpha(), c.bannerShown ? 1 : 0) << banner;
        auto promoText = eng::handleCast<eng::Image>(t.find("promoText"));
        ASSERT_TRUE(promoText) << "the banner's text picture of every language exists";
    }
}

// The six texts of the settings panel's label strip (y 211): for a few languages, the x place and font
// size each language gives the pieces count, its label and the labels and states of the help picture
// and the outline (the count and its label by their left edge, the others by their centre); and in
// every language a line that reads from left to right (states left of their labels in Arabic).
TEST(TitleBuild, SettingsPanelTextsByLanguage) {
    struct Case {
        const char* language;
        double x[6], size[6];
    };
    const Case cases[] = {
        {"en", {38, 68, 224, 298, 376, 430}, {22, 22, 22, 22, 22, 22}},
        {"ru", {20, 43, 214, 276, 368, 450}, {22, 22, 22, 22, 22, 22}},
        {"ja", {38, 68, 224, 278, 376, 450}, {22, 22, 22, 22, 16, 22}},
        {"ar", {38, 73, 260, 210, 415, 366}, {22, 18, 18, 18, 18, 18}},
        {"fi", {38, 68, 190, 268, 358, 433}, {20, 20, 20, 20, 20, 20}},
    };
    const char* names[6] = {"piecesCount",   "piecesLabel",  "backHelpLabel",
                            "backHelpState", "outlineLabel", "outlineState"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TitleGame t(options(c.language));
        ASSERT_TRUE(t.enterTitle());
        for (int i = 0; i < 6; ++i) {
            auto text = eng::handleCast<eng::Text>(t.find(names[i]));
            ASSERT_TRUE(text) << names[i];
            EXPECT_DOUBLE_EQ(text->x(), c.x[i]) << names[i];
            EXPECT_DOUBLE_EQ(text->y(), 211) << names[i];
            EXPECT_EQ(text->fontSize(), c.size[i]) << names[i];
            EXPECT_EQ(text->anchorX(), i < 2 ? 0 : 0.5)
                << names[i] << ": the count and its label by the left edge";
            EXPECT_EQ(text->font(), eng::fontCoolvetica);
        }
        EXPECT_EQ(t.textOf("piecesCount"), "9");
        EXPECT_EQ(t.textOf("backHelpState"), t.game.app().tr(shell::keyOn));
    }
    for (std::string_view code : {"en", "es", "fr", "it", "ru", "ja", "ko", "zh-Hant", "zh-Hans", "de", "sv",
                                  "nb", "fi", "da", "pt", "ar", "nl"}) {
        const auto& row = scenes::title::panelTextRow(code);
        ASSERT_EQ(row.language, code);
        const bool rtl = code == "ar";
        EXPECT_LT(row.piecesCount.x, row.piecesLabel.x) << code;
        EXPECT_LT(row.piecesLabel.x, std::min(row.backHelpLabel.x, row.backHelpState.x)) << code;
        EXPECT_EQ(row.backHelpState.x < row.backHelpLabel.x, rtl) << code;
        EXPECT_LT(std::max(row.backHelpLabel.x, row.backHelpState.x),
                  std::min(row.outlineLabel.x, row.outlineState.x))
            << code;
        EXPECT_EQ(row.outlineState.x < row.outlineLabel.x, rtl) << code;
    }
}

std::vector<std::string> childNames(const eng::Handle<eng::Group>& group) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < group->numChildren(); ++i) names.push_back(group->child(i)->name());
    return names;
}

std::vector<std::string> expectedStack() {
    std::vector<std::string> s{"background", "titleLogo",    "labelStrip",    "bannerPlate",
                               "promoText",  "promoPicture", "parentsButton", "parentsLabel"};
    for (int i = 1; i <= 12; ++i) s.push_back("thumbnail" + std::to_string(i));
    for (const char* n :
         {"settingsButton", "piecesPanel",   "backHelpPanel",     "outlinePanel",  "gridOverlay9",
          "gridOverlay12",  "gridOverlay16", "gridOverlay20",     "gridOverlay24", "backHelpPreview",
          "outlinePreview", "parentsHint",   "settingsLabel",     "saveLabel",     "promoHint",
          "closeHint",      "backHelpState", "outlineState",      "piecesLabel",   "piecesCount",
          "backHelpLabel",  "outlineLabel",  "settingsBackArrow", "bannerClose"})
        s.push_back(n);
    return s;
}

// From the first frame on the order is fixed: the logo just above the background, under the thumbnails;
// the label strip under the banner; the hints under the panel's texts; the close button on top. Nothing
// that happens on the title changes it.
TEST(TitleBuild, StackingFromTheFirstFrameOn) {
    TitleGame t(options("en"));
    ASSERT_TRUE(t.enterTitle());
    auto group = eng::handleCast<eng::Group>(t.find("titleGroup"));
    ASSERT_TRUE(group);
    EXPECT_EQ(childNames(group), expectedStack());
    EXPECT_EQ(t.title()->restackOrder().size(), 42u);
    // Raised by a tap, opened and closed: the next frame puts everything back.
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runMs(700);
    group->insert(t.find("titleLogo"));
    t.game.runFrames(1);
    EXPECT_EQ(childNames(group), expectedStack());
}

// The build leaves the logo on top and the banner's hints just under it; the first frame drops the logo
// to just above the background, under the thumbnails, and puts the close button on top. The banner
// fades in from the build on.
TEST(TitleBuild, TheFirstFrameDropsTheLogoUnderTheThumbnails) {
    TitleGame t(options("en"));
    t.game.scenewright().changeScene(shell::kTitleScene, shell::kEffectCrossfade);
    auto group = eng::handleCast<eng::Group>(t.find("titleGroup"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->child(group->numChildren() - 1)->name(), "titleLogo");
    EXPECT_EQ(group->child(group->numChildren() - 2)->name(), "closeHint");
    t.game.runFrames(1);
    EXPECT_EQ(group->child(1)->name(), "titleLogo");
    EXPECT_EQ(group->child(group->numChildren() - 1)->name(), "bannerClose");
    // Meanwhile the banner fades in over 600 ms: half way after 300.
    t.game.runFrames(8);
    for (const char* name : {"bannerPlate", "promoPicture", "promoText", "bannerClose"})
        EXPECT_NEAR(t.find(name)->alpha(), 0.5, 1e-9) << name;
    EXPECT_EQ(t.find("promoHint")->alpha(), 0);
    ASSERT_TRUE(t.game.settle());
}

// Invisible controls take no touches: a tap where a closed panel lies reaches the thumbnail beneath, a
// tap on the settings button reaches it and not the back arrow above it, the generic store's hidden
// parents' button lets a press through to the background, and a removed banner takes nothing.
TEST(TitleBuild, HiddenControlsLetTouchesThrough) {
    {
        TitleGame t(options("en"));
        ASSERT_TRUE(t.enterTitle());
        t.game.clearRecords();
        t.game.tap(83, 141);  // on thumbnail 1, under the pieces panel
        t.game.runMs(100);
        EXPECT_TRUE(t.game.changing());
        EXPECT_EQ(t.game.soundsPlayed(), std::vector<std::string>{}) << "thumbnails play nothing";
        ASSERT_TRUE(t.game.settle());
        EXPECT_EQ(t.game.currentScene(), "puzzle1");
    }
    {
        TitleGame t(options("en"));
        ASSERT_TRUE(t.enterTitle());
        ASSERT_TRUE(t.game.tapObject("settingsButton"));
        EXPECT_TRUE(t.title()->settingsPanelOpen());
    }
    {
        TitleGame t(options("en", StoreFlavour::otherapp));
        ASSERT_TRUE(t.enterTitle());
        t.game.clearRecords();
        const double before = t.stripX();
        t.touch(eng::TouchPhase::Began, 185, 290);
        t.touch(eng::TouchPhase::Moved, 165, 290, 120);
        t.touch(eng::TouchPhase::Ended, 165, 290);
        EXPECT_TRUE(t.game.soundsPlayed().empty()) << "the hidden button was not pressed";
        EXPECT_DOUBLE_EQ(t.stripX(), before - 25) << "the background took the drag";
        EXPECT_EQ(t.game.currentScene(), "title");
    }
}

// Leaving: the button sound is released before the change, every listener of the title is gone, the
// strip's place is stored and the box saved, and the change comes 100 ms after the tap.
TEST(TitleBuild, LeavingReleasesTheSoundRemovesTheListenersAndSaves) {
    TitleGame t(options("en"));
    ASSERT_TRUE(t.enterTitle());
    t.game.settings().set(shell::settings::kNumberOfPieces, 16);  // stored, not yet saved
    auto* title = t.title();
    const std::size_t framesBefore = t.game.rt().frameListeners().size();
    t.game.tap(300, 155);  // thumbnail 2
    EXPECT_EQ(t.game.rt().frameListeners().size(), framesBefore - 2) << "the gate's counter and the re-stack";
    std::vector<std::string> stillListening;
    for (const char* name : {"background", "parentsButton", "settingsButton", "settingsBackArrow",
                             "piecesPanel", "backHelpPanel", "outlinePanel", "promoPicture", "bannerClose",
                             "thumbnail1", "thumbnail2", "thumbnail12"})
        if (t.find(name)->hasTouchListeners()) stillListening.push_back(name);
    EXPECT_TRUE(stillListening.empty()) << stillListening.front();
    const auto pending = title->scope().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].kind, "timer") << "only the wait before the change";
    EXPECT_EQ(t.savedSettings()["puzzleplace"], 100);
    EXPECT_EQ(t.savedSettings()["numberofpieces"], 16) << "the whole box is saved";
    EXPECT_EQ(t.find("thumbnail2")->alpha(), 0.5) << "the tapped thumbnail stays dimmed";

    t.game.runFrames(2);
    EXPECT_FALSE(t.game.changing());
    t.game.runFrames(1);
    EXPECT_TRUE(t.game.changing()) << "100 ms after the tap";
    EXPECT_TRUE(t.game.soundsPlayed().empty());
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.currentScene(), "puzzle2");
}

}  // namespace
