/*
 * Keeps emitters and particle types by name and turns each start into births spread over later
 * updates. A start fixes the emitter's origin and sets its schedules going; each update first
 * moves the living particles, then asks the schedules how many to add. Attachments refer to types
 * by name, looked up when particles are born, so a redefined type applies from the next birth. The
 * count of living particles spans all emitters and has to change wherever a particle list grows or
 * shrinks. Display objects are held by bare pointer, set to null as soon as the object goes or is
 * about to go.
 */
#include "engine/particles/particle_world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/util/log.hpp"

namespace eng {

namespace {

// A number that is not finite (NaN, an infinity) takes the property's default, so a bad table cannot
// leave particles that never die or never move. The largest scale may be +infinity (no limit).
ParticleProperties sanitized(const ParticleProperties& in) {
    static const ParticleProperties defaults;
    ParticleProperties p = in;
    // A new property of type double needs an entry here to be checked. scaleMax has its own test
    // below because +infinity is allowed for it.
    double ParticleProperties::*const fields[] = {
        &ParticleProperties::imageWidth,
        &ParticleProperties::imageHeight,
        &ParticleProperties::velocityStart,
        &ParticleProperties::velocityVariation,
        &ParticleProperties::velocityChange,
        &ParticleProperties::directionVariation,
        &ParticleProperties::alphaStart,
        &ParticleProperties::alphaVariation,
        &ParticleProperties::fadeInSpeed,
        &ParticleProperties::fadeOutSpeed,
        &ParticleProperties::fadeOutDelay,
        &ParticleProperties::scaleStart,
        &ParticleProperties::scaleVariation,
        &ParticleProperties::scaleInSpeed,
        &ParticleProperties::scaleOutSpeed,
        &ParticleProperties::scaleOutDelay,
        &ParticleProperties::rotationVariation,
        &ParticleProperties::rotationChange,
        &ParticleProperties::weight,
        &ParticleProperties::bounciness,
        &ParticleProperties::emissionRadius,
        &ParticleProperties::lifeTime,
        &ParticleProperties::yReference,
        &ParticleProperties::colorChangeR,
        &ParticleProperties::colorChangeG,
        &ParticleProperties::colorChangeB,
    };
    for (auto f : fields)
        if (!std::isfinite(p.*f)) p.*f = defaults.*f;
    if (std::isnan(p.scaleMax) || p.scaleMax == -std::numeric_limits<double>::infinity())
        p.scaleMax = defaults.scaleMax;
    return p;
}

}  // namespace

ParticleWorld::ParticleWorld(ParticleHost& host, std::uint32_t seed) : host_(host), rng_(seed) {}

// The emitters do not own their display objects, so dropping the maps alone would leave those
// objects undestroyed.
ParticleWorld::~ParticleWorld() {
    cleanUp();
}

ParticleEmitter* ParticleWorld::findEmitter(std::string_view name) {
    // The map's transparent comparison takes the view directly, without building a string. The
    // pointer returned stays good until cleanUp, as each emitter has its own allocation.
    auto it = emitters_.find(name);
    return it == emitters_.end() ? nullptr : it->second.get();
}

const ParticleEmitter* ParticleWorld::findEmitter(std::string_view name) const {
    auto it = emitters_.find(name);
    return it == emitters_.end() ? nullptr : it->second.get();
}

bool ParticleWorld::hasParticleType(std::string_view name) const {
    return types_.find(name) != types_.end();
}

bool ParticleWorld::newEmitter(std::string_view name, double x, double y, double directionDeg,
                               bool showMarker, bool loop) {
    // cleanUp has already collected the display objects it will destroy, so an emitter made
    // meanwhile would be cleared while its object stayed behind.
    if (inCleanUp_) return false;
    if (name.empty()) {
        logWarning("particles: an emitter needs a name");
        return false;
    }
    if (findEmitter(name)) {
        logWarning("particles: emitter '" + std::string(name) + "' already exists");
        return false;
    }
    auto e = std::make_unique<ParticleEmitter>();
    e->name = std::string(name);
    e->directionDeg = std::isfinite(directionDeg) ? directionDeg : 0.0;
    e->showMarker = showMarker;
    e->loop = loop;
    e->origin.x = x;
    e->origin.y = y;
    // The display object is made before the emitter is registered, so a failure leaves the name
    // free. The emitter is already at its final address when the host receives it.
    e->view = host_.makeEmitterView(*e, x, y);
    if (!e->view) {
        logWarning("particles: no display object for emitter '" + e->name + "'");
        return false;
    }
    // The bare pointer is taken first, because the next line moves the ownership out of e. Both
    // containers must hold the same emitters.
    order_.push_back(e.get());
    emitters_.emplace(e->name, std::move(e));
    return true;
}

bool ParticleWorld::newParticleType(std::string_view name, const ParticleProperties& props) {
    if (inCleanUp_ || name.empty()) return false;
    auto data = std::make_shared<ParticleTypeData>();
    data->props = sanitized(props);
    data->blend = particleBlendFromWord(props.blendMode);
    data->image = host_.loadImage(props);
    // A failed image does not fail the call: the type is still defined. A type that names no image
    // gets no warning.
    if (!data->image && !props.imagePath.empty())
        logWarning("particles: image '" + props.imagePath + "' of type '" + std::string(name) +
                   "' could not be loaded");
    auto it = types_.find(name);
    if (it != types_.end())
        it->second = std::move(data);
    else
        types_.emplace(std::string(name), std::move(data));
    return true;
}

bool ParticleWorld::attach(std::string_view emitter, std::string_view type, int amount, int durationMs,
                           int delayMs) {
    ParticleEmitter* e = findEmitter(emitter);
    if (!e || !hasParticleType(type)) {
        logWarning("particles: cannot attach '" + std::string(type) + "' to '" + std::string(emitter) + "'");
        return false;
    }
    EmissionSchedule schedule(amount, durationMs, delayMs);
    for (ParticleAttachment& a : e->attachments) {
        if (a.typeName == type) {
            // An emitter has at most one attachment for a type. The schedule is replaced whole,
            // along with how far it had run.
            a.schedule = schedule;
            return true;
        }
    }
    e->attachments.push_back({std::string(type), schedule});
    return true;
}

bool ParticleWorld::setEmitterScale(std::string_view name, double factor) {
    ParticleEmitter* e = findEmitter(name);
    if (!e || !std::isfinite(factor) || factor <= 0.0) return false;
    // This is copied into the origin by the next start or loop round, so an emission under way
    // keeps its old factor.
    e->scale = factor;
    return true;
}

bool ParticleWorld::setEmitterSound(std::string_view name, std::function<void()> play) {
    ParticleEmitter* e = findEmitter(name);
    if (!e) return false;
    e->sound = std::move(play);
    return true;
}

void ParticleWorld::restartEmission(ParticleEmitter& e, bool singleBurst) {
    if (e.view) {
        // Births use this copy, not the display object, so moving or turning the emitter during an
        // emission has no effect until it starts again.
        e.origin.x = e.view->viewX();
        e.origin.y = e.view->viewY();
        e.origin.rotationDeg = e.view->viewRotation();
    }
    e.origin.directionDeg = e.directionDeg;
    e.origin.scale = e.scale;
    for (ParticleAttachment& a : e.attachments) a.schedule.start(singleBurst);
    // A burst leaves this false, so it is not repeated by a looping emitter, and a burst during a
    // loop ends the loop.
    e.emitting = !singleBurst;
}

bool ParticleWorld::start(std::string_view name, bool singleBurst) {
    ParticleEmitter* e = findEmitter(name);
    if (!e || !e->view) return false;
    restartEmission(*e, singleBurst);
    // The sound belongs to this call alone: loop rounds go through restartEmission directly and
    // are silent.
    if (e->sound) e->sound();
    return true;
}

void ParticleWorld::emit(ParticleEmitter& e, const std::string& typeName, std::int64_t count) {
    auto it = types_.find(typeName);
    if (it == types_.end()) return;
    // Births over the limit are dropped, not put off: with 19990 alive and 50 due, 10 are born.
    for (std::int64_t i = 0; i < count && live_ < kMaxParticles; ++i) {
        e.particles.push_back(spawnParticle(it->second, e.origin, rng_));
        ++live_;
    }
}

void ParticleWorld::update() {
    for (ParticleEmitter* e : order_) {
        // Living particles move first; the ones born in this frame show at their birth point.
        if (!e->particles.empty()) {
            const ParticleArea area = e->view ? e->view->visibleArea() : ParticleArea{};
            const std::size_t before = e->particles.size();
            // The predicate both moves a particle and decides its fate, so it must run exactly
            // once for each one, as it does here.
            std::erase_if(e->particles, [&](Particle& p) { return !stepParticle(p, area); });
            live_ -= before - e->particles.size();
        }
        if (!e->view) continue;
        bool anyRunning = false;
        for (ParticleAttachment& a : e->attachments) {
            if (!a.schedule.running()) continue;
            const std::int64_t n = a.schedule.advance();
            if (n > 0) emit(*e, a.typeName, n);
            // The schedule is asked again after advance, which may have just finished it; the loop
            // can then restart in this same update.
            anyRunning = anyRunning || a.schedule.running();
        }
        // A loop waits for its longest attachment and then starts them all together: with 500 ms
        // and 1000 ms attached and no delays, a round lasts 1000 ms.
        if (e->emitting && !anyRunning) {
            e->emitting = false;
            if (e->loop) restartEmission(*e, false);
        }
    }
}

void ParticleWorld::viewDestroyed(ParticleEmitter& emitter) {
    emitter.view = nullptr;
    // The count has to be lowered before the list is cleared, while its size is still known.
    live_ -= emitter.particles.size();
    emitter.particles.clear();
    emitter.emitting = false;
    for (ParticleAttachment& a : emitter.attachments) a.schedule.stop();
}

void ParticleWorld::cleanUp() {
    if (inCleanUp_) return;
    inCleanUp_ = true;
    // Unhook every display object before destroying it, so its destruction does not call back here.
    std::vector<EmitterView*> views;
    for (ParticleEmitter* e : order_) {
        if (e->view) views.push_back(e->view);
        e->view = nullptr;
    }
    // The emitters still exist while their display objects are destroyed; they are cleared only
    // afterwards, together with their particles, which is why the live count can simply be set to
    // zero.
    for (EmitterView* v : views) v->destroyView();
    order_.clear();
    emitters_.clear();
    types_.clear();
    live_ = 0;
    inCleanUp_ = false;
}

}  // namespace eng
