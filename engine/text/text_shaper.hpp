#pragma once
// Shaping and drawing text: each line is cut into script runs, each run takes the first face of its font's
// chain that has every glyph of it, runs are shaped (Arabic joined, right to left) and put in visual order,
// and the line is drawn at device resolution into one white picture whose alpha is the coverage.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font_library.hpp"
#include "engine/text/script_runs.hpp"

struct SDL_Surface;

namespace eng {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One shaped piece of a line, in visual order.
struct ShapedRun {
    std::string utf8;  // the run's text in logical order
    Script script = Script::Latin;
    bool rightToLeft = false;
    std::size_t faceSlot = 0;  // index of its face in the font's chain
    int x = 0;                 // left edge in the line, pixels
    int width = 0;             // pixels
};

struct ShapedLine {
    std::vector<ShapedRun> runs;  // visual order, left to right
    int width = 0;                // pixels
    int ascent = 0;               // baseline below the line's top, pixels
    int descent = 0;              // pixels below the baseline
    int height() const { return ascent + descent; }
};

// A text drawn at one size and resolution.
struct RenderedText {
    SurfacePtr surface;  // RGBA, white, alpha = coverage; null when the text draws nothing
    std::vector<ShapedLine> lines;
    int pixelSize = 0;  // font size in device pixels
    int widthPx = 0;
    int heightPx = 0;
    double pixelsPerUnit = 1;
    int missingGlyphs = 0;  // code points that no face of the chain provides
    double width() const { return widthPx / pixelsPerUnit; }    // content units
    double height() const { return heightPx / pixelsPerUnit; }  // content units
};

class TextShaper {
  public:
    explicit TextShaper(FontLibrary& fonts) : fonts_(fonts) {}

    FontLibrary& fonts() { return fonts_; }

    // Device pixel size of a font of `size` content units at `pixelsPerUnit` (at least 1, at most 1024).
    static int pixelSizeFor(double size, double pixelsPerUnit);

    // Shapes and draws a text; "\n" starts a new line, each line centred in the widest one.
    RenderedText render(std::string_view utf8, std::string_view font, double size, double pixelsPerUnit);

    // Shapes without drawing: size in content units, and the missing glyph count.
    RenderedText measure(std::string_view utf8, std::string_view font, double size, double pixelsPerUnit);

    // Width in content units of one line.
    double lineWidth(std::string_view utf8, std::string_view font, double size, double pixelsPerUnit);

    // Breaks a text into lines no wider than maxWidth content units, each filled as far as it goes, where
    // the Unicode line breaking rules allow in the fonts' language (see line_breaks.hpp): at spaces and
    // hyphens, between most Han, kana and Hangul characters but never before closing punctuation or a
    // small kana. A word wider than the line is cut between characters, never before a mark. A line feed
    // (or CR LF, or another line separator) always breaks. Blanks at the ends of lines are dropped.
    // Returns at least one line.
    std::vector<std::string> wrap(std::string_view utf8, std::string_view font, double size, double maxWidth,
                                  double pixelsPerUnit);

    // Code points of a text that no face of the font's chain provides (control and format characters
    // excepted).
    int missingGlyphs(std::string_view utf8, std::string_view font);

  private:
    RenderedText build(std::string_view utf8, std::string_view font, double size, double pixelsPerUnit,
                       bool draw);
    ShapedLine shapeLine(std::u32string_view line, const std::vector<ChainFace>& chain, int pixelSize,
                         int& missing);
    std::size_t faceForRun(std::u32string_view cps, Script script, const std::vector<ChainFace>& chain,
                           int pixelSize);
    bool provides(const ChainFace& face, int pixelSize, char32_t cp);
    int runWidth(const ShapedRun& run, const std::vector<ChainFace>& chain, int pixelSize);
    void prepareFont(const ShapedRun& run, const std::vector<ChainFace>& chain, int pixelSize);

    FontLibrary& fonts_;
};

// Code points that need no glyph: controls, joiners, direction marks, variation selectors.
bool needsNoGlyph(char32_t cp);

}  // namespace eng
