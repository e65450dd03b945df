#include "shell/startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/i18n/translation_keys.hpp"
#include "shell/settings.hpp"
#include "tests/engine_services/service_fixtures.hpp"
#include "tests/support/game_fixture.hpp"
#include "tests/support/harness.hpp"

namespace {

namespace fs = std::filesystem;
using eng::test::Harness;
using eng::test::HarnessSettings;
using eng::test::TempDir;

// The frame in which a timer started in frame 0 comes due, which equals the number of steps needed
// from a fresh launch.
int framesFor(double ms) {
    return static_cast<int>(eng::dueFrame(0, ms));
}

// A title scene that is just a group: enough for the hand-over and the back key.
class StubTitle : public shell::SceneModule {
  public:
    explicit StubTitle(shell::App& app) : app_(app) {}
    shell::SceneScreen create(const shell::SceneParams*) override {
        return {app_.display().newGroup(), {}, {}};
    }

  private:
    shell::App& app_;
};

// Behaves as the stub title does and stands in for any other scene the tests register.
class StubScene : public StubTitle {
  public:
    using StubTitle::StubTitle;
};

// One launch of the game on the headless runtime, with a documents folder that outlives it.
struct Launch {
    // By the time the constructor returns, start-up has run but no frame has been stepped. The
    // title is registered before run(), ready for the hand-over, which looks it up by name;
    // leaving it out makes the hand-over fail.
    explicit Launch(const fs::path& docs, eng::DeviceInfo device = {}, bool withTitle = true)
        : harness(HarnessSettings{.assetRoot = eng::test::buildAssetDir(),
                                  .documentsFolder = docs.string(),
                                  .drawEveryFrame = false}) {
        shell::AppOptions options;
        options.documentsFolder = docs;
        options.device = std::move(device);
        // A fixed seed makes every launch draw the same random numbers.
        options.seed = 7;
        // Nothing is heard and no link is opened, yet both are still recorded, and the tests read
        // those records.
        options.audioOutput = eng::AudioOutput::Silent;
        options.linkMode = eng::LinkMode::RecordOnly;
        app = std::make_unique<shell::App>(harness.rt(), options);
        if (withTitle) {
            app->registry().add("title", [this] { return std::make_unique<StubTitle>(*app); });
            app->registry().add("puzzle1", [this] { return std::make_unique<StubScene>(*app); });
        }
        startup = std::make_unique<shell::Startup>(*app, shell::StartupOptions{.silenceLog = false});
        startup->run();
    }
    // Start-up refers to the app and the app to the harness, so they are taken down in that order;
    // the harness, declared first, goes last.
    ~Launch() {
        startup.reset();
        app.reset();
    }
    void step(int n = 1) { harness.stepFrames(n); }
    // Goes to the hand-over and then 30 frames on, the length of the 1000 ms crossfade. Counts
    // from the current frame, so it is meant for a launch that has not been stepped yet.
    void untilHandOverDone() { step(framesFor(shell::kHandOverAt) + 30); }

    Harness harness;
    std::unique_ptr<shell::App> app;
    std::unique_ptr<shell::Startup> startup;
};

// Reads in binary so that the comparison covers the exact bytes. A file that cannot be opened
// gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Startup, FreshDocumentsFolderGetsTheDefaultsSavedOnce) {
    TempDir docs;
    Launch launch(docs.path());
    const fs::path file = docs.path() / "settings.json";
    // No frame has been stepped yet, so the file must have been written by run() itself.
    ASSERT_TRUE(fs::exists(file)) << "the box is saved before the title is entered";
    // Reload from disk: what start-up stored is what a later run reads.
    eng::BoxStore store(docs.path());
    const eng::Box& box = store.openBox("settings");
    EXPECT_EQ(box.getNumber("starcount"), 0.0);
    // The first launch already counts as one.
    EXPECT_EQ(box.getNumber("pickedad"), 1.0);
    EXPECT_EQ(box.getNumber("puzzleplace"), 100.0);
    EXPECT_EQ(box.getBool("started"), true);
    EXPECT_EQ(box.getBool("adsactive3"), true);
    EXPECT_EQ(box.getNumber("numberofpieces"), 9.0);
    EXPECT_EQ(box.getBool("backhelp"), true);
    EXPECT_EQ(box.getBool("outline"), true);
    EXPECT_EQ(box.getNumber("margin"), 40.0);
    // The nine values above are all there is, so a new default needs a line here as well.
    EXPECT_EQ(box.entries().size(), 9u);
    // The run values the App holds.
    EXPECT_TRUE(launch.app->flags().googleapp);
    EXPECT_FALSE(launch.app->flags().appleapp || launch.app->flags().otherapp || launch.app->flags().nookapp);
    EXPECT_EQ(launch.app->textfactor(), 5);
    EXPECT_FALSE(launch.app->switchscene());
    EXPECT_NE(launch.app->Particles(), nullptr);
    EXPECT_NE(launch.app->scenewright(), nullptr);
}

TEST(Startup, LaterLaunchesKeepChoicesResetThePlaceAndCountToFive) {
    TempDir docs;
    { Launch first(docs.path()); }
    {
        // Changes the file between two launches, as if the player had made choices. Without the
        // save() the next launch would not see them, because it opens a store of its own.
        eng::BoxStore store(docs.path());
        eng::Box& box = store.openBox("settings");
        box.set("numberofpieces", 16);
        box.set("backhelp", false);
        box.set("outline", false);
        box.set("adsactive3", false);
        // The place and the started flag get values that start-up must overwrite, while the four
        // choices above must survive.
        box.set("puzzleplace", -420.5);
        box.set("started", false);
        ASSERT_TRUE(box.save());
    }
    for (int launchNumber = 2; launchNumber <= 7; ++launchNumber) {
        Launch again(docs.path());
        const eng::Box& box = again.app->settingsBox();
        // Launch 1 stored 1, so launch 2 reads 2 and launch 5 reads 5. Launches 6 and 7 stay at 5,
        // which is the min().
        EXPECT_EQ(box.getNumber("pickedad"), std::min(launchNumber, 5)) << "launch " << launchNumber;
        EXPECT_EQ(box.getNumber("numberofpieces"), 16.0);
        EXPECT_EQ(box.getBool("backhelp"), false);
        EXPECT_EQ(box.getBool("outline"), false);
        EXPECT_EQ(box.getBool("adsactive3"), false);
        EXPECT_EQ(box.getNumber("puzzleplace"), 100.0);
        EXPECT_EQ(box.getBool("started"), true);
    }
}

TEST(Startup, CorruptSettingsFileDoesNotStopTheGame) {
    TempDir docs;
    // Broken in two ways: the text stops in the middle of a word, and outline holds a text where a
    // boolean is needed. The number of pieces comes before the damage and can still be read.
    const std::string damaged = "{\"numberofpieces\": 16, \"outline\": \"no\", \"backhelp\": fal";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // launch reads it.
    std::ofstream(docs.path() / "settings.json") << damaged;
    Launch launch(docs.path());
    launch.untilHandOverDone();
    EXPECT_EQ(launch.app->scenewright()->getCurrScene(), "title");
    const eng::Box& box = launch.app->settingsBox();
    EXPECT_EQ(box.getNumber("numberofpieces"), 16.0) << "what can still be read is kept";
    EXPECT_EQ(box.getBool("outline"), true) << "a value the game cannot use gets its default";
    EXPECT_EQ(box.getBool("backhelp"), true) << "the rest gets the defaults";
    EXPECT_EQ(readFile(docs.path() / "settings.json.corrupt-1"), damaged) << "the bad file is kept aside";
    // Opened from disk again to show that the file now in place is readable and holds the rescued
    // choice.
    EXPECT_EQ(eng::BoxStore(docs.path()).openBox("settings").getNumber("numberofpieces"), 16.0);
}

// A file that parses but holds choices the game cannot use: those get their defaults, every other
// value stays, and the file that held them is kept aside.
TEST(Startup, UnusableChoicesGetTheirDefaultsAndTheFileIsKeptAside) {
    TempDir docs;
    // Three values are unusable: the pieces are a text, the margin is negative and outline is a
    // number. The other three are valid and must come through unchanged.
    const std::string stored =
        R"({"numberofpieces": "24", "margin": -3, "backhelp": false, "outline": 1, "adsactive3": false,)"
        R"( "starcount": 41})";
    std::ofstream(docs.path() / "settings.json") << stored;
    { Launch launch(docs.path()); }
    eng::BoxStore store(docs.path());
    const eng::Box& box = store.openBox("settings");
    EXPECT_EQ(box.getNumber("numberofpieces"), 9.0);
    EXPECT_EQ(box.getNumber("margin"), 40.0);
    EXPECT_EQ(box.getBool("outline"), true);
    EXPECT_EQ(box.getBool("backhelp"), false);
    EXPECT_EQ(box.getBool("adsactive3"), false);
    EXPECT_EQ(box.getNumber("starcount"), 41.0);
    EXPECT_EQ(readFile(docs.path() / "settings.json.corrupt-1"), stored);
    // A good file is read in place and kept nowhere else.
    { Launch again(docs.path()); }
    // The first launch wrote a repaired file, so the second finds nothing to put aside.
    EXPECT_FALSE(fs::exists(docs.path() / "settings.json.corrupt-2"));
}

// A settings file the user cannot read is not an empty one: the launch goes on with the defaults in
// memory and the file keeps every choice it holds (as an ordinary user; permissions do not bind root).
TEST(Startup, UnreadableSettingsFileIsLeftAlone) {
    TempDir docs;
    const fs::path file = docs.path() / "settings.json";
    const std::string choices = R"({"numberofpieces":16,"backhelp":false,"pickedad":5,"starcount":41})";
    std::ofstream(file) << choices;
    fs::permissions(file, fs::perms::none);
    // The launch runs as an ordinary user, because root could read the file whatever its
    // permissions. The findings come back as the callback's return value.
    EXPECT_TRUE(services_test::asOrdinaryUser(docs.path(), [&] {
        Launch launch(docs.path());
        launch.untilHandOverDone();
        // Closing the window normally saves the box. Here that save would replace the player's
        // choices with defaults, so the file is compared afterwards.
        launch.harness.lifecycle(eng::RawInput::Kind::QuitRequested);
        launch.step();
        return launch.app->scenewright()->getCurrScene() == "title" &&
               shell::settings::numberOfPieces(launch.app->settingsBox()) == 9;
    }));
    // Gives the permissions back so that the test itself can read the file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file), choices);
    // A leftover temporary file would mean that a save had been started.
    EXPECT_FALSE(fs::exists(docs.path() / "settings.json.tmp"));
}

// Likewise "rating.data": an unreadable "10" (never ask again) stays, and no prompt comes.
TEST(Startup, UnreadableRatingFileIsLeftAlone) {
    TempDir docs;
    const fs::path file = docs.path() / "rating.data";
    std::ofstream(file) << "10";
    fs::permissions(file, fs::perms::none);
    EXPECT_TRUE(services_test::asOrdinaryUser(docs.path(), [&] {
        // Three launches, because the third is the one that asks when the count can be kept.
        for (int i = 0; i < 3; ++i) {
            Launch launch(docs.path());
            launch.untilHandOverDone();
            if (launch.app->alerts().isShowing()) return false;
        }
        return true;
    }));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file), "10");
}

TEST(Startup, SettingsAreSavedWhenTheGameGoesAwayOrCloses) {
    struct Case {
        eng::RawInput::Kind kind;
        const char* name;
    };
    // Going to the background and closing the window are separate events, and either one alone
    // must save.
    for (const Case& c : {Case{eng::RawInput::Kind::Background, "background"},
                          Case{eng::RawInput::Kind::QuitRequested, "window closed"}}) {
        TempDir docs;
        Launch launch(docs.path());
        // A choice made on an open settings panel, not yet saved by it.
        launch.app->settingsBox().set("numberofpieces", 20);
        // The event is followed by a step so that the runtime can act on it before the file is
        // read.
        launch.harness.lifecycle(c.kind);
        launch.step();
        eng::BoxStore store(docs.path());
        EXPECT_EQ(store.openBox("settings").getNumber("numberofpieces"), 20.0) << c.name;
    }
}

// Before start-up nothing of the run is there: the settings box cannot be asked for, and a box nobody
// opened is not written when the game goes away. Start-up opens it and fixes the run's language, store
// flags and text nudge, once.
TEST(Startup, OpensTheSettingsBoxAndFixesTheRunsValuesOnce) {
    // Builds the app by hand, because Launch runs start-up in its constructor and would skip the
    // state examined here.
    TempDir docs;
    Harness harness(HarnessSettings{.assetRoot = eng::test::buildAssetDir(),
                                    .documentsFolder = docs.path().string(),
                                    .drawEveryFrame = false});
    shell::AppOptions options;
    options.documentsFolder = docs.path();
    options.seed = 7;
    options.audioOutput = eng::AudioOutput::Silent;
    options.linkMode = eng::LinkMode::RecordOnly;
    // Differs from the default, which sets googleapp, so the flag checked below shows that the
    // option was used.
    options.flavour = shell::StoreFlavour::nookapp;
    shell::App app(harness.rt(), options);
    EXPECT_THROW(app.settingsBox(), std::logic_error);
    EXPECT_EQ(app.scenewright(), nullptr);
    EXPECT_EQ(app.Particles(), nullptr);
    // Going to the background saves the box in a running game; with no box open it must not create
    // a file, which the next launch would take for stored settings.
    harness.lifecycle(eng::RawInput::Kind::Background);
    harness.stepFrames(1);
    EXPECT_FALSE(fs::exists(docs.path() / "settings.json")) << "a box nobody opened is not saved";

    shell::Startup startup(app, {.silenceLog = false, .splash = false});
    startup.run();
    // Compares addresses: the app hands out the very box held by its store, so a change through
    // either one is seen by both.
    EXPECT_EQ(&app.settingsBox(), &app.boxes().openBox("settings"));
    EXPECT_NE(app.scenewright(), nullptr);
    EXPECT_NE(app.Particles(), nullptr);
    EXPECT_TRUE(app.flags().nookapp);
    EXPECT_EQ(app.textfactor(), shell::kTextFactor);
    // The values may be set only once per run. The second attempt throws and leaves the language
    // at "en".
    EXPECT_THROW(app.setRunValues({.language = "de"}), std::logic_error);
    EXPECT_EQ(app.language(), "en") << "a second setting changes nothing";
}

TEST(Startup, PickedAdStoredAtFiveOrMoreIsLeftAlone) {
    struct Case {
        eng::BoxValue stored;
        eng::BoxValue expected;
    };
    // A count of 4 goes up to 5, while 5 and 9 stay as they are, so the limit stops the counting
    // but does not lower a larger number. A text, a negative number and a fraction are unusable
    // and give 1, as on a first launch.
    for (const Case& c : {Case{4, 5}, Case{5, 5}, Case{9, 9}, Case{"lots", 1}, Case{-3, 1}, Case{2.5, 1}}) {
        TempDir docs;
        {
            eng::BoxStore store(docs.path());
            store.openBox("settings").set("pickedad", c.stored);
            ASSERT_TRUE(store.openBox("settings").save());
        }
        Launch launch(docs.path());
        EXPECT_EQ(launch.app->settingsBox().get("pickedad"), c.expected);
    }
}

TEST(Startup, SplashTimelineOnTheVirtualClock) {
    TempDir docs;
    Launch launch(docs.path());
    shell::Startup& s = *launch.startup;
    // Stops the test here if the pictures could not be loaded, since the lines below reach through
    // their handles.
    ASSERT_TRUE(s.splashPicture.alive()) << "splash assets missing in " << eng::test::buildAssetDir();
    // Together these centre the picture on a 480 wide screen: 693 - 480 = 213 too wide, half of
    // which, 106.5, hangs over on each side.
    EXPECT_DOUBLE_EQ(s.splashPicture->x(), -106.5);
    EXPECT_DOUBLE_EQ(s.splashPicture->width(), 693.0);
    EXPECT_DOUBLE_EQ(s.eyesOpen->alpha(), 0.0);
    EXPECT_FALSE(s.eyesClosed->isVisible());
    EXPECT_DOUBLE_EQ(s.eyesClosed->y(), s.eyesOpen->y() + 1);
    ASSERT_EQ(s.splashGroup->numChildren(), 4u);

    // Counts the blink sounds started so far from the audio record, which is kept although the
    // output is silent.
    auto blinkPlays = [&] {
        int n = 0;
        for (const auto& r : launch.app->audio().records())
            if (r.op == eng::SoundOp::Play && r.file == shell::kSplashBlink) ++n;
        return n;
    };
    // Takes a time since launch, not a span, and steps the frames still missing. The times must
    // therefore rise from call to call.
    auto stepTo = [&](double ms) {
        launch.step(framesFor(ms) - static_cast<int>(launch.harness.rt().frame()));
    };

    stepTo(500);  // the face starts to fade in
    EXPECT_DOUBLE_EQ(s.eyesOpen->alpha(), 0.0);
    stepTo(1250);
    // Halfway between 500 and 2000 ms. The fade takes 45 frames, so one frame is worth about 0.022
    // and the tolerance allows for being one frame off.
    EXPECT_NEAR(s.splashMouth->alpha(), 0.5, 0.03);
    stepTo(2000);
    EXPECT_DOUBLE_EQ(s.eyesOpen->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(s.splashMouth->alpha(), 1.0);

    // One frame is 33.3 ms, so going back 34 ms lands before the frame in which the eyes close.
    stepTo(2700 - 34);
    EXPECT_TRUE(s.eyesAreOpen);
    stepTo(2700);
    EXPECT_FALSE(s.eyesAreOpen);
    EXPECT_TRUE(s.eyesClosed->isVisible());
    EXPECT_FALSE(s.eyesOpen->isVisible());
    EXPECT_EQ(blinkPlays(), 1);
    // The first blink lasts from 2700 to 2800 ms and the second from 3100 to 3250 ms; each is
    // checked at both ends.
    stepTo(2800);
    EXPECT_TRUE(s.eyesAreOpen);
    stepTo(3100);
    EXPECT_FALSE(s.eyesAreOpen);
    EXPECT_EQ(blinkPlays(), 2);
    stepTo(3250);
    EXPECT_TRUE(s.eyesAreOpen);
    EXPECT_EQ(blinkPlays(), 2) << "the sound plays only when the eyes close";

    stepTo(4500 - 34);
    EXPECT_TRUE(s.splashPicture.alive());
    // The title is not loaded ahead of time, even right before the hand-over.
    EXPECT_FALSE(launch.app->scenewright()->isLoaded("title"));
    stepTo(4500);  // the hand-over
    EXPECT_FALSE(s.splashPicture.alive());
    EXPECT_FALSE(s.eyesOpen.alive());
    EXPECT_FALSE(s.eyesClosed.alive());
    EXPECT_FALSE(s.splashMouth.alive());
    EXPECT_FALSE(s.blinkSound.alive());
    EXPECT_TRUE(launch.app->scenewright()->isLoaded("title"));
    // The hand-over frame both clears the splash and begins the crossfade, so the title is loaded
    // but not yet current.
    EXPECT_TRUE(launch.app->scenewright()->isChangingScene());
    // The splash group itself survives, because it holds the manager's root view and with it every
    // later scene.
    ASSERT_EQ(s.splashGroup->numChildren(), 1u);
    EXPECT_EQ(s.splashGroup->child(0), launch.app->scenewright()->scenewrightView());
    bool stopAllThenRelease = false;
    // Looks for a stop-all directly followed by a release. The loop begins at 1 because each
    // record is compared with the one before it.
    const auto& recs = launch.app->audio().records();
    for (std::size_t i = 1; i < recs.size(); ++i)
        if (recs[i - 1].op == eng::SoundOp::StopAll && recs[i].op == eng::SoundOp::Release)
            stopAllThenRelease = true;
    EXPECT_TRUE(stopAllThenRelease) << "every sound stops, then the blink sound is released";

    launch.step(30);  // the crossfade of 1000 ms
    EXPECT_EQ(launch.app->scenewright()->getCurrScene(), "title");
    EXPECT_EQ(s.splashGroup->ownerTag().value_or(""), "main");
}

// Nothing draws the splash's pictures once the title has taken over: their textures are gone from the
// cache then, not at the first change of scene after, while the title's stay.
TEST(Startup, TheSplashsPicturesAreFreedWhenTheTitleTakesOver) {
    shell::test::Game game({.splash = true});
    const eng::TextureCache& cache = game.rt().display().textures();
    const char* const splash[] = {"splashscreen.jpg", "splasheyes.png", "splasheyesclosed.png",
                                  "splashmouth.png"};
    for (const char* file : splash) EXPECT_TRUE(cache.holds(file)) << file << " while the splash shows";
    ASSERT_TRUE(game.runUntil([&] { return game.currentScene() == "title" && !game.changing(); }, 300));
    for (const char* file : splash) EXPECT_FALSE(cache.holds(file)) << file << " under the title";
    for (const char* file : {"ponysprites/titlepage.jpg", "ponysprites/titletext.png"})
        EXPECT_TRUE(cache.holds(file)) << file << " under the title";
}

// Start-up does not check for the title itself: the failure comes up at the hand-over and goes
// through the manager's report to the game's real alert.
TEST(Startup, MissingTitleIsReportedByTheSceneManager) {
    TempDir docs;
    Launch launch(docs.path(), {}, /*withTitle=*/false);
    launch.untilHandOverDone();
    auto shown = launch.app->alerts().shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Scenewright Class - ERROR");
    EXPECT_EQ(shown->message,
              "Scenewright ERROR: Failed to load module 'title' - Please check if the file exists and it is "
              "correct.");
    // Buttons are counted from 1, and this alert is closed by its first one.
    ASSERT_TRUE(launch.app->alerts().pressButton(1));
    launch.step();
    EXPECT_TRUE(launch.harness.rt().exitRequested());
    // Status 1 marks the end after an error; leaving through the exit dialog gives 0.
    EXPECT_EQ(launch.harness.rt().exitStatus(), 1);
}

TEST(BackKey, DuringTheSplashItRaisesTheFlagFor350ms) {
    TempDir docs;
    Launch launch(docs.path());
    // Ten frames are well inside the splash, so no scene is there to answer the key.
    launch.step(10);
    launch.harness.key("back", eng::KeyPhase::Down);
    launch.step();
    EXPECT_TRUE(launch.app->switchscene());
    EXPECT_FALSE(launch.harness.rt().exitRequested()) << "the platform's own back handling is suppressed";
    launch.harness.key("back", eng::KeyPhase::Up);
    // The flag depends on the timer alone: letting the key go does not lower it, and it is still
    // up one frame before the 350 ms are over.
    launch.step(framesFor(350) - 1);
    EXPECT_TRUE(launch.app->switchscene());
    launch.step();
    EXPECT_FALSE(launch.app->switchscene());
}

// Every press starts its own timer, and a later press neither cancels nor extends an earlier one.
TEST(BackKey, EachPressLowersTheFlag350msAfterItself) {
    TempDir docs;
    Launch launch(docs.path());
    auto& rt = launch.harness.rt();
    launch.harness.key("back", eng::KeyPhase::Down);
    launch.step();  // the first press, in frame 1
    const std::int64_t firstTimerDue = eng::dueFrame(1, 350);
    launch.step(9);
    launch.harness.key("back", eng::KeyPhase::Down);
    launch.step();  // the second press, 300 ms after the first
    // The first press came in frame 1 and the second in frame 11. Ten frames are about 333 ms, so
    // the first timer of 350 ms is still running when the second press arrives.
    ASSERT_EQ(rt.frame(), 11);
    while (rt.frame() < firstTimerDue - 1) launch.step();
    EXPECT_TRUE(launch.app->switchscene());
    launch.step();
    EXPECT_FALSE(launch.app->switchscene())
        << "the first press's timer lowers it 50 ms after the second press";
}

TEST(BackKey, OnTheTitleItAsksToLeaveOnlyOnce) {
    TempDir docs;
    Launch launch(docs.path());
    launch.untilHandOverDone();
    ASSERT_EQ(launch.app->scenewright()->getCurrScene(), "title");
    launch.harness.key("back", eng::KeyPhase::Down);
    launch.step();
    auto shown = launch.app->alerts().shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Exit App");
    EXPECT_EQ(shown->message, "Would you like to leave the app?");
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"NO", "YES"}));
    // On the title the press goes into the dialog, so the flag stays down.
    EXPECT_FALSE(launch.app->switchscene());

    // "NO" leaves the title as it was.
    ASSERT_TRUE(launch.app->alerts().pressButton(1));
    launch.step();
    EXPECT_FALSE(launch.app->alerts().isShowing());
    EXPECT_FALSE(launch.harness.rt().exitRequested());

    // Pressed again; the dialog's own back dismisses it ("cancelled": nothing happens) and no second
    // dialog stacks up behind it.
    launch.harness.key("back", eng::KeyPhase::Down);
    // This press opens the dialog again, since "NO" closed the first one.
    launch.step();
    EXPECT_TRUE(launch.app->alerts().isShowing());
    EXPECT_EQ(launch.app->alerts().waiting(), 0u);
    ASSERT_TRUE(launch.app->alerts().pressButton(2));
    launch.step(2);
    EXPECT_TRUE(launch.harness.rt().exitRequested());
    // The player chose to leave, so the exit status is 0.
    EXPECT_EQ(launch.harness.rt().exitStatus(), 0);
}

// The sea forms of the title answer the back key as the title does; any other scene gets the flag.
TEST(BackKey, OnTheSeaTitlesItAsksToLeaveToo) {
    // The third name is the counter-check: it is not a form of the title, so the key must raise
    // the flag there and open no dialog.
    for (const char* name : {"titlesounds", "titlesounds2", "credits2presound"}) {
        SCOPED_TRACE(name);
        TempDir docs;
        Launch launch(docs.path());
        // Adding the scene after start-up has run is early enough, because the registry is asked
        // only when the change is requested.
        launch.app->registry().add(name, [&launch] { return std::make_unique<StubScene>(*launch.app); });
        launch.untilHandOverDone();
        launch.app->scenewright()->changeScene(name, "crossfade");
        // One frame more than the crossfade takes, so that the change is over and the title has
        // been unloaded before the key is pressed.
        launch.step(31);
        ASSERT_EQ(launch.app->scenewright()->getCurrScene(), name);
        // Makes sure the answer comes from the scene under test and not from a title that is still
        // loaded.
        ASSERT_FALSE(launch.app->scenewright()->isLoaded("title"));
        launch.harness.key("back", eng::KeyPhase::Down);
        launch.step();
        const bool title = std::string(name) != "credits2presound";
        EXPECT_EQ(launch.app->alerts().isShowing(), title);
        EXPECT_EQ(launch.app->switchscene(), !title);
    }
}

TEST(BackKey, VolumeKeysAndReleasesAreLeftToThePlatform) {
    TempDir docs;
    Launch launch(docs.path());
    shell::BackKey& back = launch.startup->backKey();
    // Calls the handler directly to see its result: true means the game has dealt with the key,
    // false passes it on to the platform. Only the press of "back" is claimed.
    EXPECT_FALSE(back.onKeyEvent({"volumeUp", eng::KeyPhase::Down, 0}));
    EXPECT_FALSE(back.onKeyEvent({"back", eng::KeyPhase::Up, 0}));
    EXPECT_TRUE(back.onKeyEvent({"back", eng::KeyPhase::Down, 0}));
}

TEST(RatingPrompt, ThirdLaunchAsksInTheGamesLanguage) {
    TempDir docs;
    // The language comes from the device data; nothing else in the launch is set to French.
    eng::DeviceInfo french{"Linux", "linux", std::nullopt, "fr", "fr_FR"};
    for (int n = 1; n <= 2; ++n) {
        Launch launch(docs.path(), french);
        launch.untilHandOverDone();
        EXPECT_FALSE(launch.app->alerts().isShowing()) << "launch " << n;
        // The file holds the launch count as plain text, "1" and then "2". It is read while the
        // launch is still alive, so it is written during the run and not at the end.
        EXPECT_EQ(readFile(docs.path() / "rating.data"), std::to_string(n));
    }
    Launch third(docs.path(), french);
    EXPECT_EQ(third.app->language(), "fr");
    third.untilHandOverDone();
    auto shown = third.app->alerts().shown();
    ASSERT_TRUE(shown);
    const auto& table = third.app->translations();
    EXPECT_EQ(shown->title, table.text(shell::keyRatingTitle, "fr"));
    // A missing French text that fell back to the English one would pass the line above, so the
    // title must also differ from the English wording.
    EXPECT_NE(shown->title, "Enjoying Sablewing?");
    ASSERT_EQ(shown->buttons.size(), 3u);
    EXPECT_EQ(third.app->scenewright()->getCurrScene(), "title")
        << "the alert does not hold up the hand-over";
    // The first button does two things: it stores "10", which ends the asking for good, and it
    // follows the store link.
    ASSERT_TRUE(third.app->alerts().pressButton(1));
    third.step();
    EXPECT_EQ(readFile(docs.path() / "rating.data"), "10");
    // Checked first because back() must not be called on an empty list.
    ASSERT_FALSE(third.app->links().records().empty());
    EXPECT_EQ(third.app->links().records().back().text, "market://details?id=com.hollentor.sablewing");
}

}  // namespace
