#pragma once
// The display object of an emitter. The game moves, turns, inserts and raises it like any other
// object; the emitter's particles are drawn where it stands in the stacking, in its parent's
// coordinates, and they keep their birth point when it moves later. Hiding or fading the object hides
// or fades its particles with it. It takes no touches. With the emitter's marker on it also shows a
// small square at its position.
//
// Ownership: the display tree owns the object, the library owns the emitter. Whichever goes first lets
// the other know: the library's clean-up removes the object from wherever it was inserted; an object
// destroyed with its group (or the runtime) leaves the emitter registered but with nothing to draw on,
// so its starts do nothing until the clean-up frees the name.
#include <string>

#include "engine/core/display/display_object.hpp"
#include "engine/core/display/metrics.hpp"
#include "engine/particles/particle_draw.hpp"
#include "engine/particles/particle_world.hpp"

namespace eng {

class EmitterObject : public DisplayObject, public EmitterView {
  public:
    // The inert object behind dead handles, and the start of every real one.
    EmitterObject() = default;
    ~EmitterObject() override;

    // Name of the emitter it shows ("" once the emitter let go of it).
    const std::string& emitterName() const { return name_; }
    // Particles it draws now.
    std::size_t particleCount() const { return emitter_ ? emitter_->particles.size() : 0u; }
    bool showsMarker() const { return emitter_ && emitter_->showMarker; }

    void draw(RenderContext& ctx) override;
    bool localHitTest(double, double) const override { return false; }
    void onDestroyed() override;

    // --- EmitterView ---
    double viewX() const override { return x(); }
    double viewY() const override { return y(); }
    double viewRotation() const override { return rotation(); }
    ParticleArea visibleArea() const override;
    void destroyView() override;

    // Library use: hooks the object to its emitter.
    void hook(ParticleWorld& world, ParticleEmitter& emitter, const DisplayMetrics& metrics);
    std::size_t lastDrawn() const { return lastDrawn_; }

  private:
    void unhook();

    ParticleWorld* world_ = nullptr;
    ParticleEmitter* emitter_ = nullptr;
    DisplayMetrics metrics_;
    std::string name_;
    ParticleDrawer drawer_;
    std::size_t lastDrawn_ = 0;
};

}  // namespace eng
