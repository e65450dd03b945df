#pragma once
// The game on the headless runtime, for scene tests: an App with silent audio, recorded links, a fixed
// seed and the settings defaults, start-up run with or without its splash, and every scene of the
// game registered (stubs may be added). A test enters a scene by name on the virtual clock and drives
// it through the real touch dispatcher:
//
//   shell::test::Game game;                 // start-up without the splash
//   ASSERT_TRUE(game.enter("puzzle3"));     // changeScene + the whole crossfade
//   game.tapObject("backbutton");           // a touch at the object's centre, then one frame
//   game.runMs(200);
//   EXPECT_EQ(game.currentScene(), "title");
//
// Whatever a scene's scope had to remove when its module was unloaded is a leftover; the fixture
// fails the test for each one unless the test said it expects them (allowLeftovers()).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/startup.hpp"
#include "tests/support/harness.hpp"

namespace shell::test {

struct Point {
    double x = 0.0, y = 0.0;
};

struct GameOptions {
    int width = 960, height = 640;  // window pixels
    bool splash = false;            // run the splash and its hand-over to "title"
    // A language code ("en", "ja", "zh-Hant"…), turned into the device locale that resolves to it;
    // absent: no locale at all, which gives "en".
    std::optional<std::string> language;
    StoreFlavour flavour = StoreFlavour::googleapp;
    std::uint32_t seed = 1;
    std::string documentsFolder;     // empty: a fresh temporary folder
    bool registerGameScenes = true;  // every scene of the game, as the binary has them
    bool drawEveryFrame = false;     // the picture reads draw on demand anyway
    // Called after the App is made and before start-up runs (stub scenes, settings on disk…).
    std::function<void(App&)> beforeStartup;
};

class Game {
  public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::test::Harness& harness() { return harness_; }
    eng::Runtime& rt() { return harness_.rt(); }
    App& app() { return *app_; }
    Startup& startup() { return *startup_; }
    Scenewright& scenewright() { return *app_->scenewright(); }
    eng::Box& settings() { return app_->settingsBox(); }

    // --- Scenes ---
    // Registers a module (a stub for a test).
    void add(const std::string& name, SceneFactory factory);
    // Asks for the scene with "crossfade" and runs until the change is over; true when it is current.
    // Taken straight from the title, the game first runs the title's leaving steps, as any way out of
    // the title does (its listeners removed, the strip's place stored, the box saved).
    bool enter(const std::string& scene);
    // Runs until no change is under way (at most `limitFrames`); true when none is.
    bool settle(int limitFrames = 200);
    std::string currentScene() const { return app_->scenewright()->getCurrScene(); }
    bool changing() const { return app_->scenewright()->isChangingScene(); }

    // --- Time ---
    void runFrames(int n = 1) { harness_.stepFrames(n); }
    // Runs the frames that `ms` of virtual time take from now (100 ms = 3 frames).
    void runMs(double ms);
    bool runUntil(const std::function<bool()>& pred, int limitFrames = 1000) {
        return harness_.stepUntil(pred, limitFrames);
    }

    // --- Touches, in content units; each is queued for the next input phase ---
    eng::Handle<eng::DisplayObject> find(const std::string& name) { return harness_.find(name); }
    // The centre of an object's box on screen, in content units (0, 0 for a dead handle).
    static Point centreOf(const eng::Handle<eng::DisplayObject>& obj);
    void touch(eng::TouchPhase phase, double x, double y) { harness_.touch(phase, x, y); }
    // began + ended at a point, then one frame.
    void tap(double x, double y);
    // A tap at the centre of the named object; false when there is none.
    bool tapObject(const std::string& name);
    // "began" at the object's centre, `frames` frames, then "ended" there and one frame; false when
    // there is none.
    bool holdObject(const std::string& name, int frames);
    // began at (x0, y0), `steps` moves in a straight line to (x1, y1) one frame apart, ended there.
    void drag(double x0, double y0, double x1, double y1, int steps = 8);
    void pressKey(const std::string& name, eng::KeyPhase phase) { harness_.key(name, phase); }
    // The device's back key: "down" and "up", then one frame.
    void pressBack();

    // --- Alerts ---
    std::optional<eng::AlertInfo> alert() const { return app_->alerts().shown(); }
    // Answers the shown alert with button `index` (1-based) and runs a frame; false when none shows.
    bool answerAlert(int index);

    // --- Records ---
    const std::vector<eng::SoundRecord>& sounds() const { return app_->audio().records(); }
    // The files played, in order, since the records were last cleared.
    std::vector<std::string> soundsPlayed() const;
    const std::vector<eng::LinkRecord>& links() const { return app_->links().records(); }
    void clearRecords();

    // --- Leftovers ---
    const std::vector<Leftover>& leftovers() const { return leftovers_; }
    // This test expects leftovers: they are kept for it to read, not failed on.
    void allowLeftovers() { allowLeftovers_ = true; }

  private:
    static eng::test::HarnessSettings harnessSettings(const GameOptions& o);

    GameOptions options_;
    eng::test::Harness harness_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Startup> startup_;
    std::vector<Leftover> leftovers_;
    bool allowLeftovers_ = false;
};

}  // namespace shell::test
