// "credits2presound": the parents' screen over the sea. Its layout in every flavour and language where
// it differs from the parents' screen, its links, the sea's motion, the ocean loop from the build to the
// way out (back control or back key), and a visit from the title and back with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dormant/sea_credits_scene.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "tests/dormant/sea_screen_support.hpp"
#include "tests/support/golden.hpp"

namespace {

using dormant::SeaCreditsScene;
using eng::SoundOp;
using eng::TouchPhase;
using namespace seatest;

// A game showing the sea parents' screen, the crossfade over.
struct Visit {
    // Entering happens in the body, after game is constructed. Tests check entered before using
    // scene or o(), because both depend on the screen having been reached.
    explicit Visit(StoreFlavour flavour = StoreFlavour::googleapp, std::string language = "en")
        : game(options(flavour, std::move(language))) {
        entered = game.enter(shell::kSeaCreditsScene);
        scene = static_cast<SeaCreditsScene*>(game.app().registry().instance(shell::kSeaCreditsScene));
    }
    const SeaCreditsScene::Objects& o() const { return scene->objects(); }
    // The centre is worked out at the moment of the tap, so the call follows an object that has
    // moved since the build.
    void tapAt(const eng::Handle<eng::DisplayObject>& obj) {
        const auto c = Game::centreOf(obj);
        game.tap(c.x, c.y);
    }
    // Gives the link requests in the order they were made. Store product requests get the prefix
    // "product:", so a product identifier can't pass for an address with the same text. Nothing is
    // cleared here: a test with several taps calls clearRecords() between them, or the earlier
    // links show up again.
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& r : game.links())
            out.push_back((r.op == eng::LinkOp::StoreProduct ? "product:" : "") + r.text);
        return out;
    }

    Game game;
    bool entered = false;
    SeaCreditsScene* scene = nullptr;
};

// Anything that isn't a text gives 0.0, which matches no expected size, so a wrong object type
// shows as a failed comparison instead of a crash.
double fontSize(const eng::Handle<eng::DisplayObject>& obj) {
    const auto* text = dynamic_cast<const eng::Text*>(obj.get());
    return text ? text->fontSize() : 0.0;
}

// An object that isn't an image, or an image without a texture, gives an empty string. A search
// for a name in it then fails, but a check that a name is absent passes, so such a check needs a
// positive one beside it.
std::string fileOf(const eng::Handle<eng::DisplayObject>& obj) {
    const auto* image = dynamic_cast<const eng::Image*>(obj.get());
    return image && image->texture() ? image->texture()->path() : std::string();
}

// --- Layout ---

struct LayoutCase {
    StoreFlavour flavour;
    std::string language;
    // Expected font size of textObject3; of the languages listed, Russian alone has the smaller
    // 18.
    double moreArtSize;
    double rateY, backY;
    // Both are checked through takesTouches, so false means that the control doesn't answer a
    // touch, wherever it stands.
    bool websiteShown, rateTouchable;
};

TEST(SeaCreditsLayout, TheSeaAndEveryChangedPlaceInEachFlavourAndLanguage) {
    const std::vector<LayoutCase> cases = {
        {StoreFlavour::googleapp, "en", 22, 85, 155, true, true},
        {StoreFlavour::googleapp, "ru", 18, 85, 155, true, true},
        {StoreFlavour::googleapp, "ja", 22, 85, 155, true, true},
        {StoreFlavour::appleapp, "ar", 22, 85, 155, true, true},
        {StoreFlavour::amazonapp, "zh-Hant", 22, 85, 155, true, true},
        {StoreFlavour::samsungapp, "de", 22, 85, 155, true, true},
        {StoreFlavour::windowsapp, "fi", 22, 85, 155, true, true},
        {StoreFlavour::nookapp, "en", 22, 25, 154, true, true},
        {StoreFlavour::nookapp, "ko", 22, 25, 154, true, true},
        {StoreFlavour::otherapp, "en", 22, 85, 154, false, false},
        {StoreFlavour::otherapp, "pt", 22, 85, 154, false, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(shell::storeFlavourName(c.flavour)) + " " + c.language);
        Visit v(c.flavour, c.language);
        ASSERT_TRUE(v.entered);
        // Confirms that the requested language is really in use; otherwise a row could pass while
        // testing another language's layout.
        ASSERT_EQ(v.game.app().language(), c.language);
        const auto& o = v.o();
        const dormant::SeaScene& sea = v.scene->sea();

        // From the bottom: the background, the sea, then the parents' screen without its white strip.
        const std::vector<eng::Handle<eng::DisplayObject>> order = {
            o.background,       sea.shipHull(), sea.shipSails(), sea.shipFlags()[0],  sea.shipFlags()[1],
            sea.shipFlags()[2], sea.backWave(), sea.frontWave(), v.scene->morebanner, o.illustratedByText,
            o.fullCreditsText,  o.textObject3,  o.webbutton,     o.ratebutton,        o.producedByText,
            o.moretolvern,      o.tolvern[0],   o.tolvern[1],    o.tolvern[2],        o.tolvern[3],
            o.tolvern[4],       o.tolvern[5],   o.back};
        // The count comes first and is fatal: it keeps the loop below within the group's children
        // and also catches an extra object that the list doesn't name. The list has 23 entries,
        // and the back control is the topmost.
        ASSERT_EQ(o.sceneGroup->numChildren(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(o.sceneGroup->child(i) == order[i]) << i;
        EXPECT_FALSE(v.scene->whitebanner);

        EXPECT_NE(fileOf(o.background).find("titlepage"), std::string::npos);
        // Means something only together with the line above, since fileOf gives an empty string
        // for a missing picture and that would pass here.
        EXPECT_EQ(fileOf(o.background).find("ponysprites/"), std::string::npos);
        // With the anchor at 0, x is the left edge: the picture runs from -60 to -60 + 600 = 540,
        // which is 60 units past each side of the 480-wide screen.
        EXPECT_EQ(o.background->anchorX(), 0);
        EXPECT_EQ(o.background->x(), -60);
        EXPECT_EQ(o.background->y(), -20);
        EXPECT_EQ(o.background->width(), 600);
        EXPECT_EQ(o.background->height(), 360);
        EXPECT_EQ(v.scene->morebanner->x(), 244);
        EXPECT_EQ(v.scene->morebanner->y(), 156);
        EXPECT_EQ(v.scene->morebanner->width(), 345);
        EXPECT_EQ(v.scene->morebanner->height(), 81);
        EXPECT_EQ(o.moretolvern->x(), 245);
        EXPECT_EQ(o.moretolvern->y(), 135);
        EXPECT_EQ(o.textObject3->x(), 245);
        EXPECT_EQ(o.textObject3->y(), 174);
        EXPECT_EQ(fontSize(o.textObject3), c.moreArtSize);
        // The three credit lines share the centre x 240 and stand 15 units apart. They must be
        // fully visible from the start and are plain text, so none of them may have a touch
        // listener.
        const std::pair<eng::Handle<eng::Text>, double> lines[] = {
            {o.producedByText, 255}, {o.illustratedByText, 270}, {o.fullCreditsText, 285}};
        for (const auto& [line, y] : lines) {
            EXPECT_EQ(line->x(), 240);
            EXPECT_EQ(line->y(), y);
            EXPECT_EQ(line->alpha(), 1) << line->name();
            EXPECT_FALSE(line->hasTouchListeners());
        }
        EXPECT_NE(fileOf(o.back).find("backbutton"), std::string::npos);
        EXPECT_EQ(o.back->x(), 38);
        EXPECT_EQ(o.back->y(), c.backY);
        EXPECT_EQ(o.back->width(), 63);
        EXPECT_EQ(o.back->height(), 63);
        EXPECT_EQ(o.ratebutton->y(), c.rateY) << "the rate control stands where the parents' screen has it";

        EXPECT_EQ(o.textObject3->alpha(), 1);
        EXPECT_TRUE(takesTouches(o.textObject3));
        // The website and rate controls stay in the group in every flavour, as the stacking list
        // above requires; where a flavour doesn't offer them, they just take no touches.
        EXPECT_EQ(takesTouches(o.webbutton), c.websiteShown);
        EXPECT_EQ(takesTouches(o.ratebutton), c.rateTouchable);
        EXPECT_TRUE(takesTouches(o.back));
        for (const auto& part : sea.shipParts()) EXPECT_FALSE(part->hasTouchListeners());
        // A picture that failed to load could still leave an object with the right place and size,
        // so the failures are counted separately.
        EXPECT_EQ(v.game.app().display().textures().failedLoads(), 0u);
    }
}

// --- Links ---

struct LinkCase {
    StoreFlavour flavour;
    std::optional<std::string> rate;      // absent: the control presses and opens nothing
    std::optional<std::string> moreApps;  // absent: the icons are revealed instead
};

TEST(SeaCreditsLinks, RateOpensTheOtherAppsPageAndMoreArtTheIllustratorInEveryFlavour) {
    const std::vector<LinkCase> cases = {
        {StoreFlavour::googleapp, "market://details?id=com.hollentor.ponyparade",
         "market://search?q=pub:Hollentor+Studio"},
        {StoreFlavour::samsungapp, "samsungapps://ProductDetail/com.hollentor.ponyparade",
         "samsungapps://SellerDetail/hollentorstudio"},
        {StoreFlavour::amazonapp, "https://www.amazon.com/gp/mas/dl/android?p=com.hollentor.ponyparade",
         "https://www.amazon.com/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin=Hollentor%20Studio"
         "&node=2350149011"},
        {StoreFlavour::appleapp, "https://apple.co/ponyparade", "https://apple.co/hollentor"},
        // The rated app has no Windows store identifier of ours; the maker's apps are searched for as on
        // the parents' screen.
        {StoreFlavour::windowsapp, std::nullopt, "zune:search?keyword=hollentor studio&contenttype=app"},
        {StoreFlavour::nookapp, std::nullopt, std::nullopt},
        {StoreFlavour::otherapp, std::nullopt, std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(shell::storeFlavourName(c.flavour));
        Visit v(c.flavour);
        ASSERT_TRUE(v.entered);
        const auto& o = v.o();
        // In this flavour the rate control takes no touches, so the tap below must neither open a
        // link nor play a sound. The Windows and Nook rows differ: nothing opens there either, but
        // the button sound plays once.
        const bool other = c.flavour == StoreFlavour::otherapp;

        v.tapAt(o.ratebutton);
        EXPECT_EQ(o.ratebutton->alpha(), 1);
        EXPECT_EQ(v.opened(), c.rate ? std::vector<std::string>{*c.rate} : std::vector<std::string>{});
        const auto played = v.game.soundsPlayed();
        EXPECT_EQ(std::count(played.begin(), played.end(), "button.wav"), other ? 0 : 1)
            << "the rate control sounds where it answers";
        // Without this the rate link would still be in opened() and the exact comparison for the
        // next control would fail.
        v.game.clearRecords();

        // More art, in every flavour: a press dims it, a release inside opens the illustrator's website.
        const auto art = Game::centreOf(o.textObject3);
        // The press and the release are sent separately with a frame after each, so that the
        // dimmed state in between can be seen; a single tap would show just the end state.
        v.game.touch(TouchPhase::Began, art.x, art.y);
        v.game.runFrames(1);
        EXPECT_EQ(o.textObject3->alpha(), 0.5);
        v.game.touch(TouchPhase::Ended, art.x, art.y);
        v.game.runFrames(1);
        EXPECT_EQ(o.textObject3->alpha(), 1);
        EXPECT_EQ(v.opened(), std::vector<std::string>{"https://www.marrowick.com"});
        v.game.clearRecords();

        // This control has two behaviours. Where the flavour has a page for the maker's apps, one
        // tap opens it and the case ends there; otherwise the tap opens nothing and reveals the
        // six icons, which the rest of the loop checks.
        v.tapAt(o.moretolvern);
        if (c.moreApps) {
            EXPECT_EQ(v.opened(), std::vector<std::string>{*c.moreApps});
            continue;
        }
        EXPECT_TRUE(v.opened().empty());
        // 600 ms is 18 frames at 30 frames a second, time for the icons to reach full opacity
        // before one of them is tapped.
        v.game.runMs(600);
        for (const auto& icon : o.tolvern) EXPECT_EQ(icon->alpha(), 1) << "the icons are revealed";
        // The third icon has to lead to the third product, which ties the order of the icons to
        // the order of the settings. In the otherapp flavour the icons are revealed too, but a tap
        // on one opens nothing.
        v.tapAt(o.tolvern[2]);
        EXPECT_EQ(v.opened(),
                  other ? std::vector<std::string>{}
                        : std::vector<std::string>{
                              "product:" + std::string(v.game.app().storeSettings().nookIconProducts[2])});
    }
}

// The press begins on the text and moves 40 units down before the release. The text must return to
// full opacity even though the press is abandoned, or it would stay dimmed.
TEST(SeaCreditsLinks, AReleaseOutsideTheMoreArtTextOpensNothing) {
    Visit v;
    ASSERT_TRUE(v.entered);
    const auto art = Game::centreOf(v.o().textObject3);
    v.game.touch(TouchPhase::Began, art.x, art.y);
    v.game.runFrames(1);
    v.game.touch(TouchPhase::Moved, art.x, art.y + 40);
    v.game.runFrames(1);
    v.game.touch(TouchPhase::Ended, art.x, art.y + 40);
    v.game.runFrames(1);
    EXPECT_EQ(v.o().textObject3->alpha(), 1);
    EXPECT_TRUE(v.opened().empty());
}

// --- The sea and the ocean ---

TEST(SeaCreditsSea, TheShipDriftsAndSwellsAndTheFlagsWave) {
    Visit v;
    ASSERT_TRUE(v.entered);
    expectSeaMoves(v.game, v.scene->sea());
}

// The stream is loaded with the screen and starts 100 ms after the build, looping on channel 11 at half
// volume, while the crossfade still runs.
TEST(SeaCreditsSea, TheOceanLoopStarts100MsAfterTheBuild) {
    // Visit isn't used here: it returns after the crossfade, when the 100 ms have already passed.
    // The first scene is settled and the records cleared, so what follows belongs to this screen
    // alone.
    Game game(options());
    ASSERT_TRUE(game.settle());
    game.clearRecords();
    game.scenewright().changeScene(shell::kSeaCreditsScene, shell::kEffectCrossfade);
    // Read before any frame has run, so the load must happen within changeScene itself, and a
    // start at this point would show as a second record.
    const auto loaded = oceanRecords(game);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].op, SoundOp::LoadStream);
    EXPECT_EQ(game.sounds().front().file, "button.wav") << "the button sound is loaded first";
    // Two frames are about 67 ms, still short of 100 ms; the third reaches 100 ms, and the loop
    // must start on exactly that one.
    game.runFrames(2);
    EXPECT_FALSE(game.app().audio().isPlaying(11)) << "not before 100 ms";
    game.runFrames(1);
    expectOceanStarted(game);
    EXPECT_TRUE(game.changing()) << "during the crossfade in";
    ASSERT_TRUE(game.settle());
    EXPECT_TRUE(game.app().audio().isPlaying(11));
}

// Both ways out go through the same checks below, so a step done for one and forgotten for the
// other fails.
enum class Way { backControl, backKey };

// Leaving, by the back control or (as on the parents' screen) by the back key: within the one event the
// ship stops, the sea stands still, every sound stops, both sounds are released and the title is asked
// for at once; the control is back at full opacity and nothing of the screen is left.
TEST(SeaCreditsLeaving, BackControlAndBackKeyStopTheSeaAndTheSoundAndLeaveAtOnce) {
    for (StoreFlavour flavour : {StoreFlavour::googleapp, StoreFlavour::nookapp, StoreFlavour::otherapp}) {
        for (Way way : {Way::backControl, Way::backKey}) {
            SCOPED_TRACE(std::string(shell::storeFlavourName(flavour)) +
                         (way == Way::backControl ? " control" : " key"));
            Visit v(flavour);
            ASSERT_TRUE(v.entered);
            v.game.runMs(1000);  // into a half of the swell
            const auto& o = v.o();
            // Drops the records of the build and of the ocean's start, so the counts below cover
            // the leaving alone.
            v.game.clearRecords();
            if (way == Way::backControl)
                v.tapAt(o.back);
            else
                v.game.pressBack();
            EXPECT_TRUE(v.game.changing()) << "the title is asked for at once";
            EXPECT_EQ(v.game.scenewright().getNextScene(), shell::kTitleScene);
            EXPECT_EQ(o.back->alpha(), 1);
            EXPECT_FALSE(v.game.app().audio().isPlaying(11));
            // Wider than the check of channel 11 above: the button sound of the tap mustn't be
            // left playing on another channel either.
            EXPECT_EQ(v.game.app().audio().playingCount(), 0);
            const auto records = oceanRecords(v.game);
            EXPECT_EQ(countOps(records, SoundOp::StopAll), 1);
            EXPECT_EQ(countOps(records, SoundOp::Release), 1) << "the stream is released";
            EXPECT_EQ(countOps(records, SoundOp::FadeOut), 0) << "no fade";
            // The button sound isn't part of the ocean's records, so its release is looked for in
            // the full list.
            bool buttonReleased = false;
            for (const auto& r : v.game.sounds())
                buttonReleased |= r.op == SoundOp::Release && r.file == "button.wav";
            EXPECT_TRUE(buttonReleased);
            // Checked while the crossfade is still running. Anything left in the scope now could
            // still fire on a screen that is on its way out.
            EXPECT_TRUE(v.scene->scope().pending().empty()) << "no listener, timer, tween or sound";
            // A braced list needs one element type, hence the conversions to the base handle. An
            // object that is already gone counts as having no listeners.
            for (const eng::Handle<eng::DisplayObject>& obj :
                 {eng::Handle<eng::DisplayObject>(o.back), o.ratebutton,
                  eng::Handle<eng::DisplayObject>(o.webbutton),
                  eng::Handle<eng::DisplayObject>(o.moretolvern),
                  eng::Handle<eng::DisplayObject>(o.textObject3)})
                EXPECT_FALSE(obj.get() && obj->hasTouchListeners()) << obj->name();

            // During the crossfade the ship stands still at the height of the moment of leaving.
            expectSeaStill(v.game, v.scene->sea(), 25);
            // Everything read through v.scene and o has to come before this line: once the change
            // has settled, the sea screen is no longer loaded.
            ASSERT_TRUE(v.game.settle());
            EXPECT_EQ(v.game.currentScene(), shell::kTitleScene);
            EXPECT_FALSE(v.game.app().registry().isLoaded(shell::kSeaCreditsScene));
            EXPECT_TRUE(v.game.leftovers().empty());
            EXPECT_FALSE(v.game.app().audio().isPlaying(11));
        }
    }
}

// Every visit loads the stream afresh and starts the loop again from its beginning.
TEST(SeaCreditsLeaving, EveryVisitLoadsAndStartsTheLoopAfresh) {
    Visit v;
    ASSERT_TRUE(v.entered);
    v.tapAt(v.o().back);
    ASSERT_TRUE(v.game.settle());
    v.game.clearRecords();
    // The second visit goes through the same game, but v.scene was set during the first one, so
    // the checks from here on use v.game alone.
    ASSERT_TRUE(v.game.enter(shell::kSeaCreditsScene));
    const auto records = oceanRecords(v.game);
    EXPECT_EQ(countOps(records, SoundOp::LoadStream), 1);
    expectOceanStarted(v.game);
}

// --- Picture ---

TEST(SeaCreditsPicture, GoldenEnglish) {
    // The clock is virtual, so the drifting ship and the flags stand in the same place on every
    // run. A change in how long entering takes would move them and alter the picture.
    Visit v;
    ASSERT_TRUE(v.entered);
    EXPECT_TRUE(eng::test::matchesGolden(v.game.harness(), "credits2presound-en"));
}

}  // namespace
