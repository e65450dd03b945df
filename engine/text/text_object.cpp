/*
 * Shows a string as a display object by rendering it once to a texture and drawing that texture
 * until the text, font or size changes. setUp and the setters store their input and call rebuild,
 * which renders with the shared engine's shaper and uploads the result through renderedTexture.
 * Fill colour and alpha are applied in draw, so changing them needs no rebuild. TextSystem adds
 * each object to the display before setting it up, and its objects share one TextEngine.
 */
#include "engine/text/text_object.hpp"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace eng {

Text::~Text() = default;

// Builds the first texture without the unchanged-value checks of the setters. A NaN or infinite
// size becomes 12, while zero and negative sizes pass on to the shaper.
void Text::setUp(std::shared_ptr<TextEngine> engine, Display* display, std::string_view text,
                 std::string_view font, double size, bool embossed) {
    engine_ = std::move(engine);
    display_ = display;
    text_ = std::string(text);
    font_ = std::string(font);
    size_ = std::isfinite(size) ? size : 12.0;
    embossed_ = embossed;
    rebuild();
}

void Text::setText(std::string_view text) {
    if (!alive() || text == text_) return;
    text_ = std::string(text);
    rebuild();
}

void Text::setFont(std::string_view font) {
    if (!alive() || font == font_) return;
    font_ = std::string(font);
    rebuild();
}

// A non-finite size is ignored and the old one kept; NaN needs its own test because it compares
// unequal to everything, itself included.
void Text::setFontSize(double size) {
    if (!alive() || !std::isfinite(size) || size == size_) return;
    size_ = size;
    rebuild();
}

// The old texture goes first, so a render that yields no surface leaves nothing to draw rather
// than stale text. The display's pixels per unit are read here, so the texture keeps the
// resolution of its last rebuild.
void Text::rebuild() {
    texture_.reset();
    if (!engine_ || display_ == nullptr) return;
    RenderedText r = engine_->shaper.render(text_, font_, size_, display_->pixelsPerUnit());
    missing_ = r.missingGlyphs;
    setSize(r.width(), r.height());
    texture_ = renderedTexture(*display_, r, "text");
}

// Copies row by row because a surface's pitch may exceed its width in bytes, while the buffer is
// tightly packed. At width 10 and height 3 the buffer holds 120 bytes, and row 2 starts at byte 80
// there but at 2 * pitch in the surface. The surface must have four bytes per pixel. Without a
// surface the result is null, which draw skips.
TexturePtr renderedTexture(Display& display, const RenderedText& rendered, std::string label) {
    SDL_Surface* s = rendered.surface.get();
    if (s == nullptr) return nullptr;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    return display.textures().fromPixels(rgba, s->w, s->h, std::move(label));
}

void Text::draw(RenderContext& ctx) {
    if (!texture_ || texture_->sdl() == nullptr) return;
    const FRect src{0.0, 0.0, static_cast<double>(texture_->pixelWidth()),
                    static_cast<double>(texture_->pixelHeight())};
    const Affine toPixels = ctx.localToPixels();
    const Color& fill = fillColor();
    // Also scales the emboss copies, so they fade with the text: a context alpha of 0.5 and a fill
    // alpha of 0.8 give 0.4.
    const double alpha = ctx.alpha * fill.a;
    // The same texture is drawn shifted by the offset both ways, light then dark. Both come before
    // the fill, which covers them except at the edges.
    if (embossed_) {
        const FRect below{0.0, embossOffset, width(), height()};
        const FRect above{0.0, -embossOffset, width(), height()};
        drawTextureQuad(ctx.renderer, texture_->sdl(), src, below, toPixels,
                        Color{embossLight.r, embossLight.g, embossLight.b, embossLight.a * alpha});
        drawTextureQuad(ctx.renderer, texture_->sdl(), src, above, toPixels,
                        Color{embossDark.r, embossDark.g, embossDark.b, embossDark.a * alpha});
    }
    drawTextureQuad(ctx.renderer, texture_->sdl(), src, FRect{0.0, 0.0, width(), height()}, toPixels,
                    Color{fill.r, fill.g, fill.b, alpha});
}

void Text::onDestroyed() {
    texture_.reset();
}

// An empty fontDir selects the "fonts" folder under the display's asset root.
TextSystem::TextSystem(Display& display, std::string fontDir)
    : display_(display),
      engine_(std::make_shared<TextEngine>(fontDir.empty() ? display.assetRoot() + "/fonts"
                                                           : std::move(fontDir))) {}

// A null parent is allowed and handed to the display, but a parent that has died gives an empty
// handle. setUp runs only once the display has accepted the object, so a refused one is never
// rendered.
Handle<Text> TextSystem::make(const Handle<Group>& parent, std::string_view text, std::string_view font,
                              double size, bool embossed) {
    if (!parent.isNull() && !parent.alive()) return {};
    auto obj = std::make_shared<Text>();
    Handle<Text> h = display_.add(obj, parent);
    if (!h) return h;
    obj->setUp(engine_, &display_, text, font, size, embossed);
    return h;
}

Handle<Text> TextSystem::newText(const Handle<Group>& parent, std::string_view text, std::string_view font,
                                 double size) {
    return make(parent, text, font, size, false);
}

Handle<Text> TextSystem::newEmbossedText(const Handle<Group>& parent, std::string_view text,
                                         std::string_view font, double size) {
    return make(parent, text, font, size, true);
}

}  // namespace eng
