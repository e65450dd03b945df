// The title's hold gates: the parents' button opens the parents' screen on the 101st frame of a hold,
// the banner's picture opens the store and its close button removes the banner for good. Sliding off
// the box or any end of the pressing touch disarms a hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/title_support.hpp"

namespace {

using eng::TouchPhase;
using scenes::test::TitleGame;

constexpr double kParentsX = 407, kParentsY = 278;  // with the banner
// Outside the parents' button's unscaled box (half width 77.5) but still on its picture (drawn at 1.1),
// on its left: on the right the box reaches past the screen's edge at 480, where no finger can be.
constexpr double kOffTheBoxX = kParentsX - 80;

struct Titled {
    Titled() { EXPECT_TRUE(t.enterTitle()); }
    TitleGame t;
};

// The title while it is current and not leaving; null, with a failure, once the parents' gate has
// opened, so that a test stops there instead of reading a title that is gone.
scenes::TitleScene* stillOnTitle(TitleGame& t) {
    if (t.game.changing() || t.game.currentScene() != "title" || !t.title()) {
        if (t.game.changing())
            ADD_FAILURE() << "the title is leaving: the gate opened";
        else
            ADD_FAILURE() << "the title is gone, " << t.game.currentScene() << " is current: the gate opened";
        return nullptr;
    }
    return t.title();
}

// The press is counted in its own frame: after the frame of the press and 99 more the count is 100.
TEST(ParentsGate, OpensOnTheHundredAndFirstFrameNotTheHundredth) {
    Titled s;
    TitleGame& t = s.t;
    t.game.clearRecords();
    t.touch(TouchPhase::Began, kParentsX, kParentsY, 100);
    EXPECT_EQ(t.title()->parentsHoldFrames(), 100);
    EXPECT_FALSE(t.game.changing());
    EXPECT_EQ(t.find("parentsButton")->alpha(), 0.5);
    EXPECT_EQ(t.find("parentsLabel")->alpha(), 0.5);
    EXPECT_EQ(t.find("parentsHint")->alpha(), 1);
    EXPECT_EQ(t.textOf("parentsHint"), "Hold for 3 seconds");
    EXPECT_EQ(t.game.soundsPlayed(), std::vector<std::string>{"button.wav"});
    t.game.runFrames(1);
    EXPECT_TRUE(t.game.changing()) << "at once, with no wait";
    EXPECT_TRUE(t.game.app().registry().isLoaded("credits2"));
    EXPECT_EQ(t.savedSettings()["puzzleplace"], 100);
    t.touch(TouchPhase::Ended, kParentsX, kParentsY);
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.currentScene(), "credits2");
}

// Lifted in the box after 100 counted frames, slid off, lifted outside the box with no move reported
// before it, or cancelled: nothing opens, the count is back at 0, the hint fades out and the button
// and its label are at full opacity again.
TEST(ParentsGate, DisarmedBySlidingOffAndByAnyEndOfTheTouch) {
    struct Case {
        const char* what;
        std::vector<std::pair<TouchPhase, double>> after;  // events after the press and 100 frames, with x
    };
    const Case cases[] = {
        {"lifted in the box", {{TouchPhase::Ended, kParentsX}}},
        {"slid off", {{TouchPhase::Moved, kOffTheBoxX}}},
        {"slid off and back", {{TouchPhase::Moved, kOffTheBoxX}, {TouchPhase::Moved, kParentsX}}},
        {"lifted outside without a move", {{TouchPhase::Ended, kOffTheBoxX}}},
        {"cancelled", {{TouchPhase::Cancelled, kParentsX}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Titled s;
        TitleGame& t = s.t;
        t.touch(TouchPhase::Began, kParentsX, kParentsY, 99);
        for (const auto& [phase, x] : c.after) t.touch(phase, x, kParentsY);
        scenes::TitleScene* title = stillOnTitle(t);
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->parentsHoldActive());
        EXPECT_EQ(title->parentsHoldFrames(), 0);
        t.game.runMs(400);
        ASSERT_NE(stillOnTitle(t), nullptr);
        EXPECT_EQ(t.find("parentsHint")->alpha(), 0);
        const bool fingerBackOnButton = c.after.size() == 2;
        EXPECT_EQ(t.find("parentsButton")->alpha(), fingerBackOnButton ? 0.5 : 1);
        EXPECT_EQ(t.find("parentsLabel")->alpha(), fingerBackOnButton ? 0.5 : 1);
        t.game.runFrames(200);
        ASSERT_NE(stillOnTitle(t), nullptr);
        EXPECT_EQ(t.title()->parentsHoldFrames(), 0) << "coming back into the box does not arm the hold";
        if (fingerBackOnButton) t.touch(TouchPhase::Ended, kParentsX, kParentsY);
        // A new press starts from 0.
        t.touch(TouchPhase::Began, kParentsX, kParentsY, 100);
        EXPECT_FALSE(t.game.changing());
        t.game.runFrames(1);
        EXPECT_TRUE(t.game.changing());
        t.touch(TouchPhase::Ended, kParentsX, kParentsY);
        ASSERT_TRUE(t.game.settle());
    }
}

// The gate works while the settings panel is open, and its save writes the panel's choices too; under
// the generic store the button is hidden and nothing opens there.
TEST(ParentsGate, WorksWithThePanelOpenAndIsAbsentUnderTheGenericStore) {
    {
        Titled s;
        TitleGame& t = s.t;
        ASSERT_TRUE(t.game.tapObject("settingsButton"));
        t.game.runMs(600);
        ASSERT_TRUE(t.game.tapObject("piecesPanel"));
        EXPECT_EQ(t.savedSettings()["numberofpieces"], 9);
        t.touch(TouchPhase::Began, kParentsX, kParentsY, 101);
        EXPECT_TRUE(t.game.changing());
        EXPECT_EQ(t.savedSettings()["numberofpieces"], 12);
        t.touch(TouchPhase::Ended, kParentsX, kParentsY);
        ASSERT_TRUE(t.game.settle());
        ASSERT_TRUE(t.enterTitle());
        EXPECT_FALSE(t.title()->settingsPanelOpen());
        EXPECT_EQ(t.textOf("piecesCount"), "12");
    }
    {
        shell::test::GameOptions o;
        o.flavour = shell::StoreFlavour::otherapp;
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        t.touch(TouchPhase::Began, 185, kParentsY, 150);
        EXPECT_FALSE(t.game.changing());
        EXPECT_EQ(t.title()->parentsHoldFrames(), 0);
        t.touch(TouchPhase::Ended, 185, kParentsY);
    }
}

// The banner's holds count from the frame after the press; the act comes when the count passes 100.
constexpr double kPromoX = 255, kPromoY = 275, kCloseX = 76, kCloseY = 242;

TEST(BannerHolds, ThePromotionOpensTheStoreOnceAtTheHundredAndFirstCount) {
    Titled s;
    TitleGame& t = s.t;
    t.game.clearRecords();
    t.touch(TouchPhase::Began, kPromoX, kPromoY, 101);
    EXPECT_EQ(t.title()->promoHoldFrames(), 100);
    EXPECT_EQ(t.linksOpened(), 0u);
    EXPECT_EQ(t.find("promoPicture")->alpha(), 0.5);
    EXPECT_EQ(t.find("promoHint")->alpha(), 1);
    t.game.runFrames(1);
    ASSERT_EQ(t.linksOpened(), 1u);
    EXPECT_EQ(t.game.links()[0].text, "market://details?id=com.hollentor.ponyparade");
    EXPECT_EQ(t.title()->promoHoldFrames(), 0);
    EXPECT_EQ(t.find("promoPicture")->alpha(), 1);
    // The finger stays down: nothing counts and nothing more opens; a move in the box dims again.
    t.touch(TouchPhase::Moved, kPromoX + 5, kPromoY, 200);
    EXPECT_EQ(t.linksOpened(), 1u);
    EXPECT_EQ(t.find("promoPicture")->alpha(), 0.5);
    t.touch(TouchPhase::Ended, kPromoX + 5, kPromoY);
    EXPECT_EQ(t.find("promoPicture")->alpha(), 1);
    EXPECT_EQ(t.game.currentScene(), "title");
    EXPECT_EQ(t.game.soundsPlayed(), std::vector<std::string>{"button.wav"});
}

TEST(BannerHolds, TapsSlidesAndEndsOnlyDimAndShowTheHint) {
    struct Case {
        const char* what;
        double x, y;                                      // the press
        std::vector<std::pair<TouchPhase, double>> then;  // events after 50 frames, with x
    };
    const Case cases[] = {
        {"a tap on the picture", kPromoX, kPromoY, {{TouchPhase::Ended, kPromoX}}},
        // The box is the picture's own 170 x 144, twice what is drawn: x 170 to 340.
        {"slid off the picture's box", kPromoX, kPromoY, {{TouchPhase::Moved, 341}}},
        {"lifted outside the box with no move", kPromoX, kPromoY, {{TouchPhase::Ended, 341}}},
        {"a tap on the close button", kCloseX, kCloseY, {{TouchPhase::Ended, kCloseX}}},
        {"cancelled on the close button", kCloseX, kCloseY, {{TouchPhase::Cancelled, kCloseX}}},
        {"slid off the close button", kCloseX, kCloseY, {{TouchPhase::Moved, kCloseX + 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Titled s;
        TitleGame& t = s.t;
        const bool close = c.x == kCloseX;
        const std::string control = close ? "bannerClose" : "promoPicture";
        const std::string hint = close ? "closeHint" : "promoHint";
        t.touch(TouchPhase::Began, c.x, c.y, 50);
        EXPECT_EQ(t.find(control)->alpha(), 0.5);
        EXPECT_EQ(t.find(hint)->alpha(), 1);
        for (const auto& [phase, x] : c.then) t.touch(phase, x, c.y);
        EXPECT_EQ(t.find(control)->alpha(), 1);
        t.game.runMs(400);
        EXPECT_EQ(t.find(hint)->alpha(), 0);
        t.game.runFrames(150);
        EXPECT_EQ(close ? t.title()->closeHoldFrames() : t.title()->promoHoldFrames(), 0);
        EXPECT_EQ(t.linksOpened(), 0u);
        EXPECT_TRUE(t.title()->adsActive());
        t.touch(TouchPhase::Ended, c.x, c.y);
    }
}

// The close hold removes the banner for good: saved on disk at once, faded out over 600 ms, taking no
// more touches; the buttons stay where they are until the next entry, which has no banner.
TEST(BannerHolds, RemovalIsSavedAtOnceAndLastsAcrossEntriesAndLaunches) {
    eng::test::TempDir docs;
    shell::test::GameOptions o;
    o.documentsFolder = docs.str();
    {
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        t.game.settings().set(shell::settings::kBackHelp, false);  // stored by nobody's save yet
        t.touch(TouchPhase::Began, kCloseX, kCloseY, 101);
        EXPECT_EQ(t.savedSettings()["adsactive3"], true);
        t.game.runFrames(1);
        EXPECT_EQ(t.savedSettings()["adsactive3"], false) << "on disk at once";
        EXPECT_EQ(t.savedSettings()["backhelp"], false) << "the whole box";
        EXPECT_FALSE(t.title()->adsActive());
        t.touch(TouchPhase::Moved, kCloseX, kCloseY, 200);
        EXPECT_EQ(t.title()->closeHoldFrames(), 0) << "the close hold counts no further";
        t.touch(TouchPhase::Ended, kCloseX, kCloseY);
        t.game.runMs(600);
        for (const char* name : {"bannerPlate", "promoPicture", "promoText", "bannerClose", "closeHint"})
            EXPECT_EQ(t.find(name)->alpha(), 0) << name;
        EXPECT_DOUBLE_EQ(t.find("parentsButton")->x(), 407) << "nothing moves during the visit";
        EXPECT_DOUBLE_EQ(t.find("settingsButton")->x(), 35);
        t.game.clearRecords();
        t.game.tap(kCloseX, kCloseY);
        t.game.tap(kPromoX, kPromoY);
        EXPECT_TRUE(t.game.soundsPlayed().empty()) << "a faded banner takes no touches";
        ASSERT_TRUE(t.openPuzzleAt(100));
        ASSERT_TRUE(t.enterTitle());
        EXPECT_DOUBLE_EQ(t.find("parentsButton")->x(), 185);
        EXPECT_DOUBLE_EQ(t.find("settingsButton")->x(), 320);
        EXPECT_EQ(t.find("bannerClose")->alpha(), 0);
    }
    {
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        EXPECT_FALSE(t.title()->adsActive()) << "and at the next launch";
        EXPECT_EQ(t.find("promoPicture")->alpha(), 0);
    }
}

// Each store opens its own page, the Nook store none; in all of them the hold acts alike.
TEST(BannerHolds, ThePromotionLinkFollowsTheFlavour) {
    struct Case {
        shell::StoreFlavour flavour;
        const char* link;  // "" for none
    };
    const Case cases[] = {
        {shell::StoreFlavour::googleapp, "market://details?id=com.hollentor.ponyparade"},
        {shell::StoreFlavour::samsungapp, "samsungapps://SellerDetail/hollentorstudio"},
        {shell::StoreFlavour::appleapp, "https://apple.co/hollentor"},
        {shell::StoreFlavour::nookapp, ""},
    };
    for (const Case& c : cases) {
        shell::test::GameOptions o;
        o.flavour = c.flavour;
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        t.game.clearRecords();
        t.touch(TouchPhase::Began, kPromoX, kPromoY, 102);
        // The act, with the finger still down: the count back at 0, the picture at full opacity
        // again and the touch let go, whether or not the flavour has a page to open.
        EXPECT_EQ(t.title()->promoHoldFrames(), 0);
        EXPECT_EQ(t.find("promoPicture")->alpha(), 1) << "the hold has not acted";
        EXPECT_FALSE(t.game.rt().touch().focus());
        t.touch(TouchPhase::Ended, kPromoX, kPromoY);
        if (*c.link) {
            ASSERT_EQ(t.linksOpened(), 1u) << c.link;
            EXPECT_EQ(t.game.links()[0].text, c.link);
        } else {
            EXPECT_EQ(t.linksOpened(), 0u) << "the Nook store has no page for the promotion";
        }
    }
}

TEST(BannerHolds, BothWorkWhileTheSettingsPanelIsOpen) {
    Titled s;
    TitleGame& t = s.t;
    ASSERT_TRUE(t.game.tapObject("settingsButton"));
    t.game.runMs(600);
    t.touch(TouchPhase::Began, kPromoX, kPromoY, 102);
    t.touch(TouchPhase::Ended, kPromoX, kPromoY);
    EXPECT_EQ(t.linksOpened(), 1u);
    t.touch(TouchPhase::Began, kCloseX, kCloseY, 102);
    t.touch(TouchPhase::Ended, kCloseX, kCloseY);
    EXPECT_FALSE(t.title()->adsActive());
    EXPECT_TRUE(t.title()->settingsPanelOpen());
}

}  // namespace
