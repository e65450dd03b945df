/*
 * Connects the particle world to the stage, the texture cache and the audio service. Most calls
 * pass straight to the world, which works with emitters by name; the nested Host answers when the
 * world needs a display object or an image. The display holds the emitter objects, while the
 * world's emitters refer to them through plain view pointers.
 */
#include "engine/particles/particle_library.hpp"

#include <utility>

namespace eng {

// Makes the emitters' display objects on the stage and their images from the texture cache.
class ParticleLibrary::Host : public ParticleHost {
  public:
    explicit Host(Display& display) : display_(display) {}
    void setWorld(ParticleWorld* w) { world_ = w; }

    EmitterView* makeEmitterView(ParticleEmitter& emitter, double x, double y) override {
        if (!world_) return nullptr;
        auto obj = std::make_shared<EmitterObject>();
        obj->setPosition(x, y);
        obj->setName(emitter.name);
        Handle<EmitterObject> h = display_.add(obj);
        EmitterObject* o = h.get();
        // The object is hooked only once the display has accepted it. The returned pointer does
        // not own it; the object reports its own destruction to the world through the hook.
        if (!o) return nullptr;
        o->hook(*world_, emitter, display_.metrics());
        return o;
    }

    std::shared_ptr<void> loadImage(const ParticleProperties& props) override {
        // A type without an image path gets a null image, and the drawer skips particles whose
        // texture is null.
        if (props.imagePath.empty()) return {};
        TexturePtr tex = display_.loadTexture(props.imagePath);
        return tex;
    }

  private:
    Display& display_;
    ParticleWorld* world_ = nullptr;
};

ParticleLibrary::ParticleLibrary(Display& display, AudioService* audio, std::uint32_t seed)
    : display_(display),
      audio_(audio),
      host_(std::make_unique<Host>(display)),
      world_(std::make_unique<ParticleWorld>(*host_, seed)) {
    // The world needs the host to be constructed, so the host can learn of the world only
    // afterwards; until then makeEmitterView returns null.
    host_->setWorld(world_.get());
}

ParticleLibrary::~ParticleLibrary() {
    // The clean-up runs while the host and the display can still be used, and the world is then
    // destroyed ahead of the host.
    world_->cleanUp();
    world_.reset();
}

bool ParticleLibrary::newEmitter(std::string_view name, double x, double y, double directionDeg,
                                 bool showMarker, bool loop) {
    return world_->newEmitter(name, x, y, directionDeg, showMarker, loop);
}

bool ParticleLibrary::newParticleType(std::string_view name, const ParticleProperties& props) {
    return world_->newParticleType(name, props);
}

bool ParticleLibrary::attach(std::string_view emitter, std::string_view type, int amount, int durationMs,
                             int delayMs) {
    return world_->attach(emitter, type, amount, durationMs, delayMs);
}

bool ParticleLibrary::setEmitterScale(std::string_view name, double factor) {
    return world_->setEmitterScale(name, factor);
}

bool ParticleLibrary::setEmitterSound(std::string_view name, const SoundHandle& sound, PlayOptions options) {
    // An unknown emitter is turned away before a player is made for it. Without an audio service
    // the emitter gets an empty function.
    if (!world_->findEmitter(name)) return false;
    // The player holds the handle and the service weakly: a released sound, or a service that is gone,
    // plays nothing.
    return world_->setEmitterSound(name, audio_ ? audio_->player(sound, options) : std::function<void()>{});
}

bool ParticleLibrary::setEmitterSound(std::string_view name, std::function<void()> play) {
    return world_->setEmitterSound(name, std::move(play));
}

Handle<EmitterObject> ParticleLibrary::getEmitter(std::string_view name) const {
    const ParticleEmitter* e = world_->findEmitter(name);
    if (!e || !e->view) return {};
    // The cast down holds because makeEmitterView creates every view as an EmitterObject.
    // shared_from_this joins the existing ownership; a new shared_ptr from the raw pointer would
    // delete the object twice.
    auto* obj = static_cast<EmitterObject*>(e->view);
    return Handle<EmitterObject>(std::static_pointer_cast<EmitterObject>(obj->shared_from_this()));
}

bool ParticleLibrary::start(std::string_view name, bool singleBurst) {
    return world_->start(name, singleBurst);
}

void ParticleLibrary::update() {
    world_->update();
}

void ParticleLibrary::cleanUp() {
    world_->cleanUp();
}

std::size_t ParticleLibrary::particleCount(std::string_view emitter) const {
    // The count comes from the emitter, so it needs no display object; an unknown name gives 0,
    // just like an emitter without particles.
    const ParticleEmitter* e = world_->findEmitter(emitter);
    return e ? e->particles.size() : 0u;
}

}  // namespace eng
