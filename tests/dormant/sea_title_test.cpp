// "titlesounds" and "titlesounds2": the title screen over the sea. Their layout where it differs from
// the title's, over flavour, language and the launch counter; the sea's motion; the promotion hold per
// flavour; the ocean loop from the build to each way out (a puzzle, the parents' hold) and across two
// visits in one launch; and each screen left for a real puzzle and the real parents' screen and back to
// the title with nothing of it left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "dormant/sea_title_scene.hpp"
#include "shell/settings.hpp"
#include "tests/dormant/sea_screen_support.hpp"
#include "tests/support/golden.hpp"

namespace {

using dormant::OceanLoop;
using dormant::SeaTitleScene;
using eng::SoundOp;
using eng::TouchPhase;
using namespace seatest;

const char* sceneOf(OceanLoop loop) {
    return loop == OceanLoop::perLaunch ? shell::kSeaTitleScene : shell::kSeaTitle2Scene;
}

constexpr double kParentsX = 407, kParentsY = 278;  // with the banner
constexpr double kPromoX = 253, kPromoY = 275;      // the sea titles' promotion picture
constexpr double kThumbnailY = 161;

// A game on one of the two sea titles.
struct SeaTitle {
    explicit SeaTitle(OceanLoop loop, GameOptions o = options()) : name(sceneOf(loop)), game(std::move(o)) {}

    bool enter() { return game.enter(name); }
    // Asks for the sea title without running the crossfade, so a test reads the clock from the build on;
    // a title that is left this way runs its leaving steps first, as Game::enter has it do.
    void changeToIt() {
        if (auto* title =
                dynamic_cast<scenes::TitleScene*>(game.app().registry().instance(game.currentScene())))
            title->runLeavingSteps();
        game.scenewright().changeScene(name.c_str(), shell::kEffectCrossfade);
    }
    SeaTitleScene* scene() { return dynamic_cast<SeaTitleScene*>(game.app().registry().instance(name)); }
    eng::Handle<eng::DisplayObject> find(const std::string& n) { return game.find(n); }
    void touch(TouchPhase phase, double x, double y, int frames = 1) {
        game.touch(phase, x, y);
        game.runFrames(frames);
    }
    // The parents' hold through to its act on the 101st frame; the finger is lifted after the act.
    void holdParents() {
        touch(TouchPhase::Began, kParentsX, kParentsY, 101);
        touch(TouchPhase::Ended, kParentsX, kParentsY);
    }
    nlohmann::json savedSettings() {
        std::ifstream in(game.harness().documentsFolder() + "/settings.json");
        if (!in) return nlohmann::json::object();
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& r : game.links())
            out.push_back((r.op == eng::LinkOp::StoreProduct ? "product:" : "") + r.text);
        return out;
    }

    std::string name;
    Game game;
};

std::string fileOf(const eng::Handle<eng::DisplayObject>& obj) {
    const auto* image = dynamic_cast<const eng::Image*>(obj.get());
    return image && image->texture() ? image->texture()->path() : std::string();
}

bool sameColour(const eng::Color& a, const eng::Color& b) {
    return std::abs(a.r - b.r) < 1e-9 && std::abs(a.g - b.g) < 1e-9 && std::abs(a.b - b.b) < 1e-9;
}

const eng::Color kCream{0.98, 0.945, 0.867};

// --- Layout ---

struct LayoutCase {
    OceanLoop loop;
    StoreFlavour flavour;
    std::string language;
    int pickedad;
    bool ads;
    const char* creative;  // "ad3" or "ad1"
};

// Every difference of the sea titles' tables from the title's, and the order of the sea in the group.
TEST(SeaTitleLayout, EveryDifferenceFromTheTitleOverFlavourLanguageAndLaunchCount) {
    const std::vector<LayoutCase> cases = {
        {OceanLoop::perLaunch, StoreFlavour::googleapp, "en", 1, true, "ad3"},
        {OceanLoop::perLaunch, StoreFlavour::googleapp, "fr", 4, true, "ad3"},
        {OceanLoop::perLaunch, StoreFlavour::googleapp, "ja", 5, true, "ad1"},
        {OceanLoop::perLaunch, StoreFlavour::nookapp, "ar", 2, false, "ad3"},
        {OceanLoop::perLaunch, StoreFlavour::otherapp, "ru", 3, true, "ad3"},
        {OceanLoop::perVisit, StoreFlavour::googleapp, "en", 5, true, "ad1"},
        {OceanLoop::perVisit, StoreFlavour::appleapp, "zh-Hans", 2, false, "ad3"},
        {OceanLoop::perVisit, StoreFlavour::amazonapp, "de", 1, true, "ad3"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(sceneOf(c.loop)) + " " + std::string(shell::storeFlavourName(c.flavour)) +
                     " " + c.language + " pickedad " + std::to_string(c.pickedad) + (c.ads ? " banner" : ""));
        SeaTitle t(c.loop, options(c.flavour, c.language));
        t.game.settings().set(shell::settings::kPickedAd, c.pickedad);
        t.game.settings().set(shell::settings::kAdsActive, c.ads);
        ASSERT_TRUE(t.enter());
        SeaTitleScene* scene = t.scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->pickedAd(), c.pickedad);
        const bool other = c.flavour == StoreFlavour::otherapp;
        const bool banner = c.ads && !other;

        const auto background = t.find("background");
        EXPECT_NE(fileOf(background).find("titlepage"), std::string::npos);
        EXPECT_EQ(fileOf(background).find("ponysprites/"), std::string::npos);
        EXPECT_EQ(background->x(), -60);
        EXPECT_EQ(background->y(), -20);
        EXPECT_EQ(background->width(), 600);
        EXPECT_EQ(background->height(), 360);
        const auto logo = t.find("titleLogo");
        EXPECT_NE(fileOf(logo).find("piratesprites/titletext"), std::string::npos);
        EXPECT_EQ(logo->x(), 258);
        EXPECT_EQ(logo->y(), 46);
        EXPECT_EQ(logo->width(), 439);
        EXPECT_EQ(logo->xScale(), 1);
        for (int i = 1; i <= 12; ++i) {
            const auto thumb = t.find("thumbnail" + std::to_string(i));
            EXPECT_EQ(thumb->y(), 161);
            EXPECT_EQ(thumb->x(), 100 + 200 * (i - 1)) << "x as on the title";
        }

        // The banner two units left of the title's, its creative chosen by "pickedad", its text lighter.
        const struct {
            const char* name;
            double x, y;
        } bannerPlaces[] = {{"bannerPlate", 198, 275},
                            {"promoPicture", 253, 275},
                            {"promoText", 195, 270},
                            {"bannerClose", 74, 242}};
        for (const auto& p : bannerPlaces) {
            const auto obj = t.find(p.name);
            EXPECT_EQ(obj->x(), p.x) << p.name;
            EXPECT_EQ(obj->y(), p.y) << p.name;
            EXPECT_EQ(obj->alpha(), banner ? 1 : 0) << p.name;
        }
        EXPECT_NE(fileOf(t.find("promoPicture")).find(std::string(c.creative) + "pic"), std::string::npos);
        EXPECT_NE(fileOf(t.find("promoText")).find(std::string(c.creative) + "-" + c.language),
                  std::string::npos);
        EXPECT_TRUE(sameColour(t.find("promoText")->fillColor(), {0, 0.471, 0}));

        // The parents' and settings buttons where the title has them, the hint in cream.
        const double parentsX = banner ? 407 : 185;
        EXPECT_EQ(t.find("parentsButton")->x(), parentsX);
        EXPECT_EQ(t.find("parentsButton")->isVisible(), !other);
        EXPECT_EQ(t.find("settingsButton")->x(), other ? 240 : banner ? 35 : 320);
        EXPECT_TRUE(sameColour(t.find("parentsHint")->fillColor(), kCream));

        // The panel a little lower, its texts in cream on the line y 220, and no label strip.
        for (const char* n :
             {"piecesPanel", "backHelpPanel", "outlinePanel", "gridOverlay9", "gridOverlay12",
              "gridOverlay16", "gridOverlay20", "gridOverlay24", "backHelpPreview", "outlinePreview"})
            EXPECT_EQ(t.find(n)->y(), 150) << n;
        for (const char* n : {"piecesCount", "piecesLabel", "backHelpLabel", "backHelpState", "outlineLabel",
                              "outlineState"}) {
            EXPECT_EQ(t.find(n)->y(), 220) << n;
            EXPECT_TRUE(sameColour(t.find(n)->fillColor(), kCream)) << n;
        }
        EXPECT_FALSE(t.find("labelStrip"));

        // From the bottom: the background, the ship, its flags, the two waves, the logo, then the 41
        // objects the title re-stacks each frame.
        const auto& restack = scene->restackOrder();
        EXPECT_EQ(restack.size(), 41u);
        const dormant::SeaScene& sea = scene->sea();
        const std::vector<eng::Handle<eng::DisplayObject>> bottom = {
            background,         sea.shipHull(),     sea.shipSails(),
            sea.shipFlags()[0], sea.shipFlags()[1], sea.shipFlags()[2],
            sea.backWave(),     sea.frontWave(),    logo};
        const auto group = background->parent();
        ASSERT_EQ(group->numChildren(), bottom.size() + restack.size());
        for (std::size_t i = 0; i < bottom.size(); ++i) EXPECT_TRUE(group->child(i) == bottom[i]) << i;
        for (std::size_t i = 0; i < restack.size(); ++i)
            EXPECT_TRUE(group->child(bottom.size() + i) == restack[i]) << restack[i]->name();
        for (const auto& part : sea.shipParts()) EXPECT_FALSE(part->hasTouchListeners());
        EXPECT_EQ(t.game.app().display().textures().failedLoads(), 0u);
    }
}

// A touch on the ship or the waves reaches the background beneath and drags the strip.
TEST(SeaTitleLayout, TheShipAndTheWavesLetADragThroughToTheStrip) {
    SeaTitle t(OceanLoop::perLaunch);
    ASSERT_TRUE(t.enter());
    const double x0 = t.find("thumbnail1")->x();
    t.game.drag(170, 290, 130, 290, 4);  // across the front wave
    EXPECT_DOUBLE_EQ(t.find("thumbnail1")->x(), x0 - 40 * 1.25);
}

// --- The sea ---

TEST(SeaTitleSea, BothScreensDriftTheShipSwellAndWaveTheirFlagsAlsoWithThePanelOpen) {
    for (OceanLoop loop : {OceanLoop::perLaunch, OceanLoop::perVisit}) {
        SCOPED_TRACE(sceneOf(loop));
        SeaTitle t(loop);
        ASSERT_TRUE(t.enter());
        expectSeaMoves(t.game, t.scene()->sea());
        ASSERT_TRUE(t.game.tapObject("settingsButton"));
        ASSERT_TRUE(t.scene()->settingsPanelOpen());
        expectSeaMoves(t.game, t.scene()->sea());
    }
}

// --- Promotion hold ---

struct PromotionCase {
    StoreFlavour flavour;
    int pickedad;
    std::optional<std::string> opens;
};

TEST(SeaTitlePromotion, TheHoldOpensTheSeaTitlesPagePerFlavour) {
    const std::vector<PromotionCase> cases = {
        {StoreFlavour::googleapp, 1, "market://search?q=pub:Hollentor+Studio"},
        {StoreFlavour::samsungapp, 3, "samsungapps://SellerDetail/hollentorstudio"},
        {StoreFlavour::amazonapp, 5,
         "https://www.amazon.com/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin=Hollentor%20Studio"
         "&node=2350149011"},
        {StoreFlavour::appleapp, 2, "https://apple.co/hollentor"},
        // As on the title: the publisher's apps in the Windows store.
        {StoreFlavour::windowsapp, 1, "zune:search?keyword=hollentor studio&contenttype=app"},
        {StoreFlavour::nookapp, 1, "product:2940147520118"},
        {StoreFlavour::nookapp, 2, "product:2940147520125"},
        {StoreFlavour::nookapp, 3, std::nullopt},
        {StoreFlavour::nookapp, 4, std::nullopt},
        {StoreFlavour::nookapp, 5, std::nullopt},
    };
    for (OceanLoop loop : {OceanLoop::perLaunch, OceanLoop::perVisit}) {
        for (const PromotionCase& c : cases) {
            SCOPED_TRACE(std::string(sceneOf(loop)) + " " + std::string(shell::storeFlavourName(c.flavour)) +
                         " pickedad " + std::to_string(c.pickedad));
            SeaTitle t(loop, options(c.flavour));
            t.game.settings().set(shell::settings::kPickedAd, c.pickedad);
            ASSERT_TRUE(t.enter());
            t.game.clearRecords();
            t.touch(TouchPhase::Began, kPromoX, kPromoY, 101);
            EXPECT_TRUE(t.opened().empty()) << "not before the 101st frame";
            t.game.runFrames(1);
            t.touch(TouchPhase::Ended, kPromoX, kPromoY);
            EXPECT_EQ(t.opened(), c.opens ? std::vector<std::string>{*c.opens} : std::vector<std::string>{});
            EXPECT_EQ(t.scene()->promoHoldFrames(), 0) << "the hold acted";
            EXPECT_EQ(t.find("promoPicture")->alpha(), 1);
        }
    }
}

// --- The ocean loop of "titlesounds": once a launch ---

// The first visit of a launch starts the loop 100 ms after the build and stores "started" as false;
// a tap on a thumbnail fades it out over the 1000 ms of the crossfade into the puzzle, which then
// plays in silence. Back on the title and into the sea title again, the same launch starts no loop.
TEST(TitlesoundsOcean, OnceALaunchFadedIntoAPuzzleAndNotStartedAgain) {
    SeaTitle t(OceanLoop::perLaunch);
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.settings().getBool(shell::settings::kStarted), true);
    t.game.clearRecords();
    t.changeToIt();
    EXPECT_TRUE(t.scene()->oceanPending());
    EXPECT_EQ(countOps(oceanRecords(t.game), SoundOp::LoadStream), 1);
    t.game.runFrames(2);
    EXPECT_FALSE(t.game.app().audio().isPlaying(11)) << "not before 100 ms";
    t.game.runFrames(1);
    expectOceanStarted(t.game);
    EXPECT_FALSE(t.scene()->oceanPending());
    EXPECT_EQ(t.savedSettings()["started"], false) << "stored and saved";
    ASSERT_TRUE(t.game.settle());

    // A tap on thumbnail 1: the puzzle is asked for at once, the thumbnail is back at full opacity,
    // the loop fades out over 1000 ms.
    t.game.clearRecords();
    t.game.tap(100, kThumbnailY);
    EXPECT_TRUE(t.game.changing());
    EXPECT_EQ(t.game.scenewright().getNextScene(), "puzzle1");
    EXPECT_EQ(t.find("thumbnail1")->alpha(), 1);
    const auto records = oceanRecords(t.game);
    ASSERT_EQ(countOps(records, SoundOp::FadeOut), 1);
    for (const auto& r : records) {
        if (r.op != SoundOp::FadeOut) continue;
        EXPECT_EQ(r.channel, 11);
        EXPECT_EQ(r.durationMs, 1000);
    }
    EXPECT_EQ(countOps(records, SoundOp::StopAll), 0);
    t.game.runMs(500);
    EXPECT_TRUE(t.game.app().audio().isFading(11));
    EXPECT_NEAR(t.game.app().audio().effectiveVolume(11), 0.25, 0.02) << "halfway down from 0.5";
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.currentScene(), "puzzle1");
    EXPECT_FALSE(t.game.app().audio().isPlaying(11)) << "the fade ended with the crossfade";

    // Back to the title by the back key, then into the sea title again: no stream, no loop.
    t.game.pressBack();
    ASSERT_TRUE(t.game.runUntil([&] { return t.game.currentScene() == "title" && !t.game.changing(); }, 200));
    t.game.clearRecords();
    ASSERT_TRUE(t.enter());
    EXPECT_FALSE(t.scene()->oceanPending());
    t.game.runMs(1000);
    EXPECT_TRUE(oceanRecords(t.game).empty()) << "no stream loaded and no loop started";
    EXPECT_FALSE(t.game.app().audio().isPlaying(11));
    EXPECT_TRUE(t.game.leftovers().empty());
}

// The parents' hold keeps the loop playing: no fade, into the parents' screen, and on from there.
TEST(TitlesoundsOcean, TheParentsHoldKeepsTheLoopPlayingIntoTheParentsScreen) {
    SeaTitle t(OceanLoop::perLaunch);
    ASSERT_TRUE(t.enter());
    ASSERT_TRUE(t.game.app().audio().isPlaying(11));
    t.game.clearRecords();
    t.holdParents();
    EXPECT_TRUE(t.game.changing());
    EXPECT_EQ(t.game.scenewright().getNextScene(), shell::kCreditsScene);
    const auto records = oceanRecords(t.game);
    EXPECT_EQ(countOps(records, SoundOp::FadeOut), 0);
    EXPECT_EQ(countOps(records, SoundOp::StopAll), 0);
    EXPECT_EQ(countOps(records, SoundOp::Release), 0);
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.currentScene(), shell::kCreditsScene);
    EXPECT_FALSE(t.game.app().registry().isLoaded(t.name));
    EXPECT_TRUE(t.game.app().audio().isPlaying(11));
    EXPECT_EQ(t.game.app().audio().effectiveVolume(11), 0.5);
    EXPECT_TRUE(t.game.leftovers().empty()) << "the loop is no leftover of the screen: it plays on by design";
}

// Left before its 100 ms (the test's own way: straight to another scene during the crossfade in is
// dropped, so the leaving steps are run by hand): the start is cancelled, "started" stays true, and
// the next visit starts the loop.
TEST(TitlesoundsOcean, LeftBeforeTheLoopStartedTheNextVisitStartsIt) {
    SeaTitle t(OceanLoop::perLaunch);
    ASSERT_TRUE(t.game.settle());
    t.changeToIt();
    t.game.runFrames(1);
    ASSERT_TRUE(t.scene()->oceanPending());
    t.scene()->runLeavingSteps();
    t.game.runMs(1000);
    EXPECT_FALSE(t.game.app().audio().isPlaying(11));
    EXPECT_EQ(t.game.settings().getBool(shell::settings::kStarted), true);
    ASSERT_TRUE(t.game.settle());
    ASSERT_TRUE(t.game.enter(shell::kTitleScene));
    ASSERT_TRUE(t.enter());
    t.game.runMs(100);
    EXPECT_TRUE(t.game.app().audio().isPlaying(11));
}

// Five launches on one documents folder, two visits of "titlesounds" in each: the launch counter picks
// creative 3 for the first four launches and creative 1 from the fifth on, the same on both visits of a
// launch; the first visit of every launch starts the loop and the second does not.
TEST(TitlesoundsOcean, TheStartedAndPickedadGatesOverTwoVisitsAndFiveLaunches) {
    eng::test::TempDir docs;
    for (int launch = 1; launch <= 5; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        GameOptions o = options();
        o.documentsFolder = docs.str();
        SeaTitle t(OceanLoop::perLaunch, o);
        const char* creative = launch < 5 ? "ad3pic" : "ad1pic";
        ASSERT_TRUE(t.game.enter(shell::kTitleScene));
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            t.game.clearRecords();
            ASSERT_TRUE(t.enter());
            EXPECT_EQ(t.scene()->pickedAd(), launch);
            EXPECT_NE(fileOf(t.find("promoPicture")).find(creative), std::string::npos);
            const auto records = oceanRecords(t.game);
            EXPECT_EQ(countOps(records, SoundOp::LoadStream), visit == 1 ? 1 : 0);
            EXPECT_EQ(countOps(records, SoundOp::Play), visit == 1 ? 1 : 0);
            EXPECT_EQ(t.savedSettings()["started"], false);
            // Out to a puzzle and back to the title by the back key.
            t.game.tap(100, kThumbnailY);
            ASSERT_TRUE(t.game.settle());
            t.game.pressBack();
            ASSERT_TRUE(
                t.game.runUntil([&] { return t.game.currentScene() == "title" && !t.game.changing(); }, 200));
        }
    }
}

// --- The ocean loop of "titlesounds2": every visit ---

enum class Way { puzzle, parents };

// Every visit loads the stream and starts the loop 100 ms after the build; every way out stops every
// sound at once, without a fade, and releases the stream, so the next screen starts in silence.
// "started" is neither read nor stored.
TEST(Titlesounds2Ocean, EveryVisitStartsTheLoopAndEveryWayOutStopsItAtOnce) {
    for (Way way : {Way::puzzle, Way::parents}) {
        SCOPED_TRACE(way == Way::puzzle ? "to a puzzle" : "to the parents' screen");
        SeaTitle t(OceanLoop::perVisit);
        ASSERT_TRUE(t.game.settle());
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            t.game.clearRecords();
            t.changeToIt();
            EXPECT_EQ(countOps(oceanRecords(t.game), SoundOp::LoadStream), 1);
            t.game.runFrames(2);
            EXPECT_FALSE(t.game.app().audio().isPlaying(11));
            t.game.runFrames(1);
            expectOceanStarted(t.game);
            ASSERT_TRUE(t.game.settle());
            EXPECT_EQ(t.game.settings().getBool(shell::settings::kStarted), true);

            t.game.clearRecords();
            if (way == Way::puzzle)
                t.game.tap(100, kThumbnailY);
            else
                t.holdParents();
            EXPECT_TRUE(t.game.changing());
            EXPECT_EQ(t.game.app().audio().playingCount(), 0) << "every sound stops at once";
            const auto records = oceanRecords(t.game);
            EXPECT_EQ(countOps(records, SoundOp::StopAll), 1);
            EXPECT_EQ(countOps(records, SoundOp::FadeOut), 0);
            EXPECT_EQ(countOps(records, SoundOp::Release), 1) << "the stream is released";
            ASSERT_TRUE(t.game.settle());
            EXPECT_EQ(t.game.currentScene(), way == Way::puzzle ? "puzzle1" : shell::kCreditsScene);
            EXPECT_FALSE(t.game.app().audio().isPlaying(11));

            // Back to the title, as the next screen leaves for it.
            if (way == Way::puzzle) {
                t.game.pressBack();
            } else {
                ASSERT_TRUE(t.game.tapObject("back"));
            }
            ASSERT_TRUE(
                t.game.runUntil([&] { return t.game.currentScene() == "title" && !t.game.changing(); }, 200));
        }
        EXPECT_TRUE(t.game.leftovers().empty());
        EXPECT_EQ(t.game.settings().getBool(shell::settings::kStarted), true);
    }
}

// --- Leaving ---

// Either screen, either way out: the change is asked for within the event, every tween is cancelled
// (the ship and the waves stand still through the crossfade, a hint that was fading stops where it
// stood), every listener of the screen is gone, and its module goes with nothing left behind.
TEST(SeaTitleLeaving, EveryWayOutCancelsTheTweensAndLeavesNothingBehind) {
    for (OceanLoop loop : {OceanLoop::perLaunch, OceanLoop::perVisit}) {
        for (Way way : {Way::puzzle, Way::parents}) {
            SCOPED_TRACE(std::string(sceneOf(loop)) + (way == Way::puzzle ? " to a puzzle" : " to credits2"));
            SeaTitle t(loop);
            ASSERT_TRUE(t.enter());
            t.game.runMs(700);  // within a half of the swell
            SeaTitleScene* scene = t.scene();
            const auto hint = t.find("promoHint");
            if (way == Way::puzzle) {
                // A banner hint fading out when the tap comes.
                t.touch(TouchPhase::Began, kPromoX, kPromoY, 5);
                t.touch(TouchPhase::Ended, kPromoX, kPromoY, 3);
                t.game.tap(100, kThumbnailY);
            } else {
                t.holdParents();
            }
            ASSERT_TRUE(t.game.changing());
            // No listener, timer, tween or sound of the screen is left.
            for (const auto& l : scene->scope().pending()) ADD_FAILURE() << describe(l);
            EXPECT_FALSE(t.find("thumbnail1")->hasTouchListeners());
            EXPECT_FALSE(t.find("background")->hasTouchListeners());
            EXPECT_FALSE(t.find("parentsButton")->hasTouchListeners());
            const double hintAlpha = hint->alpha();
            expectSeaStill(t.game, scene->sea(), 25);
            if (way == Way::puzzle) {
                EXPECT_GT(hintAlpha, 0);
                EXPECT_EQ(hint->alpha(), hintAlpha) << "the hint's fade stopped where it stood";
            }
            ASSERT_TRUE(t.game.settle());
            EXPECT_FALSE(t.game.app().registry().isLoaded(t.name));
            EXPECT_TRUE(t.game.leftovers().empty());
        }
    }
}

// Entered by name, each sea title leaves for a real puzzle and for the real parents' screen, and both
// lead back to the live title, which answers as usual.
TEST(SeaTitleLeaving, ToARealPuzzleAndTheRealParentsScreenAndBackToTheTitle) {
    for (OceanLoop loop : {OceanLoop::perLaunch, OceanLoop::perVisit}) {
        SCOPED_TRACE(sceneOf(loop));
        SeaTitle t(loop);
        ASSERT_TRUE(t.enter());
        t.game.tap(300, kThumbnailY);  // thumbnail 2
        ASSERT_TRUE(t.game.settle());
        ASSERT_EQ(t.game.currentScene(), "puzzle2");
        ASSERT_NE(dynamic_cast<shell::GameScene*>(t.game.app().registry().instance("puzzle2")), nullptr);
        t.game.pressBack();
        ASSERT_TRUE(
            t.game.runUntil([&] { return t.game.currentScene() == "title" && !t.game.changing(); }, 200));
        EXPECT_EQ(t.game.find("thumbnail1")->x(), 100) << "the sea title stored the strip's place";

        ASSERT_TRUE(t.enter());
        t.holdParents();
        ASSERT_TRUE(t.game.settle());
        ASSERT_EQ(t.game.currentScene(), shell::kCreditsScene);
        ASSERT_TRUE(t.game.tapObject("back"));
        ASSERT_TRUE(
            t.game.runUntil([&] { return t.game.currentScene() == "title" && !t.game.changing(); }, 200));
        EXPECT_TRUE(t.game.find("thumbnail1")->hasTouchListeners());
        EXPECT_TRUE(t.game.leftovers().empty());
    }
}

// The back key on a sea title asks whether to leave the app, as on the title.
TEST(SeaTitleLeaving, TheBackKeyAsksWhetherToLeaveAsOnTheTitle) {
    for (OceanLoop loop : {OceanLoop::perLaunch, OceanLoop::perVisit}) {
        SCOPED_TRACE(sceneOf(loop));
        SeaTitle t(loop);
        ASSERT_TRUE(t.enter());
        ASSERT_FALSE(t.game.app().registry().isLoaded(shell::kTitleScene));
        t.game.pressBack();
        const auto shown = t.game.alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Exit App");
        EXPECT_FALSE(t.game.app().switchscene());
        ASSERT_TRUE(t.game.answerAlert(1));
        EXPECT_FALSE(t.game.rt().exitRequested());
        EXPECT_EQ(t.game.currentScene(), t.name);
    }
}

// --- Pictures ---

TEST(SeaTitlePicture, GoldenTitlesoundsEnglish) {
    SeaTitle t(OceanLoop::perLaunch);
    ASSERT_TRUE(t.enter());
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "titlesounds-en"));
}

TEST(SeaTitlePicture, GoldenTitlesounds2WithTheSettingsPanelOpen) {
    SeaTitle t(OceanLoop::perVisit);
    t.game.settings().set(shell::settings::kPickedAd, 5);
    ASSERT_TRUE(t.enter());
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runMs(600);
    EXPECT_TRUE(eng::test::matchesGolden(t.game.harness(), "titlesounds2-panel-en"));
}

}  // namespace
