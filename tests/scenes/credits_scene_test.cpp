// The parents' screen: its layout in every store flavour and language, what each control opens, the
// two ways back to the title, and the way a parent gets there from the title.
#include "scenes/credits_scene.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/game_scene.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/scene_names.hpp"
#include "tests/support/game_fixture.hpp"
#include "tests/support/golden.hpp"

namespace {

using eng::TouchPhase;
using scenes::CreditsScene;
using shell::StoreFlavour;
using shell::test::Game;
using shell::test::GameOptions;

// The splash is skipped unless asked for, so a visit starts without waiting for it; the test that
// starts from the launch is the one that passes true. The language is taken by value and moved
// into the options.
GameOptions options(StoreFlavour flavour, std::string language = "en", bool splash = false) {
    GameOptions o;
    o.splash = splash;
    o.flavour = flavour;
    o.language = std::move(language);
    return o;
}

// A parent's finger on the title's parents' button, held through the 101st frame: the gate opens.
// True once the parents' screen is shown.
bool holdParentsButton(Game& game) {
    // The lookup goes by object name and gives an empty handle when the title is not showing, so
    // the helper reports false instead of touching at a meaningless place. Callers assert the
    // result.
    const auto button = game.find("parentsButton");
    if (!button) return false;
    const auto at = Game::centreOf(button);
    game.touch(TouchPhase::Began, at.x, at.y);
    // One frame more than the 100 that are too few. At 30 frames a second this is about 3.4
    // seconds, and the finger must stay down throughout, so the release is sent after the gate has
    // opened.
    game.runFrames(101);
    game.touch(TouchPhase::Ended, at.x, at.y);
    // The order matters: settle() first runs the scene change to its end, and then the current
    // scene is read. A change that never settles gives false as well.
    return game.settle() && game.currentScene() == shell::kCreditsScene;
}

// The cast is unchecked, so it holds only while the scene registered under this name is a
// CreditsScene. Fetch the pointer again after the screen has been left and re-entered.
CreditsScene* creditsOf(Game& game) {
    return static_cast<CreditsScene*>(game.app().registry().instance(shell::kCreditsScene));
}

// A game showing the parents' screen, the crossfade over.
struct Visit {
    // Googletest's ASSERT macros cannot be used in a constructor, so the outcome is stored in
    // entered and each test asserts it before going on. The game is the first member and is built
    // before the body runs; the other two get their defaults and are then overwritten here.
    explicit Visit(StoreFlavour flavour, std::string language = "en")
        : game(options(flavour, std::move(language))) {
        entered = game.enter(shell::kCreditsScene);
        scene = creditsOf(game);
    }
    // Dereferences scene without a check, so call it after entered has been asserted and while the
    // screen is still loaded.
    const CreditsScene::Objects& o() const { return scene->objects(); }

    // One touch event, then a frame.
    void touch(TouchPhase phase, double x, double y) {
        // The frame lets the effect of the event settle before the test reads alpha, sounds or
        // links, so each step of a press can be checked by itself.
        game.touch(phase, x, y);
        game.runFrames(1);
    }
    // Taps the object's centre whether or not it is visible or listening, which lets tests tap
    // inert controls and expect nothing.
    void tapAt(const eng::Handle<eng::DisplayObject>& obj) {
        const auto c = Game::centreOf(obj);
        game.tap(c.x, c.y);
    }
    // Counts since the last clearRecords(), so a test that wants the presses of one step must
    // clear the records before it. Each comparison adds 1 or 0.
    int buttonSounds() const {
        int n = 0;
        for (const std::string& f : game.soundsPlayed()) n += f == "button.wav";
        return n;
    }
    // Looks for a release of the file in the full sound record, which is separate from the list of
    // sounds played: a sound that was played but not released gives false.
    bool released(const std::string& file) const {
        for (const auto& r : game.sounds())
            if (r.op == eng::SoundOp::Release && r.file == file) return true;
        return false;
    }
    // Lists what was opened since the last clearRecords(), in order. A store pop-up gets the
    // prefix "product:", so a product number cannot pass for a page address, and a comparison with
    // the whole list also catches an extra or repeated opening.
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& r : game.links()) {
            const char* prefix = r.op == eng::LinkOp::StoreProduct ? "product:" : "";
            out.push_back(prefix + r.text);
        }
        return out;
    }

    Game game;
    bool entered = false;
    // Points at the instance found on entry and is not updated afterwards. A test that returns to
    // the screen must ask creditsOf() for the new one.
    CreditsScene* scene = nullptr;
};

// True when a finger could really work the object: it exists, has a listener, and neither it nor a
// parent hides it or makes it fully transparent. A Nook icon before the reveal has a listener but
// alpha 0, so it gives false.
bool takesTouches(const eng::Handle<eng::DisplayObject>& obj) {
    return obj && obj->hasTouchListeners() && obj->effectivelyVisible() && obj->effectiveAlpha() > 0;
}

// An object that is not a text gives 0 instead of a crash, so a control of the wrong kind shows up
// as a failed size comparison.
double fontSize(const eng::Handle<eng::DisplayObject>& obj) {
    const auto* text = dynamic_cast<const eng::Text*>(obj.get());
    return text ? text->fontSize() : 0.0;
}

// A picture or an empty handle gives the empty string, which no translated text is expected to
// equal.
std::string textOf(const eng::Handle<eng::DisplayObject>& obj) {
    const auto* text = dynamic_cast<const eng::Text*>(obj.get());
    return text ? text->text() : std::string();
}

// --- Layout ---

struct LayoutCase {
    // One row is one launch of the game: a flavour and language, then the values expected to
    // differ between rows. Places that are the same in every row are written out in the test body
    // instead.
    StoreFlavour flavour;
    std::string language;
    double moreApps, rate, website, moreArt;  // text sizes (rate 0: the English picture)
    double rateY, backY;
    // The first flag covers both the website text's alpha and its touches. The second covers
    // touches alone, because the rate control stays visible in the generic store while answering
    // nothing.
    bool websiteShown, rateTouchable;
};

// Starts a fresh game for each row and checks stacking, places, texts and touchability. The
// googleapp rows vary the language at fixed places; the Nook rows move the rate control up to y 25
// and the arrow down to 154; the generic rows move the arrow alone and turn off the website and
// rate controls.
TEST(CreditsLayout, EveryFlavourAndLanguagePlacesSizesAndArmsItsObjects) {
    const std::vector<LayoutCase> cases = {
        {StoreFlavour::googleapp, "en", 22, 0, 22, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "ar", 22, 32, 22, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "da", 22, 32, 22, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "ru", 16, 18, 13, 18, 85, 40, true, true},
        {StoreFlavour::googleapp, "ja", 18, 24, 15, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "fr", 19, 26, 22, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "de", 22, 26, 19, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "fi", 20, 32, 18, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "ko", 22, 26, 18, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "pt", 20, 26, 22, 22, 85, 40, true, true},
        {StoreFlavour::googleapp, "it", 22, 24, 22, 22, 85, 40, true, true},
        {StoreFlavour::appleapp, "zh-Hans", 19, 32, 22, 22, 85, 40, true, true},
        {StoreFlavour::amazonapp, "zh-Hant", 19, 32, 22, 22, 85, 40, true, true},
        {StoreFlavour::samsungapp, "es", 19, 26, 22, 22, 85, 40, true, true},
        {StoreFlavour::windowsapp, "nl", 22, 26, 22, 22, 85, 40, true, true},
        {StoreFlavour::nookapp, "en", 22, 0, 22, 22, 25, 154, true, true},
        {StoreFlavour::nookapp, "sv", 22, 26, 22, 22, 25, 154, true, true},
        {StoreFlavour::otherapp, "en", 22, 0, 22, 22, 85, 154, false, false},
        {StoreFlavour::otherapp, "nb", 22, 26, 22, 22, 85, 154, false, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(shell::storeFlavourName(c.flavour)) + " " + c.language);
        Visit v(c.flavour, c.language);
        ASSERT_TRUE(v.entered);
        // Stops the row if the game fell back to another language, since every size and text below
        // would then be compared with the wrong one.
        ASSERT_EQ(v.game.app().language(), c.language);
        const auto& o = v.o();
        const auto& tr = v.scene->translations;

        // Seventeen objects, in this stacking order.
        const std::vector<eng::Handle<eng::DisplayObject>> order = {o.background,
                                                                    v.scene->morebanner,
                                                                    v.scene->whitebanner,
                                                                    o.illustratedByText,
                                                                    o.fullCreditsText,
                                                                    o.textObject3,
                                                                    o.webbutton,
                                                                    o.ratebutton,
                                                                    o.producedByText,
                                                                    o.moretolvern,
                                                                    o.tolvern[0],
                                                                    o.tolvern[1],
                                                                    o.tolvern[2],
                                                                    o.tolvern[3],
                                                                    o.tolvern[4],
                                                                    o.tolvern[5],
                                                                    o.back};
        // Must be an assertion that stops the test: the loop after it indexes the group's children
        // by the length of the expected list.
        ASSERT_EQ(o.sceneGroup->numChildren(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(o.sceneGroup->child(i) == order[i]) << i;

        // The fixed places.
        EXPECT_EQ(o.background->x(), -106.5);
        EXPECT_EQ(o.background->y(), -20);
        // With the anchor at 0, x is the left edge, so the middle lies at -106.5 + 693 / 2 = 240,
        // the same x as the credit lines.
        EXPECT_EQ(o.background->anchorX(), 0);
        EXPECT_EQ(o.background->width(), 693);
        EXPECT_EQ(v.scene->morebanner->x(), 244);
        EXPECT_EQ(v.scene->morebanner->y(), 156);
        EXPECT_EQ(v.scene->morebanner->width(), 345);
        EXPECT_EQ(v.scene->whitebanner->y(), 222);
        EXPECT_EQ(v.scene->whitebanner->width(), 480);
        EXPECT_EQ(v.scene->whitebanner->height(), 30);
        EXPECT_EQ(v.scene->whitebanner->alpha(), 0.9);
        EXPECT_EQ(o.moretolvern->x(), 245);
        EXPECT_EQ(o.moretolvern->y(), 155);
        EXPECT_EQ(o.webbutton->x(), 243);
        EXPECT_EQ(o.webbutton->y(), 220);
        EXPECT_EQ(o.textObject3->x(), 245);
        EXPECT_EQ(o.textObject3->y(), 174);
        EXPECT_EQ(o.ratebutton->x(), 253);
        EXPECT_EQ(o.ratebutton->y(), c.rateY);
        EXPECT_EQ(o.back->x(), 38);
        EXPECT_EQ(o.back->y(), c.backY);
        EXPECT_EQ(o.back->width(), 63);
        // Five icons stand in a row 100 units apart, and the sixth sits apart at the lower right.
        // A width of 105 drawn at 0.8 covers 84 units, which leaves 16 between neighbours in the
        // row.
        const double iconX[] = {38, 138, 238, 338, 438, 458}, iconY[] = {83, 83, 83, 83, 83, 160};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(o.tolvern[k]->x(), iconX[k]);
            EXPECT_EQ(o.tolvern[k]->y(), iconY[k]);
            EXPECT_EQ(o.tolvern[k]->xScale(), 0.8);
            EXPECT_EQ(o.tolvern[k]->width(), 105);
            EXPECT_EQ(o.tolvern[k]->alpha(), 0) << "icons start hidden";
            EXPECT_FALSE(takesTouches(o.tolvern[k]));
            // The listener is checked apart from touchability because the icons are hidden in
            // every flavour at first. On the Nook the listener is already there and waits for the
            // reveal; elsewhere there is none, so revealing an icon would not make it work.
            EXPECT_EQ(o.tolvern[k]->hasTouchListeners(), c.flavour == StoreFlavour::nookapp);
        }
        for (const auto& line : {o.illustratedByText, o.producedByText, o.fullCreditsText})
            EXPECT_EQ(line->x(), 240);
        // The credit lines are held to their order from top to bottom, not to exact heights.
        EXPECT_LT(o.illustratedByText->y(), o.producedByText->y());
        EXPECT_LT(o.producedByText->y(), o.fullCreditsText->y());
        // 237 is the strip's lower edge: its centre at y 222 plus half its height of 30.
        EXPECT_GT(o.producedByText->y(), 237) << "below the white strip";

        // Texts and sizes of the language.
        EXPECT_EQ(fontSize(o.moretolvern), c.moreApps);
        EXPECT_EQ(fontSize(o.webbutton), c.website);
        EXPECT_EQ(fontSize(o.textObject3), c.moreArt);
        for (const auto& line : {o.illustratedByText, o.producedByText, o.fullCreditsText})
            EXPECT_EQ(fontSize(line), 16);
        // A rate size of 0 marks the English rows, where the control is a picture and has no font
        // size. Width and height are the unscaled ones, so at 0.95 it is drawn 337.25 wide.
        if (c.rate == 0) {
            EXPECT_EQ(dynamic_cast<const eng::Text*>(o.ratebutton.get()), nullptr) << "the English picture";
            EXPECT_EQ(o.ratebutton->width(), 355);
            EXPECT_EQ(o.ratebutton->height(), 58);
            EXPECT_EQ(o.ratebutton->xScale(), 0.95);
        } else {
            EXPECT_EQ(fontSize(o.ratebutton), c.rate);
            // The "?" stands in for a missing translation, so that a missing entry and an empty
            // text cannot match each other and pass.
            EXPECT_EQ(textOf(o.ratebutton), tr.find(shell::keyPleaseRate, c.language).value_or("?"));
        }
        // The address is part of the translation key. Changing it in the scene means changing this
        // string and the key in the translations too, or the lookup below finds nothing.
        const std::string creditsKey = std::string("Full credits at: ") + "www.hollentor.com/about";
        EXPECT_EQ(v.scene->fullCreditsKey(), creditsKey);
        const std::pair<eng::Handle<eng::DisplayObject>, std::string> texts[] = {
            {o.moretolvern, std::string(shell::keyMoreApps)},
            {o.textObject3, std::string(shell::keyMoreArt)},
            {o.webbutton, std::string(shell::keyVisitWebsite)},
            {o.producedByText, std::string(shell::keyProducedBy)},
            {o.illustratedByText, std::string(shell::keyIllustratedBy)},
            {o.fullCreditsText, creditsKey}};
        for (const auto& [obj, key] : texts) {
            const auto translated = tr.find(key, c.language);
            // Guards the dereference that follows, and names the key that has no entry in this
            // language.
            ASSERT_TRUE(translated.has_value()) << key;
            EXPECT_EQ(textOf(obj), *translated) << key;
            // The string can be right while the font lacks its letters, so this check catches what
            // the text comparison cannot, for example in the Japanese or Arabic rows.
            EXPECT_EQ(dynamic_cast<const eng::Text*>(obj.get())->missingGlyphs(), 0) << key;
        }

        // What shows and what takes touches.
        EXPECT_EQ(o.illustratedByText->alpha(), 0);
        // This text and the illustrator's line are placed, sized and translated like the others
        // but stay fully transparent, so their checks above say nothing about what a parent sees.
        EXPECT_EQ(o.textObject3->alpha(), 0);
        EXPECT_FALSE(takesTouches(o.textObject3));
        EXPECT_EQ(o.webbutton->alpha(), c.websiteShown ? 1 : 0);
        EXPECT_EQ(takesTouches(o.webbutton), c.websiteShown);
        EXPECT_EQ(takesTouches(o.ratebutton), c.rateTouchable);
        EXPECT_TRUE(takesTouches(o.moretolvern));
        EXPECT_TRUE(takesTouches(o.back));
        // Tests for the listener itself instead of takesTouches(), which would be false for the
        // transparent illustrator's line even if it had one.
        for (const auto& plain : std::vector<eng::Handle<eng::DisplayObject>>{
                 o.background, v.scene->morebanner, v.scene->whitebanner, o.illustratedByText,
                 o.fullCreditsText, o.producedByText})
            EXPECT_FALSE(plain->hasTouchListeners()) << plain->name();
    }
}

// --- Links ---

struct LinkCase {
    StoreFlavour flavour;
    std::optional<std::string> rate;  // absent: the control presses and opens nothing
    // Absent: the control opens no page and reveals the icons instead. The loop below uses this to
    // choose between its two endings.
    std::optional<std::string> moreApps;
};

// Taps the rate, website and more-apps controls in turn, once per flavour. Where a more-apps page
// is expected the case ends there; the Nook case goes on to the icons' fade and their products.
TEST(CreditsLinks, EachControlOpensItsPageInEveryFlavour) {
    const std::vector<LinkCase> cases = {
        {StoreFlavour::googleapp, "market://details?id=com.hollentor.sablewing",
         "market://search?q=pub:Hollentor+Studio"},
        {StoreFlavour::samsungapp, "samsungapps://ProductDetail/com.hollentor.sablewing.samsung",
         "samsungapps://SellerDetail/hollentorstudio"},
        {StoreFlavour::windowsapp, "zune:reviewapp?appid=app5c3e9a71-2b8d-4f06-a1e4-7d92c0b6f358",
         "zune:search?keyword=hollentor studio&contenttype=app"},
        {StoreFlavour::amazonapp, "https://www.amazon.com/gp/mas/dl/android?p=com.hollentor.sablewing.amazon",
         "https://www.amazon.com/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin=Hollentor%20Studio"
         "&node=2350149011"},
        {StoreFlavour::appleapp, "https://apple.co/sablewing", "https://apple.co/hollentor"},
        {StoreFlavour::nookapp, std::nullopt, std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(shell::storeFlavourName(c.flavour));
        Visit v(c.flavour);
        ASSERT_TRUE(v.entered);
        const auto& o = v.o();

        v.tapAt(o.ratebutton);
        EXPECT_EQ(v.buttonSounds(), 1) << "the rate control sounds in every flavour that has it";
        EXPECT_EQ(o.ratebutton->alpha(), 1);
        EXPECT_EQ(v.opened(), c.rate ? std::vector<std::string>{*c.rate} : std::vector<std::string>{});
        // Cleared between the taps so that each list of opened pages holds the result of one
        // control.
        v.game.clearRecords();

        v.tapAt(o.webbutton);
        EXPECT_EQ(v.opened(), std::vector<std::string>{"https://www.hollentor.com"});
        EXPECT_EQ(o.webbutton->alpha(), 1);
        v.game.clearRecords();

        v.tapAt(o.moretolvern);
        EXPECT_EQ(o.moretolvern->alpha(), 1);
        if (c.moreApps) {
            EXPECT_EQ(v.opened(), std::vector<std::string>{*c.moreApps});
            // Longer than the 600 ms the fade takes, so icons revealed by mistake would be visible
            // by now.
            v.game.runMs(1000);
            for (const auto& icon : o.tolvern) EXPECT_EQ(icon->alpha(), 0) << "the icons never appear";
            continue;
        }
        // Nook: the icons fade in over 600 ms, linearly, and each opens its product's pop-up.
        EXPECT_TRUE(v.opened().empty());
        // The tap has started the fade, but the alpha is still 0 until the next frame moves it.
        EXPECT_FALSE(takesTouches(o.tolvern[0]));
        v.game.runFrames(1);
        EXPECT_TRUE(takesTouches(o.tolvern[0])) << "touchable as soon as the fade begins";
        // With the frame before, this makes 9 of the fade's 18 frames: 300 of 600 ms at 30 frames
        // a second, hence alpha 0.5.
        v.game.runFrames(8);
        for (const auto& icon : o.tolvern)
            EXPECT_NEAR(icon->alpha(), 0.5, 1e-9) << "linear, halfway at 300 ms";
        v.game.runMs(300);
        for (const auto& icon : o.tolvern) EXPECT_EQ(icon->alpha(), 1);
        v.tapAt(o.moretolvern);
        v.game.runMs(600);
        for (const auto& icon : o.tolvern) EXPECT_EQ(icon->alpha(), 1) << "a second reveal changes nothing";
        // Drops whatever the more-apps taps recorded, so the six sounds and six products counted
        // below belong to the icons.
        v.game.clearRecords();
        // Icon k must open product k: the lists are compared in order, so two swapped products
        // fail the test.
        const auto& products = v.game.app().storeSettings().nookIconProducts;
        std::vector<std::string> expected;
        for (int k = 0; k < 6; ++k) {
            v.tapAt(o.tolvern[k]);
            EXPECT_EQ(o.tolvern[k]->alpha(), 1);
            expected.push_back("product:" + std::string(products[k]));
        }
        EXPECT_EQ(v.opened(), expected);
        EXPECT_EQ(v.buttonSounds(), 6);
    }
}

// In this store the rate picture is visible but inert, the website text is hidden, and the
// more-apps text reveals icons that have no listener. One button sound in the whole test shows
// that nothing else answered.
TEST(CreditsLinks, TheGenericStoreRevealsInertIconsAndHasNoRateOrWebsiteControl) {
    Visit v(StoreFlavour::otherapp);
    ASSERT_TRUE(v.entered);
    const auto& o = v.o();
    v.tapAt(o.ratebutton);
    v.game.tap(243, 220);  // where the hidden website text lies
    EXPECT_EQ(v.buttonSounds(), 0);
    EXPECT_EQ(o.ratebutton->alpha(), 1);
    v.tapAt(o.moretolvern);
    v.game.runMs(600);
    for (const auto& icon : o.tolvern) {
        EXPECT_EQ(icon->alpha(), 1);
        v.tapAt(icon);
        EXPECT_EQ(icon->alpha(), 1);
    }
    EXPECT_EQ(v.buttonSounds(), 1) << "only the more-apps text answered";
    EXPECT_TRUE(v.opened().empty());
}

// A press follows the finger out of the control's box and back in; only a release inside acts.
TEST(CreditsLinks, APressFollowsTheFingerAndActsOnlyOnAReleaseInsideTheBox) {
    struct Control {
        const char* name;
        // Each point lies straight below its control. For the rate picture the box reaches from 56
        // to 114, 85 plus or minus half of 58, so 140 is well outside.
        double outX, outY;  // a point outside the control's box
        std::string opens;
    };
    const std::vector<Control> controls = {
        {"ratebutton", 253, 140, "market://details?id=com.hollentor.sablewing"},
        {"moretolvern", 245, 190, "market://search?q=pub:Hollentor+Studio"},
        {"webbutton", 243, 250, "https://www.hollentor.com"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        Visit v(StoreFlavour::googleapp);
        ASSERT_TRUE(v.entered);
        // Found by its object name, so renaming an object in the scene breaks this test even when
        // the control still works.
        const auto obj = v.game.find(c.name);
        const auto at = Game::centreOf(obj);

        v.touch(TouchPhase::Began, at.x, at.y);
        EXPECT_EQ(obj->alpha(), 0.5);
        // The sound comes with the touch going down, before it is known whether the press will
        // act. Sliding out afterwards does not take it back.
        EXPECT_EQ(v.buttonSounds(), 1);
        v.touch(TouchPhase::Moved, c.outX, c.outY);
        EXPECT_EQ(obj->alpha(), 1);
        v.touch(TouchPhase::Ended, c.outX, c.outY);
        EXPECT_EQ(obj->alpha(), 1);
        EXPECT_TRUE(v.opened().empty()) << "slid out and released: nothing";

        v.touch(TouchPhase::Began, at.x, at.y);
        v.touch(TouchPhase::Moved, c.outX, c.outY);
        // One unit off the starting point, so the press has to come back into the box and not to
        // the exact spot where it began.
        v.touch(TouchPhase::Moved, at.x + 1, at.y);
        EXPECT_EQ(obj->alpha(), 0.5);
        v.touch(TouchPhase::Ended, at.x + 1, at.y);
        EXPECT_EQ(obj->alpha(), 1);
        EXPECT_EQ(v.opened(), std::vector<std::string>{c.opens}) << "out, back in and released: it opens";

        // A touch that begins elsewhere and ends on the control does nothing.
        v.game.clearRecords();
        // A place with no control under it. Without a touch that began on the control there is no
        // press for the later move and release to continue.
        v.touch(TouchPhase::Began, 240, 300);
        v.touch(TouchPhase::Moved, at.x, at.y);
        v.touch(TouchPhase::Ended, at.x, at.y);
        EXPECT_EQ(obj->alpha(), 1);
        EXPECT_TRUE(v.opened().empty());
        EXPECT_EQ(v.buttonSounds(), 0);
    }
}

// The release is judged against the unscaled box: the English rate picture is drawn at 0.95, so its box
// reaches 8.875 units past either side of the picture.
TEST(CreditsLinks, TheRatePictureCountsAReleaseInItsUnscaledBox) {
    Visit v(StoreFlavour::googleapp);
    ASSERT_TRUE(v.entered);
    const auto& rate = v.o().ratebutton;
    const double drawnRight = 253 + 355 * 0.95 / 2;  // 421.6
    const double boxRight = 253 + 355 / 2.0;         // 430.5
    v.touch(TouchPhase::Began, 253, 85);
    // At 426.6 the finger is past the drawn edge but still within the box, so the control stays
    // dimmed as pressed.
    v.touch(TouchPhase::Moved, drawnRight + 5, 85);
    EXPECT_EQ(rate->alpha(), 0.5);
    // A release exactly on the edge at 430.5 counts as inside; half a unit further, below, does
    // not.
    v.touch(TouchPhase::Ended, boxRight, 85);
    EXPECT_EQ(v.opened(), std::vector<std::string>{"market://details?id=com.hollentor.sablewing"});

    // Outside the box by a hair: nothing, and the control is as the last move left it.
    v.game.clearRecords();
    v.touch(TouchPhase::Began, 253, 85);
    v.touch(TouchPhase::Moved, boxRight + 0.5, 85);
    v.touch(TouchPhase::Ended, boxRight + 0.5, 85);
    EXPECT_EQ(rate->alpha(), 1);
    EXPECT_TRUE(v.opened().empty());
}

// A cancelled press ends the press: the control is itself again, and a later touch that only slides onto
// it cannot fire it.
TEST(CreditsLinks, ACancelledPressRestoresTheControlAndCannotFireLater) {
    Visit v(StoreFlavour::googleapp);
    ASSERT_TRUE(v.entered);
    const auto& web = v.o().webbutton;
    v.touch(TouchPhase::Began, 243, 220);
    v.touch(TouchPhase::Cancelled, 243, 220);
    EXPECT_EQ(web->alpha(), 1);
    // A focus kept after the cancel would send the next touch to this control, wherever it began.
    EXPECT_FALSE(v.game.rt().touch().focus());
    v.touch(TouchPhase::Began, 240, 300);
    v.touch(TouchPhase::Moved, 243, 220);
    v.touch(TouchPhase::Ended, 243, 220);
    EXPECT_TRUE(v.opened().empty());
    EXPECT_EQ(web->alpha(), 1);
}

// --- Leaving ---

std::vector<eng::Handle<eng::DisplayObject>> allObjects(const Visit& v) {
    const auto& o = v.o();
    std::vector<eng::Handle<eng::DisplayObject>> all = {
        o.background,  v.scene->morebanner, v.scene->whitebanner, o.illustratedByText, o.fullCreditsText,
        o.textObject3, o.webbutton,         o.ratebutton,         o.producedByText,    o.moretolvern,
        o.back};
    // Eleven objects and six icons make the same seventeen that the layout test finds in the
    // scene's group, so an object added to the scene should be added here as well.
    for (const auto& icon : o.tolvern) all.push_back(icon);
    return all;
}

// Checks the state just after leaving has begun: no object has a listener, and the scene's scope
// holds one timer. Call it before that timer fires, since the scope is empty afterwards.
void expectNothingListens(Visit& v) {
    for (const auto& obj : allObjects(v)) EXPECT_FALSE(obj->hasTouchListeners()) << obj->name();
    const auto pending = v.scene->scope().pending();
    // Stops before the entry is read if the scope is empty. It ends this helper and not the
    // calling test, which carries on with its own checks.
    ASSERT_EQ(pending.size(), 1u) << "only the timer to the title";
    EXPECT_EQ(pending[0].kind, "timer");
}

// Both ways lead to the same wait and the same title. They differ in that the arrow dims and
// sounds, while the back key leaves the arrow at full alpha.
enum class Way { arrow, backKey };

// Runs both ways in three flavours that arm different controls: rate and website with inert icons,
// listening icons, and neither. Each of the six visits is followed through the wait and the
// crossfade until the screen is unloaded.
TEST(CreditsLeaving, ArrowAndBackKeyLeaveOnceWithNothingListeningAndTheTitle200MsLater) {
    for (StoreFlavour flavour : {StoreFlavour::googleapp, StoreFlavour::nookapp, StoreFlavour::otherapp}) {
        for (Way way : {Way::arrow, Way::backKey}) {
            SCOPED_TRACE(std::string(shell::storeFlavourName(flavour)) +
                         (way == Way::arrow ? " arrow" : " back key"));
            Visit v(flavour);
            ASSERT_TRUE(v.entered);
            const auto back = v.o().back;
            v.game.clearRecords();

            if (way == Way::arrow) {
                v.tapAt(back);
                EXPECT_EQ(back->alpha(), 0.5) << "the arrow stays dimmed while the screen is left";
                EXPECT_EQ(v.buttonSounds(), 1);
            } else {
                v.game.pressBack();
                EXPECT_EQ(back->alpha(), 1);
            }
            // The wait is measured from this frame, because the second tap and back press below
            // use up frames of their own.
            const std::int64_t left = v.game.rt().frame();
            expectNothingListens(v);
            EXPECT_TRUE(v.released("button.wav"));

            // A second tap on the arrow and a back press in the wait reach nothing.
            v.game.clearRecords();
            v.tapAt(back);
            v.game.pressBack();
            EXPECT_EQ(v.buttonSounds(), 0);
            EXPECT_EQ(back->alpha(), way == Way::arrow ? 0.5 : 1);

            // Runs up to the fifth frame after leaving, less the frames already spent. At 30
            // frames a second 200 ms is 6 frames, so the change must start on the next one and not
            // earlier.
            v.game.runFrames(static_cast<int>(left + 5 - v.game.rt().frame()));
            EXPECT_FALSE(v.game.changing()) << "nothing before 200 ms";
            v.game.runFrames(1);
            EXPECT_TRUE(v.game.changing()) << "the title 200 ms later";
            EXPECT_EQ(v.game.scenewright().getNextScene(), shell::kTitleScene);
            EXPECT_TRUE(v.scene->scope().pending().empty());
            ASSERT_TRUE(v.game.settle());
            EXPECT_EQ(v.game.currentScene(), shell::kTitleScene);
            // The screen is unloaded once the crossfade ends, so v.scene must not be used from
            // here on.
            EXPECT_FALSE(v.game.app().registry().isLoaded(shell::kCreditsScene));
            EXPECT_TRUE(v.game.leftovers().empty());
        }
    }
}

// The Apple build installs no key listener: the back key is the platform's own (here it ends the app),
// and the screen does not leave.
TEST(CreditsLeaving, WithoutTheAppsKeyListenerTheBackKeyIsThePlatformsOwn) {
    Visit v(StoreFlavour::appleapp);
    ASSERT_TRUE(v.entered);
    v.game.pressBack();
    EXPECT_TRUE(v.game.rt().exitRequested());
    EXPECT_FALSE(v.game.app().switchscene());
    EXPECT_FALSE(v.game.changing());
    // The arrow still listens and the frame listener is still in place, which shows that the steps
    // of leaving never began.
    EXPECT_TRUE(v.o().back->hasTouchListeners());
    EXPECT_TRUE(v.scene->scope().hasFrameListener("listenforback"));
}

// The back key in the middle of a press: the press is left without a listener, its release opens nothing,
// and the title that follows takes touches as usual.
TEST(CreditsLeaving, TheBackKeyInTheMiddleOfAPressLeavesAndTheReleaseOpensNothing) {
    Visit v(StoreFlavour::googleapp);
    ASSERT_TRUE(v.entered);
    // The middle of the rate control. Its release would open the store page if leaving had not
    // taken the listener away during the press.
    v.touch(TouchPhase::Began, 253, 85);
    ASSERT_EQ(v.o().ratebutton->alpha(), 0.5);
    v.game.pressBack();
    v.touch(TouchPhase::Ended, 253, 85);
    EXPECT_TRUE(v.opened().empty());
    v.game.runMs(200);
    ASSERT_TRUE(v.game.settle());
    EXPECT_EQ(v.game.currentScene(), shell::kTitleScene);
    // The press lost its listener before its release. Had the touch focus stayed behind, the
    // title's own buttons would not get their touches.
    EXPECT_FALSE(v.game.rt().touch().focus());
}

TEST(CreditsLeaving, LeavingWhileTheIconsFadeInStopsTheFades) {
    Visit v(StoreFlavour::nookapp);
    ASSERT_TRUE(v.entered);
    const auto& o = v.o();
    v.tapAt(o.moretolvern);
    v.game.runMs(300);
    v.tapAt(o.back);
    // After 300 ms the alpha is 0.5, and the tap on the arrow takes a few frames more at 1/18
    // each. The bounds allow for that and still prove that the fade was cut off midway.
    const double stopped = o.tolvern[0]->alpha();
    EXPECT_GT(stopped, 0.3);
    EXPECT_LT(stopped, 0.7);
    v.game.runMs(200);
    ASSERT_TRUE(v.game.changing());
    v.game.runMs(500);  // halfway through the crossfade
    // Compared exactly, because a single further step would change the value. Fades left running
    // would have reached 1 by now.
    for (const auto& icon : o.tolvern) EXPECT_EQ(icon->alpha(), stopped);
    ASSERT_TRUE(v.game.settle());
}

// The first screen is unloaded on the way out, and the second is reached through the title's
// button, so this shows that a reveal does not carry over into the next visit.
TEST(CreditsLeaving, ASecondVisitAfterTheIconsWereRevealedShowsThemHidden) {
    Visit v(StoreFlavour::nookapp);
    ASSERT_TRUE(v.entered);
    v.tapAt(v.o().moretolvern);
    v.game.runMs(600);
    for (const auto& icon : v.o().tolvern) ASSERT_EQ(icon->alpha(), 1);
    v.tapAt(v.o().back);
    v.game.runMs(200);
    ASSERT_TRUE(v.game.settle());
    ASSERT_EQ(v.game.currentScene(), shell::kTitleScene);

    ASSERT_TRUE(holdParentsButton(v.game));
    // Fetched anew because v.scene still points at the instance of the first visit.
    CreditsScene* again = creditsOf(v.game);
    ASSERT_NE(again, nullptr);
    for (const auto& icon : again->objects().tolvern) {
        EXPECT_EQ(icon->alpha(), 0);
        EXPECT_FALSE(takesTouches(icon));
    }
}

// --- As a parent gets there ---

// From the launch: the splash hands over to the title, a parent holds the parents' button for about
// three seconds, the parents' screen fades in, and its back arrow returns to the title.
TEST(CreditsFromTheTitle, HoldingTheParentsButtonOpensTheScreenAndItsArrowReturns) {
    Game game(options(StoreFlavour::googleapp, "en", true));
    // Both conditions are needed: the title may already be the current scene while the change from
    // the splash is still running, and the hold should begin after it.
    ASSERT_TRUE(game.runUntil([&] { return game.currentScene() == shell::kTitleScene && !game.changing(); }));
    const auto button = game.find("parentsButton");
    ASSERT_TRUE(button);
    const auto at = Game::centreOf(button);
    game.touch(TouchPhase::Began, at.x, at.y);
    // Together with the single frame below, this fixes the gate at exactly 101 frames. A change to
    // the hold time must also be made in holdParentsButton().
    game.runFrames(100);
    EXPECT_FALSE(game.changing()) << "100 frames are not enough";
    game.runFrames(1);
    EXPECT_TRUE(game.changing());
    EXPECT_EQ(game.scenewright().getNextScene(), shell::kCreditsScene);
    game.touch(TouchPhase::Ended, at.x, at.y);
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.currentScene(), shell::kCreditsScene);

    ASSERT_TRUE(game.tapObject("back"));
    // The wait between the arrow and the title. Without it settle() could find no change in
    // progress yet and return with the parents' screen still showing.
    game.runMs(200);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::kTitleScene);
    EXPECT_TRUE(game.find("parentsButton"));
}

// --- Pictures ---

TEST(CreditsPicture, GoldenEnglish) {
    // The constructor enters the screen and waits for the crossfade, so the picture compared below
    // holds no trace of a fade.
    Visit v(StoreFlavour::googleapp, "en");
    ASSERT_TRUE(v.entered);
    EXPECT_TRUE(eng::test::matchesGolden(v.game.harness(), "credits-en"));
}

TEST(CreditsPicture, GoldenJapanese) {
    // Japanese uses smaller sizes than English for three of its texts and draws the rate control
    // as text, so this picture covers what the English one cannot.
    Visit v(StoreFlavour::googleapp, "ja");
    ASSERT_TRUE(v.entered);
    EXPECT_TRUE(eng::test::matchesGolden(v.game.harness(), "credits-ja"));
}

TEST(CreditsPicture, GoldenNookWithTheIconsShown) {
    Visit v(StoreFlavour::nookapp, "en");
    ASSERT_TRUE(v.entered);
    v.tapAt(v.o().moretolvern);
    // The full length of the fade. A picture taken earlier would show half-transparent icons and
    // depend on the exact frame.
    v.game.runMs(600);
    EXPECT_TRUE(eng::test::matchesGolden(v.game.harness(), "credits-nook-en"));
}

}  // namespace
