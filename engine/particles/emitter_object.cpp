#include "engine/particles/emitter_object.hpp"

#include <algorithm>

#include "engine/core/display/texture_cache.hpp"

namespace eng {

namespace {

constexpr double kMarkerSize = 8.0;

SDL_Texture* textureOfType(const ParticleTypeData& type, SDL_Renderer*) {
    const auto* tex = static_cast<const Texture*>(type.image.get());
    return tex ? tex->sdl() : nullptr;
}

ParticleTransform toParticleTransform(const Affine& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

}  // namespace

EmitterObject::~EmitterObject() {
    // The display tree can go before the library (the runtime ends first): let the emitter know.
    if (world_ && emitter_) world_->viewDestroyed(*emitter_);
}

void EmitterObject::hook(ParticleWorld& world, ParticleEmitter& emitter, const DisplayMetrics& metrics) {
    world_ = &world;
    emitter_ = &emitter;
    metrics_ = metrics;
    name_ = emitter.name;
}

void EmitterObject::unhook() {
    world_ = nullptr;
    emitter_ = nullptr;
}

void EmitterObject::onDestroyed() {
    // Removed with its group (or by itself) before the library's clean-up: the emitter stays
    // registered without a place to draw, and its particles go.
    if (world_ && emitter_) world_->viewDestroyed(*emitter_);
    unhook();
}

void EmitterObject::destroyView() {
    // The library lets go of the emitter first, so the destruction does not call back.
    unhook();
    removeSelf();
}

ParticleArea EmitterObject::visibleArea() const {
    // The visible part of the content area, taken into the parent's coordinates.
    const double left = metrics_.originX;
    const double top = metrics_.originY;
    const double right = left + metrics_.visibleWidth();
    const double bottom = top + metrics_.visibleHeight();
    const Group* parent = parentGroup();
    if (!parent) return {left, top, right, bottom};
    Affine inv;
    if (!parent->worldTransform().inverse(inv)) return {left, top, right, bottom};
    Bounds b;
    for (const auto& [cx, cy] :
         {std::pair{left, top}, std::pair{right, top}, std::pair{right, bottom}, std::pair{left, bottom}}) {
        double px = 0.0, py = 0.0;
        inv.apply(cx, cy, px, py);
        b.include(px, py);
    }
    return {b.xMin, b.yMin, b.xMax, b.yMax};
}

void EmitterObject::draw(RenderContext& ctx) {
    lastDrawn_ = 0;
    if (!alive() || !emitter_ || !ctx.renderer) return;
    lastDrawn_ = drawer_.draw(ctx.renderer, emitter_->particles, toParticleTransform(ctx.parentToPixels()),
                              ctx.alpha, textureOfType);
    if (emitter_->showMarker) {
        const double h = kMarkerSize * 0.5;
        drawFilledQuad(ctx.renderer, FRect{-h, -h, kMarkerSize, kMarkerSize}, ctx.localToPixels(),
                       Color{1.0, 0.3, 0.3, std::clamp(ctx.alpha, 0.0, 1.0)});
    }
}

}  // namespace eng
