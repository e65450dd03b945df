#pragma once
// The two sea forms of the title: "titlesounds" and "titlesounds2". Each is the title screen (strip,
// parents' gate, banner, settings panel) over the sea scene, with another background and logo, the strip
// and the panels a little lower, a lighter banner text and cream panel texts without the label strip, the
// banner's creative chosen by the launch counter "pickedad", other pages behind the promotion hold, and a
// tap that opens its puzzle at once. While it is shown the ocean loop plays on channel 11 at half volume:
//   - "titlesounds" starts it once a launch (while "started" is true), fades it out over 1000 ms when a
//     puzzle is opened and keeps it playing into the parents' screen;
//   - "titlesounds2" starts it on every visit and stops every sound at once whenever it is left.
// Leaving also cancels every running tween: the ship stands still while the screen fades out. No scene
// change of the game leads here.
#include "dormant/sea_scene.hpp"
#include "scenes/title_scene.hpp"

namespace dormant {

enum class OceanLoop {
    perLaunch,  // "titlesounds"
    perVisit,   // "titlesounds2"
};

// The pictures, places and colours of the sea titles where they differ from the title's.
scenes::TitleLayout seaTitleLayout();

inline constexpr double oceanFadeMs = 1000;

class SeaTitleScene : public scenes::TitleScene {
  public:
    SeaTitleScene(shell::App& app, OceanLoop loop);

    const SeaScene& sea() const { return sea_; }
    OceanLoop oceanLoop() const { return loop_; }
    // The loop is due on this visit and has not started yet ("titlesounds" only).
    bool oceanPending() const { return oceanPending_; }
    int pickedAd() const { return pickedAd_; }

  protected:
    void readSettings() override;
    scenes::Creative creative() const override;
    void insertBackdrop(const eng::Handle<eng::Group>& sceneGroup) override;
    // First drifts the ship, then re-stacks as the title does.
    void restackEachFrame() override;
    void openPromotion() override;
    // `releaseTitleSounds` takes the place of the title's release of its button sound.
    void disposeButtonSound() override { releaseTitleSounds(); }
    // First cancels a pending start of the loop and every running tween.
    void removeTitleListeners() override;
    void openParentsScreen() override;

  private:
    void startOcean();
    void releaseTitleSounds();

    OceanLoop loop_;
    SeaScene sea_;
    bool oceanPending_ = false;
    int pickedAd_ = 1;
    bool leavingToParents_ = false;
    // "titlesounds" loads it through the sound service itself: the loop may play on after the screen is
    // gone, and the stream with it until the loop stops.
    eng::SoundHandle oceanStream_;
    eng::TimerHandle oceanStart_;
};

}  // namespace dormant
