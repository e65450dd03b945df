#pragma once
// What the tests of the three sea screens share: the game's options per flavour and language, reads of
// the ocean stream's record, and the check that a screen's sea moves as the sea scene should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dormant/sea_scene.hpp"
#include "shell/game_scene.hpp"
#include "shell/scene_names.hpp"
#include "tests/support/game_fixture.hpp"

namespace seatest {

using shell::StoreFlavour;
using shell::test::Game;
using shell::test::GameOptions;

// A plain title screen, registered only for a game that has no title scene (one made without the
// game's scenes); otherwise the real title is used.
class StubTitle : public shell::GameScene {
  public:
    explicit StubTitle(shell::App& app) : GameScene(app, shell::kTitleScene) {}
    shell::SceneScreen create(const shell::SceneParams*) override {
        return {app_.display().newGroup(), {}, {}};
    }
};

inline GameOptions options(StoreFlavour flavour = StoreFlavour::googleapp, std::string language = "en") {
    GameOptions o;
    o.flavour = flavour;
    o.language = std::move(language);
    o.beforeStartup = [](shell::App& app) {
        if (!app.registry().registered(shell::kTitleScene))
            app.registry().add(shell::kTitleScene, [&app] { return std::make_unique<StubTitle>(app); });
    };
    return o;
}

inline bool takesTouches(const eng::Handle<eng::DisplayObject>& obj) {
    return obj && obj->hasTouchListeners() && obj->effectivelyVisible() && obj->effectiveAlpha() > 0;
}

// The sound service's lines about the ocean stream (its file, or its channel), and every stop-all.
inline std::vector<eng::SoundRecord> oceanRecords(const Game& game) {
    std::vector<eng::SoundRecord> out;
    for (const eng::SoundRecord& r : game.sounds()) {
        if (r.file == dormant::oceanFile || r.channel == dormant::oceanChannel ||
            r.op == eng::SoundOp::StopAll)
            out.push_back(r);
    }
    return out;
}

inline int countOps(const std::vector<eng::SoundRecord>& records, eng::SoundOp op) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [op](const auto& r) { return r.op == op; }));
}

// The loop as it starts: played on channel 11 without end, then that channel set to half volume.
inline void expectOceanStarted(Game& game) {
    const auto records = oceanRecords(game);
    const auto play = std::find_if(records.begin(), records.end(),
                                   [](const auto& r) { return r.op == eng::SoundOp::Play; });
    ASSERT_NE(play, records.end()) << "the ocean loop never started";
    EXPECT_EQ(play->file, dormant::oceanFile);
    EXPECT_EQ(play->channel, 11);
    EXPECT_EQ(play->loops, -1);
    ASSERT_NE(play + 1, records.end());
    EXPECT_EQ((play + 1)->op, eng::SoundOp::SetVolume);
    EXPECT_EQ((play + 1)->channel, 11);
    EXPECT_EQ((play + 1)->volume, 0.5);
    EXPECT_TRUE(game.app().audio().isPlaying(11));
    EXPECT_EQ(game.app().audio().channelFile(11), dormant::oceanFile);
    EXPECT_EQ(game.app().audio().effectiveVolume(11), 0.5);
}

// The sea of a screen that is shown: the ship drifts 0.05 units each frame, everything swells with a
// period of two halves of 2200 ms (132 frames) within its amplitude, and the three flags wave in step.
inline void expectSeaMoves(Game& game, const dormant::SeaScene& sea) {
    const auto parts = sea.shipParts();
    std::vector<double> x0, y0;
    for (const auto& p : parts) {
        x0.push_back(p->x());
        y0.push_back(p->y());
    }
    const double back0 = sea.backWave()->y(), front0 = sea.frontWave()->y();
    std::vector<int> flagFrames;
    double hullLow = 1e9, hullHigh = -1e9;
    for (int n = 1; n <= 132; ++n) {
        game.runFrames(1);
        for (std::size_t i = 0; i < parts.size(); ++i)
            ASSERT_NEAR(parts[i]->x(), x0[i] + 0.05 * n, 1e-9) << parts[i]->name() << " frame " << n;
        hullLow = std::min(hullLow, sea.shipHull()->y());
        hullHigh = std::max(hullHigh, sea.shipHull()->y());
        const int f = sea.shipFlags()[0]->frameNumber();
        for (const auto& flag : sea.shipFlags()) ASSERT_EQ(flag->frameNumber(), f);
        if (flagFrames.empty() || flagFrames.back() != f) flagFrames.push_back(f);
    }
    // One whole swell later everything stands at its height again.
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_NEAR(parts[i]->y(), y0[i], 1e-9) << parts[i]->name();
    EXPECT_NEAR(sea.backWave()->y(), back0, 1e-9);
    EXPECT_NEAR(sea.frontWave()->y(), front0, 1e-9);
    EXPECT_NEAR(hullHigh - hullLow, 5, 0.05) << "the hull swells by 5 units";
    EXPECT_GE(hullLow, 188 - 1e-9);
    EXPECT_LE(hullHigh, 193 + 1e-9);
    // 4400 ms of "red": frames 5 to 8, 175 ms each, about 25 changes.
    EXPECT_GE(flagFrames.size(), 25u);
    for (int f : flagFrames) {
        EXPECT_GE(f, 5);
        EXPECT_LE(f, 8);
    }
}

// Nothing of the sea moves (the flags may wave on) for `frames` frames.
inline void expectSeaStill(Game& game, const dormant::SeaScene& sea, int frames) {
    const auto parts = sea.shipParts();
    std::vector<double> x0, y0;
    for (const auto& p : parts) {
        x0.push_back(p->x());
        y0.push_back(p->y());
    }
    const double back0 = sea.backWave()->y();
    for (int n = 0; n < frames; ++n) {
        game.runFrames(1);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i]) continue;  // destroyed with the screen at the end of the crossfade
            ASSERT_EQ(parts[i]->x(), x0[i]) << parts[i]->name();
            ASSERT_EQ(parts[i]->y(), y0[i]) << parts[i]->name();
        }
        if (sea.backWave()) {
            ASSERT_EQ(sea.backWave()->y(), back0);
        }
    }
}

}  // namespace seatest
