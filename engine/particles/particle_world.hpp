#pragma once
// The particle library's inner state: emitters and particle types by name, the emission schedules,
// the living particles and the library's own random stream. It knows nothing of windows or sound
// devices: an emitter's display object, image loading and sound playing come in through small seams,
// which the library fills from the engine core and the audio service.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/particles/emission_schedule.hpp"
#include "engine/particles/particle_properties.hpp"
#include "engine/particles/particle_sim.hpp"
#include "engine/util/rng.hpp"

namespace eng {

struct ParticleEmitter;

// What the world needs of an emitter's display object: where it stands in its parent, how it is
// turned, and which part of its parent's coordinates is on screen.
class EmitterView {
  public:
    virtual ~EmitterView() = default;
    virtual double viewX() const = 0;
    virtual double viewY() const = 0;
    virtual double viewRotation() const = 0;
    virtual ParticleArea visibleArea() const = 0;
    // Takes the object out of wherever it was inserted and destroys it. Called by the world with the
    // emitter already unhooked, so the object must not call back.
    virtual void destroyView() = 0;
};

class ParticleHost {
  public:
    virtual ~ParticleHost() = default;
    // The display object of a new emitter, placed at (x, y); null when none can be made.
    virtual EmitterView* makeEmitterView(ParticleEmitter& emitter, double x, double y) = 0;
    // The drawing side's image for a type; empty when it cannot be loaded (the type then draws nothing).
    virtual std::shared_ptr<void> loadImage(const ParticleProperties& props) = 0;
};

struct ParticleAttachment {
    std::string typeName;
    EmissionSchedule schedule;
};

struct ParticleEmitter {
    std::string name;
    double directionDeg = 0.0;
    bool showMarker = false;
    bool loop = false;
    double scale = 1.0;
    std::function<void()> sound;  // plays the emitter's sound once; empty for none
    std::vector<ParticleAttachment> attachments;
    std::vector<Particle> particles;
    EmitterView* view = nullptr;  // cleared when the display object goes first
    EmissionOrigin origin;        // fixed at each start
    bool emitting = false;        // a normal start's schedules are running (for the loop)
};

class ParticleWorld {
  public:
    // Most particles alive at once across the library; births beyond it are dropped.
    static constexpr std::size_t kMaxParticles = 20000;

    ParticleWorld(ParticleHost& host, std::uint32_t seed);
    ~ParticleWorld();
    ParticleWorld(const ParticleWorld&) = delete;
    ParticleWorld& operator=(const ParticleWorld&) = delete;

    // False (and nothing made) for an empty name, a name in use, or when no display object can be made.
    bool newEmitter(std::string_view name, double x, double y, double directionDeg, bool showMarker,
                    bool loop);
    // Defines or redefines a type; living particles keep the definition they were born with.
    bool newParticleType(std::string_view name, const ParticleProperties& props);
    // Attaching a type again changes its amount and times. False if either name is unknown.
    bool attach(std::string_view emitter, std::string_view type, int amount, int durationMs, int delayMs);
    bool setEmitterScale(std::string_view name, double factor);
    bool setEmitterSound(std::string_view name, std::function<void()> play);
    // False for an unknown emitter or one whose display object is gone.
    bool start(std::string_view name, bool singleBurst = false);
    void update();
    void cleanUp();

    ParticleEmitter* findEmitter(std::string_view name);
    const ParticleEmitter* findEmitter(std::string_view name) const;
    bool hasParticleType(std::string_view name) const;
    std::size_t emitterCount() const { return emitters_.size(); }
    std::size_t particleTypeCount() const { return types_.size(); }
    std::size_t liveParticles() const { return live_; }

    // Called by a display object that is destroyed before the world lets it go: the emitter stays in
    // the registry without a place to draw, and its particles go with the object.
    void viewDestroyed(ParticleEmitter& emitter);

    Random& random() { return rng_; }

  private:
    void emit(ParticleEmitter& e, const std::string& typeName, std::int64_t count);
    void restartEmission(ParticleEmitter& e, bool singleBurst);

    ParticleHost& host_;
    Random rng_;
    std::map<std::string, std::unique_ptr<ParticleEmitter>, std::less<>> emitters_;
    std::map<std::string, std::shared_ptr<const ParticleTypeData>, std::less<>> types_;
    std::vector<ParticleEmitter*> order_;  // creation order, so updates draw from rng reproducibly
    std::size_t live_ = 0;
    bool inCleanUp_ = false;
};

}  // namespace eng
