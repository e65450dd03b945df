// The sea scene on the virtual clock: where its parts stand when built and how they are stacked, the
// swell's period and bounds, the drift per frame, the flags waving in step, and a cancelled swell.
#include "dormant/sea_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "shell/game_scene.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using shell::test::Game;

// A screen with nothing but the sea: built as the sea screens build it, drifting on every frame.
class SeaOnly : public shell::GameScene {
  public:
    explicit SeaOnly(shell::App& app) : GameScene(app, "sea"), sea(app, scope()) {}

    shell::SceneScreen create(const shell::SceneParams*) override {
        group = app_.display().newGroup();
        sea.make(group);
        builtFrame = app_.runtime().frame();
        sea.bobUp();
        sea.insertInto(group);
        scope().addFrameListener("drift", [this](const eng::FrameEvent&) { sea.drift(); });
        return {group, {}, {}};
    }

    dormant::SeaScene sea;
    eng::Handle<eng::Group> group;
    std::int64_t builtFrame = 0;
};

class SeaSceneTest : public ::testing::Test {
  protected:
    SeaSceneTest() : game(options()) {
        game.add("sea", [this] {
            auto s = std::make_unique<SeaOnly>(game.app());
            scene = s.get();
            return s;
        });
        // Build without the crossfade's frames in between, so the clock reads from the build on.
        game.scenewright().changeScene("sea", shell::kEffectCrossfade);
    }
    static shell::test::GameOptions options() {
        shell::test::GameOptions o;
        o.registerGameScenes = false;
        return o;
    }
    // Frames since the build.
    void runTo(std::int64_t framesAfterBuild) {
        game.runFrames(static_cast<int>(scene->builtFrame + framesAfterBuild - game.rt().frame()));
    }

    Game game;
    SeaOnly* scene = nullptr;
};

TEST_F(SeaSceneTest, PartsStandWhereTheShipIsBuiltAndStackAsTheScreensStackThem) {
    ASSERT_NE(scene, nullptr);
    const dormant::SeaScene& sea = scene->sea;
    struct Place {
        eng::Handle<eng::DisplayObject> obj;
        double x, y, scale, width, height;
    };
    const Place places[] = {
        {sea.shipHull(), 161, 193, 0.63, 385, 147},        {sea.shipSails(), 161, 124.33, 0.63, 385, 234},
        {sea.shipFlags()[0], 74.69, 79.6, 0.63, 80, 60},   {sea.shipFlags()[1], 132.65, 56.29, 0.63, 80, 60},
        {sea.shipFlags()[2], 197.54, 82.75, 0.63, 80, 60}, {sea.backWave(), 239, 269, 1, 600, 140},
        {sea.frontWave(), 239, 297, 1, 600, 90},
    };
    int index = 0;
    for (const Place& p : places) {
        ASSERT_TRUE(p.obj) << index;
        EXPECT_NEAR(p.obj->x(), p.x, 1e-9) << p.obj->name();
        EXPECT_NEAR(p.obj->y(), p.y, 1e-9) << p.obj->name();
        EXPECT_DOUBLE_EQ(p.obj->xScale(), p.scale) << p.obj->name();
        EXPECT_DOUBLE_EQ(p.obj->yScale(), p.scale) << p.obj->name();
        EXPECT_DOUBLE_EQ(p.obj->width(), p.width) << p.obj->name();
        EXPECT_DOUBLE_EQ(p.obj->height(), p.height) << p.obj->name();
        // Hull, sails, flags 1 to 3, back wave, front wave: from the bottom of the group.
        EXPECT_EQ(p.obj->indexInParent(), index) << p.obj->name();
        EXPECT_EQ(p.obj->parent(), scene->group);
        ++index;
    }
    EXPECT_EQ(game.app().display().textures().failedLoads(), 0u);
}

// Each half takes 2200 ms (66 frames) in in-out sine; the ship and the back wave rise, the front wave
// sinks, and every object stays between its built y and that y shifted by its amplitude.
TEST_F(SeaSceneTest, TheSwellTakesTwoHalvesOf2200MsWithinEachObjectsAmplitude) {
    ASSERT_NE(scene, nullptr);
    const dormant::SeaScene& sea = scene->sea;
    struct Bob {
        eng::Handle<eng::DisplayObject> obj;
        double built, amplitude;
    };
    const Bob bobs[] = {
        {sea.backWave(), 269, -4},       {sea.frontWave(), 297, 3.5},    {sea.shipHull(), 193, -5},
        {sea.shipSails(), 124.33, -5},   {sea.shipFlags()[0], 79.6, -5}, {sea.shipFlags()[1], 56.29, -5},
        {sea.shipFlags()[2], 82.75, -5},
    };
    // Eased share of the amplitude at frames after the build: quarter, half, whole of each half.
    const struct {
        std::int64_t frame;
        double share;
    } steps[] = {
        {0, 0}, {33, 0.5}, {66, 1}, {66 + 33, 0.5}, {132, 0}, {132 + 66, 1}, {264, 0},
    };
    for (const auto& step : steps) {
        runTo(step.frame);
        for (const Bob& b : bobs)
            EXPECT_NEAR(b.obj->y(), b.built + b.amplitude * step.share, 1e-9)
                << b.obj->name() << " at frame " << step.frame;
    }
    // At a quarter of a half (frame 16.5 is between frames): in-out sine is slow at the turns.
    runTo(264 + 11);  // p = 1/6
    const double eased = (1 - std::cos(M_PI / 6)) / 2;
    EXPECT_NEAR(sea.shipHull()->y(), 193 - 5 * eased, 1e-9);
    for (int f = 0; f < 300; ++f) {
        game.runFrames(1);
        for (const Bob& b : bobs) {
            const double lo = std::min(b.built, b.built + b.amplitude);
            const double hi = std::max(b.built, b.built + b.amplitude);
            ASSERT_GE(b.obj->y(), lo - 1e-9) << b.obj->name();
            ASSERT_LE(b.obj->y(), hi + 1e-9) << b.obj->name();
        }
    }
}

// 0.05 units a frame for the five ship parts, with no bound: the left edge of the hull passes x 480
// about 293 s after the build; the waves never move sideways.
TEST_F(SeaSceneTest, TheShipDriftsFiveHundredthsOfAUnitAFrameAndNeverComesBack) {
    ASSERT_NE(scene, nullptr);
    const dormant::SeaScene& sea = scene->sea;
    const double startX[5] = {161, 161, 74.69, 132.65, 197.54};
    runTo(1);
    const auto parts = sea.shipParts();
    const double x0 = parts[0]->x();
    for (int n = 1; n <= 40; ++n) {
        game.runFrames(1);
        for (std::size_t i = 0; i < parts.size(); ++i)
            ASSERT_NEAR(parts[i]->x() - startX[i], parts[0]->x() - 161, 1e-9) << parts[i]->name();
        ASSERT_NEAR(parts[0]->x(), x0 + 0.05 * n, 1e-9);
    }
    EXPECT_DOUBLE_EQ(sea.backWave()->x(), 239);
    EXPECT_DOUBLE_EQ(sea.frontWave()->x(), 239);

    // The hull's left edge (x − 385 × 0.63 / 2) reaches 480 after (480 − 161 + 121.275) / 0.05 frames.
    const double leftEdgeFrames = (480 - 161 + 385 * 0.63 / 2) / 0.05;
    EXPECT_NEAR(leftEdgeFrames / 30, 293.5, 0.5);
    runTo(static_cast<std::int64_t>(leftEdgeFrames) + 30);
    const double left = sea.shipHull()->x() - 385 * 0.63 / 2;
    EXPECT_GT(left, 480);
}

// The flags play "red": sheet frames 5, 6, 7, 8, 175 ms each, all three in step, without end.
TEST_F(SeaSceneTest, TheThreeFlagsWaveInStepThroughFramesFiveToEight) {
    ASSERT_NE(scene, nullptr);
    const auto& flags = scene->sea.shipFlags();
    for (const auto& flag : flags) {
        EXPECT_EQ(flag->sequence(), "red");
        EXPECT_TRUE(flag->isPlaying());
    }
    const double playedAt = eng::frameTimeMs(scene->builtFrame);
    std::vector<int> seen;
    for (int f = 1; f <= 60; ++f) {  // two seconds: almost three passes
        game.runFrames(1);
        const double t = game.rt().timeMs() - playedAt;
        const int expected = 5 + static_cast<int>(std::floor(t * 4 / 700)) % 4;
        for (const auto& flag : flags) ASSERT_EQ(flag->frameNumber(), expected) << "at " << t << " ms";
        if (seen.empty() || seen.back() != expected) seen.push_back(expected);
    }
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{5, 6, 7, 8, 5}));
}

// Cancelling every tween stops the swell where it stands; no completion comes, so it never restarts.
TEST_F(SeaSceneTest, ACancelledSwellStandsStillAndDoesNotStartAgain) {
    ASSERT_NE(scene, nullptr);
    runTo(100);
    game.rt().cancelAllTweens();
    const double hull = scene->sea.shipHull()->y(), wave = scene->sea.backWave()->y();
    game.runMs(5000);
    EXPECT_DOUBLE_EQ(scene->sea.shipHull()->y(), hull);
    EXPECT_DOUBLE_EQ(scene->sea.backWave()->y(), wave);
    EXPECT_LT(hull, 193);
    EXPECT_GT(hull, 188);
}

}  // namespace
