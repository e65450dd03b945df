#pragma once
// Text display objects: a line (or lines) of UTF-8 text in a logical font at a size in content units,
// anchored at its centre, drawn as a textured quad that turns, scales and fades like any object. The
// picture is made at device resolution; width and height are the measured size after shaping, in
// content units. The fill colour multiplies the text (white by default).
//
// Embossed text looks raised: a light copy 1 unit below and a dark copy 1 unit above, under the text
// itself; it measures and sits exactly as the plain text would.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/display/display.hpp"
#include "engine/text/font_library.hpp"
#include "engine/text/text_shaper.hpp"

namespace eng {

// The fonts and the shaper, shared by the text system and every text it made.
struct TextEngine {
    explicit TextEngine(std::string fontDir) : fonts(std::move(fontDir)), shaper(fonts) {}
    FontLibrary fonts;
    TextShaper shaper;
};

// The look of the two copies under an embossed text.
inline constexpr Color embossLight{1.0, 1.0, 1.0, 0.6};
inline constexpr Color embossDark{0.0, 0.0, 0.0, 0.45};
inline constexpr double embossOffset = 1.0;  // content units

// A texture of a shaped and rendered text (null for a text that draws nothing).
TexturePtr renderedTexture(Display& display, const RenderedText& rendered, std::string label);

class Text : public DisplayObject {
  public:
    Text() = default;
    ~Text() override;

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    const std::string& font() const { return font_; }
    void setFont(std::string_view font);
    double fontSize() const { return size_; }
    void setFontSize(double size);
    bool embossed() const { return embossed_; }
    // Code points of the text that no bundled face provides (drawn as missing-glyph boxes).
    int missingGlyphs() const { return missing_; }
    // Device pixels of the picture (0 × 0 for a text that draws nothing).
    int pixelWidth() const { return texture_ ? texture_->pixelWidth() : 0; }
    int pixelHeight() const { return texture_ ? texture_->pixelHeight() : 0; }
    const TexturePtr& texture() const { return texture_; }

    void draw(RenderContext& ctx) override;
    void onDestroyed() override;

    // Engine use (TextSystem): the first shaping.
    void setUp(std::shared_ptr<TextEngine> engine, Display* display, std::string_view text,
               std::string_view font, double size, bool embossed);

  private:
    void rebuild();

    std::shared_ptr<TextEngine> engine_;
    Display* display_ = nullptr;
    std::string text_;
    std::string font_;
    double size_ = 12.0;
    bool embossed_ = false;
    int missing_ = 0;
    TexturePtr texture_;
};

// Makes text objects for one display. The application keeps one and hands it to every scene.
class TextSystem {
  public:
    // fontDir: where the bundled fonts are; empty means "<the display's asset root>/fonts".
    explicit TextSystem(Display& display, std::string fontDir = {});

    // The game's language code; it picks the CJK face that draws Han its way.
    void setLanguage(std::string code) { engine_->fonts.setLanguage(std::move(code)); }
    const std::string& language() const { return engine_->fonts.language(); }

    // A text on top of `parent` (the stage when empty); a dead parent gives a dead handle.
    Handle<Text> newText(const Handle<Group>& parent, std::string_view text, std::string_view font,
                         double size);
    Handle<Text> newEmbossedText(const Handle<Group>& parent, std::string_view text, std::string_view font,
                                 double size);

    // True when the bundled fonts open.
    bool fontsUsable() { return engine_->fonts.usable(); }
    TextShaper& shaper() { return engine_->shaper; }
    FontLibrary& fonts() { return engine_->fonts; }
    double pixelsPerUnit() const { return display_.pixelsPerUnit(); }
    Display& display() { return display_; }
    const std::shared_ptr<TextEngine>& engine() const { return engine_; }

  private:
    Handle<Text> make(const Handle<Group>& parent, std::string_view text, std::string_view font, double size,
                      bool embossed);

    Display& display_;
    std::shared_ptr<TextEngine> engine_;
};

}  // namespace eng
