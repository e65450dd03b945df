#pragma once
// "credits2presound": the parents' screen over the sea scene. Its controls and links are those of
// "credits2", with all three credits lines and the more-art link shown, a back control at the left
// edge halfway down, the rate control opening another app of ours, the ship drifting once a frame and
// the ocean loop playing from 100 ms after the build. Leaving stops the sea and every sound and asks
// for the title at once. No scene change of the game leads here.
#include <optional>
#include <string>

#include "dormant/sea_scene.hpp"
#include "scenes/credits_scene.hpp"

namespace dormant {

// Its pictures and places, where they differ from the parents' screen's.
scenes::CreditsLayout seaCreditsLayout();

class SeaCreditsScene : public scenes::CreditsScene {
  public:
    explicit SeaCreditsScene(shell::App& app);

    const SeaScene& sea() const { return sea_; }
    // Cancels a pending start of the loop, stops every sound, then releases the button sound and the
    // ocean stream.
    void cleanSounds() override;

  protected:
    void buildBackdrop(const eng::Handle<eng::Group>& sceneGroup) override;
    void moveeverything() override { sea_.drift(); }
    std::optional<std::string> rateTarget() const override;

  private:
    void startOcean();

    SeaScene sea_;
    eng::SoundHandle oceanStream_;
    eng::TimerHandle oceanStart_;
};

}  // namespace dormant
