// The older key handler, loaded beside start-up's listener while real scenes are shown, with keys
// delivered through the runtime's input phase on the virtual clock.
#include "dormant/keypress.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/puzzle_scene.hpp"
#include "scenes/credits_scene.hpp"
#include "shell/game_scene.hpp"
#include "shell/scene_names.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/support/game_fixture.hpp"

namespace dormant {
namespace {

using eng::KeyPhase;
using shell::StoreFlavour;
using shell::test::Game;
using shell::test::GameOptions;

GameOptions options(StoreFlavour flavour) {
    GameOptions o;
    o.flavour = flavour;
    return o;
}

using Key = std::pair<std::string, KeyPhase>;
const Key backDown{eng::kKeyBack, KeyPhase::Down}, backUp{eng::kKeyBack, KeyPhase::Up};
const Key upDown{eng::kKeyVolumeUp, KeyPhase::Down}, upUp{eng::kKeyVolumeUp, KeyPhase::Up};
const Key downDown{eng::kKeyVolumeDown, KeyPhase::Down}, downUp{eng::kKeyVolumeDown, KeyPhase::Up};

using Steps = std::vector<std::string>;
// The observer's reports are compared with these lists as a whole, so a step that is missing,
// added or moved fails the row.
const Steps puzzleSteps = {"removeallsprites", "cleanupthesounds", "removeallthelisteners", "lastscene",
                           "changeScene"};
// The steps before and after the links are the same for every store, and only the middle part
// varies. Two links give ten steps in all, three give eleven.
Steps creditsSteps(std::vector<std::string> links) {
    Steps s = {"moveeverything", "backtomain", "listenforback", "weblink"};
    s.insert(s.end(), links.begin(), links.end());
    s.insert(s.end(), {"Particles", "cleanSounds", "lastscene", "changeScene"});
    return s;
}
const Steps creditsGoogle = creditsSteps({"ratelink", "appslink", "appslink2"});
const Steps creditsOther = creditsSteps({"appslinknook", "appslinknook2"});
const Steps creditsNook =
    creditsSteps({"ratelink", "tolvern1touched", "tolvern2touched", "tolvern3touched", "tolvern4touched",
                  "tolvern5touched", "tolvern6touched", "appslinknook", "appslinknook2"});

// A game showing a scene, with the key handler loaded once the scene is in place.
struct Shown {
    // The value is stored after the scene is entered, so it replaces anything written on the way
    // in; nullopt leaves the setting as it is. With midChange the constructor returns ten frames
    // into the crossfade and `entered` stays false, which callers have to allow for.
    Shown(StoreFlavour flavour, const std::string& scene, const std::optional<eng::BoxValue>& stored,
          bool midChange = false)
        : game(options(flavour)) {
        if (midChange) {
            game.scenewright().changeScene(scene.c_str(), shell::kEffectCrossfade);
            game.runFrames(10);
        } else {
            entered = game.enter(scene);
        }
        if (stored) game.settings().set(kLastSceneKey, *stored);
        keypress = std::make_unique<Keypress>(game.app());
        // The callback holds `this`, so a Shown has to stay where it was constructed; copying or
        // moving it would leave the handler writing to the old object.
        keypress->setStepObserver([this](std::string_view s) { steps.emplace_back(s); });
    }

    // Pressing only queues the event; the frame that follows delivers it, so the effects can be
    // checked as soon as this returns.
    void key(const Key& k) {
        game.pressKey(k.first, k.second);
        game.runFrames(1);
    }
    shell::GameScene* scene(const std::string& name) {
        return dynamic_cast<shell::GameScene*>(game.app().registry().instance(name));
    }
    // The titles of every alert made so far, answering each in turn.
    std::vector<std::string> answerAlerts() {
        std::vector<std::string> titles;
        // Each answer uncovers the next alert, and the loop ends when none is left, so a second
        // call returns an empty list. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        while (auto a = game.alert()) {
            EXPECT_EQ(a->message, kWhereIAm);
            EXPECT_EQ(a->buttons, std::vector<std::string>{kWhereIAmButton});
            titles.push_back(a->title);
            game.answerAlert(1);
        }
        return titles;
    }
    std::optional<eng::BoxValue> savedLastscene() {
        // Reads the settings file itself and not the values in memory, to show that the change was
        // really written. Parsing is told not to throw: a missing or broken file gives a value
        // that is not an object, and so nullopt.
        std::ifstream in(game.settings().filePath());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || !j.contains(kLastSceneKey) || !j[kLastSceneKey].is_string())
            return std::nullopt;
        return eng::BoxValue(j[kLastSceneKey].get<std::string>());
    }

    // Members are destroyed in reverse order, so the handler goes before the game it was built on.
    // Keep `game` above `keypress`.
    Game game;
    bool entered = false;
    std::unique_ptr<Keypress> keypress;
    Steps steps;
};

// What is still registered of a scene that should have let go of everything: frame and key
// listeners and sounds, and with `timers` its timers too (tweens run on by themselves until the scene
// is destroyed).
std::vector<std::string> stillHeld(shell::GameScene& scene, bool timers) {
    // Returns kind and name as text instead of a count, so that a failed comparison with an empty
    // list tells which registration was left behind.
    std::vector<std::string> out;
    for (const shell::Leftover& l : scene.scope().pending())
        if (l.kind != "tween" && (timers || l.kind != "timer")) out.push_back(l.kind + " " + l.name);
    return out;
}

// Objects under `node` that still carry a touch listener.
int touchListenersUnder(const eng::DisplayObject& node) {
    // Counts the node itself and then goes down through the groups; the cast is valid only because
    // isDisplayGroup() was asked first.
    int n = node.hasTouchListeners() ? 1 : 0;
    if (node.isDisplayGroup())
        for (const auto& c : static_cast<const eng::Group&>(node).children()) n += touchListenersUnder(*c);
    return n;
}

struct Row {
    std::string what;
    StoreFlavour flavour;
    std::string scene;
    // The value of the last-scene setting when the keys arrive. It may disagree with the scene
    // really shown, and nullopt means that nothing is set.
    std::optional<eng::BoxValue> stored;
    std::vector<Key> keys;
    Steps steps;                        // the handler's steps of leaving, in order
    std::vector<std::string> alerts;    // the titles of the alerts, in order
    bool midChange = false;             // the keys come during the crossfade into the scene
    int pause = 0;                      // frames between the last two keys
    std::optional<std::string> endsOn;  // the scene shown in the end, when the handler does not decide it
};

TEST(KeypressTest, KeysPhasesStoredValuesAndFlavours) {
    const std::string puzzle = shell::puzzleSceneName(5);
    const std::string credits = shell::kCreditsScene;
    const std::string title = shell::kTitleScene;
    const eng::BoxValue p(kLastScenePuzzle), c(kLastSceneCredits), m(kLastSceneMenu);
    // Each key event raises one alert titled with the value stored at that moment, which is why a
    // second release reads "menu": the first had already stored it. A number is shown as its
    // digits and a missing value as an empty title. The handler leaves only on a release of back,
    // with a stored value that matches the screen shown and no crossfade under way.
    const std::vector<Row> rows = {
        {"back released on a puzzle", StoreFlavour::googleapp, puzzle, p, {backUp}, puzzleSteps, {"puzzle"}},
        {"back released on a puzzle, other store",
         StoreFlavour::otherapp,
         puzzle,
         p,
         {backUp},
         puzzleSteps,
         {"puzzle"}},
        {"back released on a puzzle, Nook",
         StoreFlavour::nookapp,
         puzzle,
         p,
         {backUp},
         puzzleSteps,
         {"puzzle"}},
        {"back pressed and released on a puzzle",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {backDown, backUp},
         puzzleSteps,
         {"puzzle", "puzzle"}},
        {"back pressed only: the clean-up waits for the release",
         StoreFlavour::appleapp,
         puzzle,
         p,
         {backDown},
         {},
         {"puzzle"}},
        {"a second release before the change ends",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {backUp, backUp},
         puzzleSteps,
         {"puzzle", "menu"}},
        {"a release during the crossfade into the puzzle",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {backUp},
         {},
         {"puzzle"},
         true},
        {"a release during the crossfade out of the puzzle, left by start-up's listener",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {backDown, backUp},
         {},
         {"puzzle", "puzzle"},
         false,
         10,
         title},
        {"back released on the parents' screen",
         StoreFlavour::googleapp,
         credits,
         c,
         {backUp},
         creditsGoogle,
         {"credits"}},
        {"back released on the parents' screen, other store",
         StoreFlavour::otherapp,
         credits,
         c,
         {backUp},
         creditsOther,
         {"credits"}},
        {"back released on the parents' screen, Nook",
         StoreFlavour::nookapp,
         credits,
         c,
         {backUp},
         creditsNook,
         {"credits"}},
        {"back pressed and released on the parents' screen",
         StoreFlavour::nookapp,
         credits,
         c,
         {backDown, backUp},
         creditsNook,
         {"credits", "credits"}},
        {"back on the title with menu stored",
         StoreFlavour::appleapp,
         title,
         m,
         {backDown, backUp},
         {},
         {"menu", "menu"}},
        {"nothing stored", StoreFlavour::googleapp, puzzle, std::nullopt, {backUp}, {}, {""}},
        {"a number stored", StoreFlavour::googleapp, puzzle, eng::BoxValue(5), {backUp}, {}, {"5"}},
        {"credits stored while a puzzle shows",
         StoreFlavour::googleapp,
         puzzle,
         c,
         {backUp},
         {},
         {"credits"}},
        {"puzzle stored while the parents' screen shows",
         StoreFlavour::nookapp,
         credits,
         p,
         {backUp},
         {},
         {"puzzle"}},
        {"any other key",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {{"a", KeyPhase::Down}, {"a", KeyPhase::Up}},
         {},
         {"puzzle", "puzzle"}},
        {"volume keys on a puzzle",
         StoreFlavour::googleapp,
         puzzle,
         p,
         {upDown, upUp, downDown, downUp},
         {},
         {"puzzle", "puzzle", "puzzle", "puzzle"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Shown s(r.flavour, r.scene, r.stored, r.midChange);
        ASSERT_TRUE(s.entered || r.midChange);
        shell::GameScene* scene = s.scene(r.scene);
        ASSERT_NE(scene, nullptr);
        // A row with steps is one in which the handler leaves the screen; the expectations below
        // branch on this.
        const bool leaves = !r.steps.empty();

        for (std::size_t i = 0; i < r.keys.size(); ++i) {
            // The pause comes just before the last key. In the row with 10 frames, start-up's
            // listener has acted on the press by then, so the release falls into the crossfade
            // that it began.
            if (i + 1 == r.keys.size()) s.game.runFrames(r.pause);
            s.key(r.keys[i]);
        }
        EXPECT_EQ(s.steps, r.steps);
        EXPECT_FALSE(s.game.rt().exitRequested());
        if (leaves) {
            // Asked for at once: the change runs in the very frame of the release.
            EXPECT_TRUE(s.game.changing());
            EXPECT_EQ(s.game.scenewright().getNextScene(), title);
            // The setting is checked in memory here and in the file on the next line, since a
            // value that was only set would be lost when the game closes.
            EXPECT_EQ(s.game.settings().getString(kLastSceneKey), kLastSceneMenu);
            EXPECT_EQ(s.savedLastscene(), m);
            // The screen let go of everything before the change came (a press that start-up's
            // listener saw has the screen's own leaving timer running as well).
            EXPECT_EQ(stillHeld(*scene, false), std::vector<std::string>{});
            EXPECT_EQ(touchListenersUnder(*s.game.scenewright().currScreen()), 0);
        } else {
            // A key that does not make the handler leave must not touch the setting either, and a
            // value that was absent stays absent.
            EXPECT_EQ(s.game.settings().get(kLastSceneKey), r.stored);
        }
        EXPECT_EQ(s.answerAlerts(), r.alerts);
        ASSERT_TRUE(s.game.settle());
        // An explicit end scene wins; otherwise it is the title if the handler left and the
        // starting scene if it did not.
        EXPECT_EQ(s.game.currentScene(), r.endsOn.value_or(leaves ? title : r.scene));
        // Where the screen stays, its own poll for the back key must still be registered, or the
        // player could no longer leave. Rows on the title, and rows in which something else
        // changes the scene, are left out.
        if (!leaves && !r.endsOn && r.scene != title) {
            EXPECT_TRUE(scene->scope().hasFrameListener("listenforback"));
        }
    }
}

TEST(KeypressTest, VolumeKeysStepTheMasterVolumeWithinZeroAndOne) {
    struct Case {
        std::string what;
        double before;
        std::vector<Key> keys;
        double after;
    };
    // Every press is followed by its release, so eleven presses make 22 key events. That is enough
    // to go past the end of the range and show that the volume stops there.
    std::vector<Key> elevenDown, elevenUp;
    for (int i = 0; i < 11; ++i) {
        elevenDown.insert(elevenDown.end(), {downDown, downUp});
        elevenUp.insert(elevenUp.end(), {upDown, upUp});
    }
    const std::vector<Case> cases = {
        {"up at 0.95 gives 1", 0.95, {upDown}, 1.0},
        {"up at 1 changes nothing", 1.0, {upDown}, 1.0},
        {"down at 0.05 gives 0", 0.05, {downDown}, 0.0},
        {"down at 0 changes nothing", 0.0, {downDown}, 0.0},
        {"the releases change nothing", 0.5, {upUp, downUp}, 0.5},
        {"eleven presses down from 1 end at 0", 1.0, elevenDown, 0.0},
        {"eleven presses up from 0 end at 1", 0.0, elevenUp, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(StoreFlavour::googleapp, shell::kTitleScene, eng::BoxValue(kLastSceneMenu));
        s.game.app().audio().setMasterVolume(c.before);
        // Clears the record made by setting the starting volume, so that the loop below sees only
        // what the keys caused.
        s.game.app().audio().clearRecords();
        for (const Key& k : c.keys) s.key(k);
        // The comparison is exact. Repeated steps in floating point gather small errors, so the
        // ends are reached exactly only if the handler limits the result to 0 and 1.
        EXPECT_EQ(s.game.app().audio().masterVolume(), c.after);
        // Looks at every volume that was sent and not just the last one, since a value briefly out
        // of range would not show in the final reading.
        for (const eng::SoundRecord& rec : s.game.sounds()) {
            if (rec.op != eng::SoundOp::MasterVolume) continue;
            EXPECT_GE(rec.volume, 0.0);
            EXPECT_LE(rec.volume, 1.0);
        }
        // Releases raise an alert too, although they leave the volume alone, so the count equals
        // all key events and not just the presses.
        EXPECT_EQ(s.answerAlerts().size(), c.keys.size());
        EXPECT_TRUE(s.steps.empty());
    }
}

TEST(KeypressTest, EveryKeyEventCountsAsHandled) {
    Shown s(StoreFlavour::appleapp, shell::kTitleScene, eng::BoxValue(kLastSceneMenu));
    // The handler is called directly here because its return value is the point, and that is not
    // visible when keys go through the runtime. Unknown keys have to return true as well.
    for (const char* name : {eng::kKeyBack, eng::kKeyVolumeUp, eng::kKeyVolumeDown, "a", "space"})
        for (KeyPhase phase : {KeyPhase::Down, KeyPhase::Up})
            EXPECT_TRUE(s.keypress->onKeyEvent({name, phase, s.game.rt().timeMs()})) << name;
    // The ten events above have each left an alert waiting; they are dropped unanswered.
    s.game.app().alerts().dropAll();
}

TEST(KeypressTest, ReleasingBackOnARealPuzzleLeavesNothingOfItAndTheTitleTakesTouches) {
    Game game(options(StoreFlavour::googleapp));
    ASSERT_TRUE(game.enter(shell::puzzleSceneName(9)));
    auto* scene =
        dynamic_cast<puzzle::PuzzleScene*>(game.app().registry().instance(shell::puzzleSceneName(9)));
    ASSERT_NE(scene, nullptr);
    // The handle is taken before the change so that the checks below look at the puzzle's group
    // even after another screen has become current. It turns empty when the group is destroyed,
    // which is tested once the title is up.
    const eng::Handle<eng::DisplayObject> group = game.scenewright().currScreen();
    game.settings().set(kLastSceneKey, kLastScenePuzzle);
    Keypress keypress(game.app());

    // Press and release in one go: start-up's listener raises its flag on the press, the handler
    // leaves on the release, and the puzzle's own poll is gone before the frame could see the flag.
    game.pressBack();
    EXPECT_TRUE(game.changing());
    // Timers are included here, unlike in the table of rows: no frame ran between press and
    // release, so the puzzle never started its own leaving timer.
    EXPECT_EQ(stillHeld(*scene, true), std::vector<std::string>{});
    EXPECT_EQ(touchListenersUnder(*group), 0);
    EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
    EXPECT_EQ(game.settings().getString(kLastSceneKey), kLastSceneMenu);

    // Both alerts, then the title.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(game.alert());
        EXPECT_EQ(game.alert()->message, kWhereIAm);
        game.answerAlert(1);
    }
    EXPECT_FALSE(game.alert());
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::kTitleScene);
    EXPECT_FALSE(group);
    // A focus still set on an object of the old screen would keep touches from the title, so it
    // has to be gone before the tap below.
    EXPECT_FALSE(game.rt().touch().focus());

    // A tap on a thumbnail reaches the title and opens that puzzle.
    ASSERT_TRUE(game.tapObject("thumbnail1"));
    ASSERT_TRUE(game.runUntil([&] { return game.changing(); }, 30));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::puzzleSceneName(1));
}

TEST(KeypressTest, ReleasingBackInTheMiddleOfADragLeavesNoFocusForTheTitle) {
    Game game(options(StoreFlavour::googleapp));
    ASSERT_TRUE(game.enter(shell::puzzleSceneName(3)));
    auto* scene =
        dynamic_cast<puzzle::PuzzleScene*>(game.app().registry().instance(shell::puzzleSceneName(3)));
    ASSERT_NE(scene, nullptr);
    const eng::Handle<eng::DisplayObject> group = game.scenewright().currScreen();
    game.settings().set(kLastSceneKey, kLastScenePuzzle);
    Keypress keypress(game.app());

    // A finger on a piece in the tray, dragging it.
    eng::Handle<eng::DisplayObject> piece;
    const auto& pieces = scene->state().board.pieceImages;
    // Pieces are counted from 1. The loop stops at the first visible one, as the others cannot be
    // touched.
    for (int k = 1; k <= pieces.count() && !piece; ++k)
        if (pieces[k].image->isVisible()) piece = pieces[k].image;
    ASSERT_TRUE(piece);
    const auto at = Game::centreOf(piece);
    game.touch(eng::TouchPhase::Began, at.x, at.y);
    game.runFrames(1);
    game.touch(eng::TouchPhase::Moved, at.x + 30, at.y + 20);
    game.runFrames(1);
    // These checks make sure that a drag is really in progress; without them the test could pass
    // with the finger on nothing.
    ASSERT_TRUE(piece->hasTouchListeners());
    ASSERT_EQ(game.rt().touch().focus(), piece);
    EXPECT_FALSE(scene->state().play.handFree);

    // Only the release is sent, so start-up's listener sees no press and a single alert is made.
    game.pressKey(eng::kKeyBack, KeyPhase::Up);
    game.runFrames(1);
    EXPECT_TRUE(game.changing());
    EXPECT_EQ(stillHeld(*scene, true), std::vector<std::string>{});
    EXPECT_EQ(touchListenersUnder(*group), 0);

    // The finger goes on and lifts during the crossfade; then the alert, and the title.
    game.touch(eng::TouchPhase::Moved, at.x + 60, at.y + 40);
    game.runFrames(1);
    game.touch(eng::TouchPhase::Ended, at.x + 60, at.y + 40);
    game.runFrames(1);
    ASSERT_TRUE(game.answerAlert(1));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::kTitleScene);
    EXPECT_FALSE(game.rt().touch().focus());
    ASSERT_TRUE(game.tapObject("thumbnail2"));
    ASSERT_TRUE(game.runUntil([&] { return game.changing(); }, 30));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::puzzleSceneName(2));
}

// A finished puzzle with a winged pony cancels every running tween as it is left; the handler does so
// before it asks for the title, so the title's own tweens, made as it is built, run on.
TEST(KeypressTest, LeavingAFinishedWingedPuzzleCancelsItsTweensBeforeTheTitleIsBuilt) {
    Game game(options(StoreFlavour::googleapp));
    ASSERT_TRUE(game.enter(shell::puzzleSceneName(5)));
    auto* scene =
        dynamic_cast<puzzle::PuzzleScene*>(game.app().registry().instance(shell::puzzleSceneName(5)));
    ASSERT_NE(scene, nullptr);
    puzzle::test::ScenePeer peer{*scene};
    // The next piece is asked for again after each drag because the tray changes as pieces go
    // home; 0 means that none is left.
    for (int k = puzzle::test::trayPiece(peer); k != 0; k = puzzle::test::trayPiece(peer))
        ASSERT_TRUE(puzzle::test::dragPieceHome(game, peer, k, 2));
    ASSERT_TRUE(scene->state().celebration.puzzleComplete);
    game.runFrames(90);  // the wing swing and the falling stars are under way
    // Without a running tween the cancelling below would have nothing to act on and the test would
    // show nothing.
    ASSERT_GT(game.rt().tweens().size(), 0u);
    const eng::Handle<eng::DisplayObject> group = game.scenewright().currScreen();
    game.settings().set(kLastSceneKey, kLastScenePuzzle);
    Keypress keypress(game.app());

    game.pressKey(eng::kKeyBack, KeyPhase::Up);
    game.runFrames(1);
    EXPECT_TRUE(game.changing());
    // trans() is a variant, and std::get<int> throws if it holds another type, so the type is
    // asserted first.
    ASSERT_TRUE(std::holds_alternative<int>(scene->trans()));
    EXPECT_GT(std::get<int>(scene->trans()), 0);
    EXPECT_EQ(stillHeld(*scene, true), std::vector<std::string>{});
    EXPECT_EQ(touchListenersUnder(*group), 0);

    ASSERT_TRUE(game.answerAlert(1));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::kTitleScene);
    // The banner faded in with the title.
    EXPECT_EQ(game.find("bannerPlate")->alpha(), 1.0);
}

TEST(KeypressTest, TheLiveGameNeverLoadsTheHandler) {
    Game game(options(StoreFlavour::googleapp));
    ASSERT_TRUE(game.enter(shell::puzzleSceneName(1)));
    game.settings().set(kLastSceneKey, kLastScenePuzzle);
    // A count of one shows that nothing besides start-up registered for keys; loading the handler
    // during start-up would raise it.
    EXPECT_EQ(game.rt().keys().listenerCount(), 1u);  // start-up's
    // This is the same input that makes the loaded handler leave a puzzle: the value "puzzle"
    // stored and back released. Here it must cause no alert and no change, even after several
    // frames.
    game.pressKey(eng::kKeyBack, KeyPhase::Up);
    game.runFrames(5);
    EXPECT_FALSE(game.alert());
    EXPECT_FALSE(game.changing());
    EXPECT_EQ(game.currentScene(), shell::puzzleSceneName(1));
}

}  // namespace
}  // namespace dormant
