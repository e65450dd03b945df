#pragma once
// The sea scene of the dormant title and parents' screens: a ship (hull, sails and three red flags
// waving in step) rising and falling with two waves and drifting slowly to the right, and the ocean
// loop those screens play on their own sound channel.
//
// One SeaScene serves a screen for one visit. It makes its objects in the screen's group, runs the
// swell through the screen's scope (so a swell still running when the screen's module goes is
// removed with it) and drifts the ship when the screen's per-frame listener asks it to. The screen
// decides when each of these happens and when the swell is cancelled.
#include <array>
#include <string_view>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/display/display.hpp"
#include "shell/app.hpp"
#include "shell/scene_scope.hpp"

namespace dormant {

// --- Layout ---
// Hull-relative places of the sails and the flags are in the hull's own units: they are scaled by the
// hull's scale when the ship is built and from then on every part moves by itself.
struct HullOffset {
    double dx = 0.0, dy = 0.0;
};

struct SeaPicture {
    std::string_view name;  // the object's name, for tests and the screens
    std::string_view file;
    double width = 0.0, height = 0.0;
    double x = 0.0, y = 0.0;  // centre when built
    double scale = 1.0;
};

inline constexpr double shipScale = 0.63;
inline constexpr SeaPicture shipHullPicture{"shipHull", "piratesprites/heroship.png", 385, 147, 161, 193,
                                            shipScale};
inline constexpr SeaPicture shipSailsPicture{"shipSails", "piratesprites/herosails.png", 385, 234, 0, 0,
                                             shipScale};
inline constexpr HullOffset sailsOffset{0, -109};
inline constexpr std::array<HullOffset, 3> flagOffsets{{{-137, -180}, {-45, -217}, {58, -175}}};
inline constexpr std::array<std::string_view, 3> flagNames{"shipFlag1", "shipFlag2", "shipFlag3"};
// The back wave stands at x 239, not 240, like the front one.
inline constexpr SeaPicture backWavePicture{"backWave", "piratesprites/wave3.png", 600, 140, 239, 269, 1};
inline constexpr SeaPicture frontWavePicture{"frontWave", "piratesprites/wave3b.png", 600, 90, 239, 297, 1};

// --- Motion ---
// One half of the swell; a whole swell is two halves.
inline constexpr double swellHalfMs = 2200;
// How far each object moves in the half that lifts the ship (screen y grows downward, so the ship and
// the back wave rise while the front wave sinks); the other half moves it back.
inline constexpr double backWaveSwell = -4;
inline constexpr double frontWaveSwell = 3.5;
inline constexpr double shipSwell = -5;
// Content units the ship moves to the right each frame.
inline constexpr double shipDrift = 0.05;

// --- The ocean loop ---
inline constexpr std::string_view oceanFile = "ocean.mp3";
inline constexpr int oceanChannel = 11;
inline constexpr double oceanVolume = 0.5;
// The loop starts this long after the screen is built.
inline constexpr double oceanStartMs = 100;
// Plays the stream on the ocean's channel, looping without end, then sets that channel's volume.
void playOcean(eng::AudioService& audio, const eng::SoundHandle& stream);

// --- The title screens' start-up routine ---
// The sea titles hand `startthisup` to a one-shot timer of this many ms while they are built. Nothing of
// a screen depends on it; it does nothing.
inline constexpr double startThisUpMs = 50;
void startthisup(const eng::TimerEvent& event);

class SeaScene {
  public:
    SeaScene(shell::App& app, shell::SceneScope& scope) : app_(app), scope_(scope) {}
    SeaScene(const SeaScene&) = delete;
    SeaScene& operator=(const SeaScene&) = delete;

    // Makes the two waves, the flag sheet from the flag descriptor, the hull, then the sails and the
    // three flags placed from the hull, all in `group` (a screen inserts them in its own order).
    void make(const eng::Handle<eng::Group>& group);
    // Inserts the hull, the sails, the three flags, the back wave and the front wave into `group`, in
    // this order, and starts the flags' sequence.
    void insertInto(const eng::Handle<eng::Group>& group);

    // The two halves of the swell: seven tweens of y at once, each half started by the end of the back
    // wave's tween in the other, until the tweens are cancelled.
    void bobUp();
    void bobDown();
    // Moves the five ship parts `shipDrift` to the right; the waves stay.
    void drift();

    // --- The objects ---
    const eng::Handle<eng::Image>& shipHull() const { return hull_; }
    const eng::Handle<eng::Image>& shipSails() const { return sails_; }
    const std::array<eng::Handle<eng::Sprite>, 3>& shipFlags() const { return flags_; }
    const eng::Handle<eng::Image>& backWave() const { return backWave_; }
    const eng::Handle<eng::Image>& frontWave() const { return frontWave_; }
    // The hull, the sails and the three flags, in this order: what the swell and the drift move together.
    std::array<eng::Handle<eng::DisplayObject>, 5> shipParts() const;

  private:
    // Starts one half: every object by its amount times `sign`; the back wave's end starts `next`.
    void swell(double sign, void (SeaScene::*next)(), std::string_view name);

    shell::App& app_;
    shell::SceneScope& scope_;
    eng::SheetPtr flagSheet_;
    eng::Handle<eng::Image> hull_, sails_, backWave_, frontWave_;
    std::array<eng::Handle<eng::Sprite>, 3> flags_;
};

}  // namespace dormant
