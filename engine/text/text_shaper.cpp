/*
 * Turns UTF-8 text into measured lines of positioned runs and, when asked, into one picture. Both
 * paths go through build: it decodes, splits at line feeds, shapes each line, then takes the
 * widest line and the summed line heights as the size; measuring stops there, while drawing
 * renders each run and merges its alpha. Fonts come from the shared library by face and pixel size
 * and carry direction and script as settings, so prepareFont must run before a run is sized or
 * rendered. A run's faceSlot is valid only with the chain it was shaped with.
 */
#include "engine/text/text_shaper.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/text/utf8.hpp"

namespace eng {

namespace {

constexpr int maxPixelSize = 1024;

// Common, Inherited and Other match no role, so runs of these scripts skip the preferred pass and
// take the first face in chain order that covers them.
bool isFontForScript(FaceRole role, Script script) {
    switch (script) {
        case Script::Latin:
        case Script::Greek:
        case Script::Cyrillic:
            return role == FaceRole::Latin;
        case Script::Arabic:
            return role == FaceRole::Arabic;
        case Script::Hangul:
        case Script::Han:
            return role == FaceRole::Cjk;
        case Script::Common:
        case Script::Inherited:
        case Script::Other:
            break;
    }
    return false;
}

// Starts with one line, so an empty text gives one empty line and "a\n" gives two. Carriage
// returns are dropped wherever they stand: CR LF breaks once, a lone CR not at all.
std::vector<std::u32string> splitLines(std::u32string_view text) {
    std::vector<std::u32string> lines(1);
    for (char32_t cp : text) {
        if (cp == U'\n') {
            lines.emplace_back();
        } else if (cp != U'\r') {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

// Blends a white-on-alpha run picture (any 32-bit format) into the line picture, keeping the larger
// coverage where two overlap.
void blendAlphaMax(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    // conv either borrows src, which stays the caller's, or points to the converted copy, which is
    // freed at the end. If the conversion fails, the run is left out of the picture.
    SDL_Surface* conv = src;
    SDL_Surface* owned = nullptr;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        owned = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (owned == nullptr) return;
        conv = owned;
    }
    SDL_LockSurface(conv);
    SDL_LockSurface(dst);
    for (int y = 0; y < conv->h; ++y) {
        const int ty = y + dy;
        // Rows and columns that fall outside the line picture are skipped, since a run may be
        // placed partly beyond its edges.
        if (ty < 0 || ty >= dst->h) continue;
        const auto* srow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
        auto* drow = static_cast<Uint8*>(dst->pixels) + ty * dst->pitch;
        for (int x = 0; x < conv->w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            // ARGB8888 is a packed format, so alpha is the top byte of the pixel value on any byte
            // order, unlike the byte-wise layout written below.
            const auto a = static_cast<Uint8>(srow[x] >> 24);
            Uint8& da = drow[tx * 4 + 3];  // RGBA32: alpha is the fourth byte
            if (a > da) da = a;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(conv);
    if (owned != nullptr) SDL_FreeSurface(owned);
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    if (s != nullptr) SDL_FreeSurface(s);
}

// Such code points count as provided by every face, so a joiner or variation selector neither
// drives a run off its face nor adds to the missing count.
bool needsNoGlyph(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF;
}

// Rounds to whole pixels: 12 units at 2.5 give 30, 0.3 at 1 rounds to 0 and becomes 1. The upper
// limit is applied before the cast, because converting a double beyond the int range is undefined.
int TextShaper::pixelSizeFor(double size, double pixelsPerUnit) {
    if (!std::isfinite(size) || !std::isfinite(pixelsPerUnit)) return 1;
    const double px = std::round(size * pixelsPerUnit);
    if (!(px >= 1)) return 1;
    return static_cast<int>(std::min<double>(px, maxPixelSize));
}

bool TextShaper::provides(const ChainFace& face, int pixelSize, char32_t cp) {
    if (needsNoGlyph(cp)) return true;
    TTF_Font* f = fonts_.font(face, pixelSize);
    return f != nullptr && TTF_GlyphIsProvided32(f, cp) != 0;
}

// Tries the faces meant for the script first, then any face, in chain order. Returns chain.size()
// when none covers the whole run, which tells shapeLine to choose a face for each code point.
std::size_t TextShaper::faceForRun(std::u32string_view cps, Script script,
                                   const std::vector<ChainFace>& chain, int pixelSize) {
    auto coversAll = [&](const ChainFace& face) {
        return std::all_of(cps.begin(), cps.end(),
                           [&](char32_t cp) { return provides(face, pixelSize, cp); });
    };
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (isFontForScript(chain[i].role, script) && coversAll(chain[i])) return i;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (coversAll(chain[i])) return i;
    }
    return chain.size();
}

void TextShaper::prepareFont(const ShapedRun& run, const std::vector<ChainFace>& chain, int pixelSize) {
    TTF_Font* f = fonts_.font(chain[run.faceSlot], pixelSize);
    if (f == nullptr) return;
    // Both settings are made every time because runs share the font object: a right-to-left run
    // would otherwise leave its direction to the next run in the same face.
    TTF_SetFontDirection(f, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, scriptTag(run.script));
}

// Gives 0 when the font does not open or sizing fails; build then draws nothing for that run.
int TextShaper::runWidth(const ShapedRun& run, const std::vector<ChainFace>& chain, int pixelSize) {
    TTF_Font* f = fonts_.font(chain[run.faceSlot], pixelSize);
    if (f == nullptr || run.utf8.empty()) return 0;
    prepareFont(run, chain, pixelSize);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(f, run.utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Adds to missing rather than setting it, so build can pass one counter through all lines.
ShapedLine TextShaper::shapeLine(std::u32string_view line, const std::vector<ChainFace>& chain, int pixelSize,
                                 int& missing) {
    ShapedLine out;
    const std::vector<TextRun> runs = splitRuns(line);
    std::vector<std::vector<ShapedRun>> pieces(runs.size());
    std::vector<bool> faceUsed(chain.size(), false);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const std::u32string_view cps = line.substr(run.begin, run.end - run.begin);
        std::size_t slot = faceForRun(cps, run.script, chain, pixelSize);
        if (slot < chain.size()) {
            pieces[r].push_back(ShapedRun{encodeUtf8(cps), run.script, run.rightToLeft(), slot, 0, 0});
        } else {
            // No one face has all of it: each code point takes the first face that has it.
            for (char32_t cp : cps) {
                // chain.size() stands for "not found yet": it ends each search at its first hit
                // and lets the second one run only when the script's own faces have nothing.
                std::size_t s = chain.size();
                for (std::size_t i = 0; i < chain.size() && s == chain.size(); ++i) {
                    if (isFontForScript(chain[i].role, run.script) && provides(chain[i], pixelSize, cp))
                        s = i;
                }
                for (std::size_t i = 0; i < chain.size() && s == chain.size(); ++i) {
                    if (provides(chain[i], pixelSize, cp)) s = i;
                }
                if (s == chain.size()) {
                    ++missing;
                    s = 0;  // drawn as the first face's missing-glyph box
                }
                // Neighbours with the same face share a piece, so they are still shaped together:
                // slots 0, 0, 1, 0 give three pieces.
                if (pieces[r].empty() || pieces[r].back().faceSlot != s) {
                    pieces[r].push_back(ShapedRun{{}, run.script, run.rightToLeft(), s, 0, 0});
                }
                appendUtf8(pieces[r].back().utf8, cp);
            }
        }
        // Pieces were added in reading order, but the first one read stands rightmost here. The
        // text inside each piece stays in logical order, as the font's direction setting takes
        // care of it.
        if (run.rightToLeft()) std::reverse(pieces[r].begin(), pieces[r].end());
    }
    int x = 0;
    for (std::size_t idx : visualOrder(runs)) {
        for (ShapedRun& p : pieces[idx]) {
            // x adds up the widths in visual order: pieces 30 and 12 wide start at 0 and 30, and
            // the line is 42 wide.
            p.x = x;
            p.width = runWidth(p, chain, pixelSize);
            x += p.width;
            if (p.faceSlot < faceUsed.size()) faceUsed[p.faceSlot] = true;
            out.runs.push_back(std::move(p));
        }
    }
    out.width = x;
    bool any = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!faceUsed[i]) continue;
        TTF_Font* f = fonts_.font(chain[i], pixelSize);
        if (f == nullptr) continue;
        any = true;
        // Ascent and descent are maximised separately so that all faces fit on one baseline:
        // ascent 20 of height 25 with ascent 18 of height 26 gives 20 + 8 = 28.
        out.ascent = std::max(out.ascent, TTF_FontAscent(f));
        out.descent = std::max(out.descent, TTF_FontHeight(f) - TTF_FontAscent(f));
    }
    if (!any && !chain.empty()) {
        // An empty line is as tall as the font's first face.
        if (TTF_Font* f = fonts_.font(chain[0], pixelSize)) {
            out.ascent = TTF_FontAscent(f);
            out.descent = TTF_FontHeight(f) - TTF_FontAscent(f);
        }
    }
    return out;
}

RenderedText TextShaper::build(std::string_view utf8, std::string_view font, double size,
                               double pixelsPerUnit, bool draw) {
    RenderedText out;
    // A resolution that is not finite and positive becomes 1, as width() and height() divide by
    // it.
    out.pixelsPerUnit = (std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0) ? pixelsPerUnit : 1.0;
    out.pixelSize = pixelSizeFor(size, out.pixelsPerUnit);
    const std::vector<ChainFace> chain = fonts_.chainFor(font);
    for (const std::u32string& line : splitLines(decodeUtf8(utf8))) {
        out.lines.push_back(shapeLine(line, chain, out.pixelSize, out.missingGlyphs));
    }
    for (const ShapedLine& l : out.lines) {
        out.widthPx = std::max(out.widthPx, l.width);
        out.heightPx += l.height();
    }
    if (!draw || out.widthPx <= 0 || out.heightPx <= 0) return out;

    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, out.widthPx, out.heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (target == nullptr) return out;
    // The fill is white with alpha 0, since blendAlphaMax writes alpha only and leaves the colour
    // as it is here.
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
    out.surface.reset(target);
    const SDL_Color white{255, 255, 255, 255};
    int top = 0;
    for (const ShapedLine& l : out.lines) {
        // With a widest line of 101 and this one 60, the left edge is at 20; the odd pixel goes to
        // the right.
        const int left = (out.widthPx - l.width) / 2;
        for (const ShapedRun& run : l.runs) {
            TTF_Font* f = fonts_.font(chain[run.faceSlot], out.pixelSize);
            if (f == nullptr || run.width <= 0) continue;
            // Shaping has already gone through all the runs, so the font may still hold another
            // run's settings.
            prepareFont(run, chain, out.pixelSize);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), white);
            // A run that fails to render leaves a gap of its width; the others keep their places.
            if (s == nullptr) continue;
            // The run's picture has its baseline at its face's ascent.
            blendAlphaMax(s, target, left + run.x, top + l.ascent - TTF_FontAscent(f));
            SDL_FreeSurface(s);
        }
        // Advances even if runs were skipped, which keeps later lines where the measured height
        // puts them.
        top += l.height();
    }
    return out;
}

RenderedText TextShaper::render(std::string_view utf8, std::string_view font, double size,
                                double pixelsPerUnit) {
    return build(utf8, font, size, pixelsPerUnit, true);
}

RenderedText TextShaper::measure(std::string_view utf8, std::string_view font, double size,
                                 double pixelsPerUnit) {
    return build(utf8, font, size, pixelsPerUnit, false);
}

double TextShaper::lineWidth(std::string_view utf8, std::string_view font, double size,
                             double pixelsPerUnit) {
    return measure(utf8, font, size, pixelsPerUnit).width();
}

// The count depends on what the faces provide, not on widths, so one fixed size serves. A missing
// code point that occurs twice counts twice.
int TextShaper::missingGlyphs(std::string_view utf8, std::string_view font) {
    return measure(utf8, font, 12, 1).missingGlyphs;
}

}  // namespace eng
