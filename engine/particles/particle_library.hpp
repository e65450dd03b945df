#pragma once
// The particle library that the game reaches as `Particles`: emitters and particle types by name,
// app-wide, owned by the application context. Names are free again after cleanUp().
//
//   newEmitter(name, x, y, directionDeg, showMarker, loop)  an idle emitter whose display object sits
//                                                           on top of the stage at (x, y)
//   newParticleType(name, props)                            defines or redefines a type
//   attach(emitter, type, amount, durationMs, delayMs)      amount a second for the duration
//   setEmitterScale(name, f)                                multiplies size and speed of what it sends
//   setEmitterSound(name, sound, options)                   played once at every start
//   getEmitter(name)                                        its display object (dead handle if none)
//   start(name, singleBurst)                                from where it stands now
//   update()                                                one frame for every emitter and particle
//   cleanUp()                                               destroys every emitter (with its display
//                                                           object, wherever inserted), type and
//                                                           particle; frees no sound
//
// A normal start sends ⌊amount × duration / 1000⌋ particles spread over the duration's frames, after
// the delay; a single burst sends `amount` at once. A start during an emission begins it again;
// particles already out go on. Nothing is born and nothing moves without update(). The library draws
// from its own random stream, never from the scene's generator.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/audio/audio_service.hpp"
#include "engine/core/display/display.hpp"
#include "engine/core/handle.hpp"
#include "engine/particles/emitter_object.hpp"
#include "engine/particles/particle_properties.hpp"
#include "engine/particles/particle_world.hpp"

namespace eng {

class ParticleLibrary {
  public:
    // Emitters' display objects go into `display`; sounds play through `audio` (none: starts are
    // silent). `seed` starts the library's own random stream.
    ParticleLibrary(Display& display, AudioService* audio, std::uint32_t seed);
    ~ParticleLibrary();
    ParticleLibrary(const ParticleLibrary&) = delete;
    ParticleLibrary& operator=(const ParticleLibrary&) = delete;

    // Each call that can fail returns false and changes nothing: an empty or taken name, an unknown
    // emitter or type, a scale that is not a positive number.
    bool newEmitter(std::string_view name, double x, double y, double directionDeg, bool showMarker,
                    bool loop);
    bool newParticleType(std::string_view name, const ParticleProperties& props);
    bool attach(std::string_view emitter, std::string_view type, int amount, int durationMs, int delayMs);
    bool setEmitterScale(std::string_view name, double factor);
    // The emitter keeps its copy of the handle: once the sound is released, starts play nothing.
    bool setEmitterSound(std::string_view name, const SoundHandle& sound, PlayOptions options = {});
    // Any other way of playing a sound once per start.
    bool setEmitterSound(std::string_view name, std::function<void()> play);
    Handle<EmitterObject> getEmitter(std::string_view name) const;
    bool start(std::string_view name, bool singleBurst = false);
    void update();
    void cleanUp();

    // For tests and tools.
    std::size_t emitterCount() const { return world_->emitterCount(); }
    std::size_t particleTypeCount() const { return world_->particleTypeCount(); }
    std::size_t liveParticles() const { return world_->liveParticles(); }
    std::size_t particleCount(std::string_view emitter) const;
    const ParticleWorld& world() const { return *world_; }

  private:
    class Host;
    Display& display_;
    AudioService* audio_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<ParticleWorld> world_;
};

}  // namespace eng
