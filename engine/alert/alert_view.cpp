/*
 * Turns an alert's title, message and button labels into a fixed layout of text pictures and
 * boxes, then draws that layout and answers hit tests from it. layOut does all the measuring: it
 * wraps and renders the text, decides whether the buttons share a row, adds up the panel height
 * and only then places everything. buttonAt and draw read the stored boxes, so both depend on a
 * layOut having run and see no buttons after clear. Positions stay in content units until drawing,
 * where the screen transform takes them to pixels.
 */
#include "engine/alert/alert_view.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr int cornerSegments = 8;
constexpr double pi = 3.14159265358979323846;

// The line's position is its centre, so half the size is taken off to get the corner. A line
// without a texture is skipped and the rest of the alert still draws.
void drawLine(RenderContext& ctx, const AlertLine& line, const Color& colour) {
    if (!line.texture || line.texture->sdl() == nullptr) return;
    const FRect src{0, 0, static_cast<double>(line.texture->pixelWidth()),
                    static_cast<double>(line.texture->pixelHeight())};
    const FRect dst{line.cx - line.width / 2, line.cy - line.height / 2, line.width, line.height};
    drawTextureQuad(ctx.renderer, line.texture->sdl(), src, dst, ctx.screen, colour);
}

}  // namespace

void fillRoundedRect(SDL_Renderer* renderer, const FRect& r, double radius, const Affine& toPixels,
                     const Color& c) {
    if (renderer == nullptr || r.w <= 0 || r.h <= 0) return;
    // The radius can't exceed half the shorter side, or the corner arcs would overlap: a box 100
    // by 30 asked for radius 40 gets 15. The early return above keeps the upper bound positive,
    // which std::clamp needs.
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    const SDL_Color col{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    // The outline, corner arcs clockwise from the top-right, as a fan around the centre.
    std::vector<SDL_Vertex> v;
    auto add = [&](double x, double y) {
        double px = 0;
        double py = 0;
        toPixels.apply(x, y, px, py);
        v.push_back(
            SDL_Vertex{SDL_FPoint{static_cast<float>(px), static_cast<float>(py)}, col, SDL_FPoint{0, 0}});
    };
    add(r.x + r.w / 2, r.y + r.h / 2);
    const double cxs[4] = {r.x + r.w - radius, r.x + r.w - radius, r.x + radius, r.x + radius};
    const double cys[4] = {r.y + radius, r.y + r.h - radius, r.y + r.h - radius, r.y + radius};
    for (int corner = 0; corner < 4; ++corner) {
        // Angles grow clockwise on screen because y points down. Corner 0 runs from straight up
        // (-pi/2) to the right (0), and each later corner starts where the previous one ended, so
        // the points follow the outline in order.
        const double start = -pi / 2 + corner * pi / 2;
        for (int i = 0; i <= cornerSegments; ++i) {
            const double a = start + (pi / 2) * i / cornerSegments;
            add(cxs[corner] + radius * std::cos(a), cys[corner] + radius * std::sin(a));
        }
    }
    // Each triangle joins the centre (vertex 0) to two neighbouring outline points, and the last
    // one returns to point 1 to close the shape. Four corners of 9 points make 36 outline points
    // and so 36 triangles. The fan works because a rounded rectangle is convex.
    std::vector<int> idx;
    const int n = static_cast<int>(v.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i == n ? 1 : i + 1);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Renders one picture per line, sized in content units at the display's pixel density. The centres
// stay at 0 until layOut places the lines, since the panel's height depends on all the line
// heights first.
std::vector<AlertLine> AlertView::makeLines(TextSystem& text, const std::vector<std::string>& lines,
                                            double size) {
    std::vector<AlertLine> out;
    for (const std::string& l : lines) {
        RenderedText r = text.shaper().render(l, systemFont, size, text.pixelsPerUnit());
        AlertLine line;
        line.text = l;
        line.width = r.width();
        line.height = r.height();
        line.texture = renderedTexture(text.display(), r, "alert text");
        out.push_back(std::move(line));
    }
    return out;
}

void AlertView::clear() {
    title_.clear();
    message_.clear();
    buttons_.clear();
}

void AlertView::layOut(TextSystem& text, const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, const AlertStyle& style) {
    clear();
    style_ = style;
    const DisplayMetrics& m = text.display().metrics();
    backdrop_ = FRect{m.originX, m.originY, m.visibleWidth(), m.visibleHeight()};
    // The panel keeps the screen margin on both sides but stays between 120 and the style's
    // maximum. With the default style, a visible width of 320 gives min(300, 280) = 280, which
    // leaves 252 inside the padding for text and buttons.
    const double panelW =
        std::max(120.0, std::min(style.maxPanelWidth, m.visibleWidth() - 2 * style.screenMargin));
    const double inner = panelW - 2 * style.padding;
    const double ppu = text.pixelsPerUnit();
    TextShaper& shaper = text.shaper();

    if (!title.empty())
        title_ =
            makeLines(text, shaper.wrap(title, systemFont, style.titleSize, inner, ppu), style.titleSize);
    if (!message.empty())
        message_ = makeLines(text, shaper.wrap(message, systemFont, style.messageSize, inner, ppu),
                             style.messageSize);
    std::vector<AlertLine> labels = makeLines(text, buttons, style.buttonSize);

    // Side by side when every label fits its share of the row; else one under the other.
    const double share =
        (inner - style.gap * static_cast<double>(std::max<std::size_t>(labels.size(), 1) - 1)) /
        static_cast<double>(std::max<std::size_t>(labels.size(), 1));
    stacked_ = labels.size() > 2 || std::any_of(labels.begin(), labels.end(), [&](const AlertLine& l) {
                   return l.width + 2 * style.gap > share;
               });

    // This pass only measures. The placing pass below must add the same heights and gaps in the
    // same order, or the text would drift from the buttons, whose top is recorded here relative to
    // the panel.
    double h = style.padding;
    for (const AlertLine& l : title_) h += l.height;
    if (!title_.empty() && !message_.empty()) h += style.gap / 2;
    for (const AlertLine& l : message_) h += l.height;
    h += style.padding;
    const double buttonsTop = h;
    const std::size_t rows = stacked_ ? labels.size() : (labels.empty() ? 0 : 1);
    // Gaps lie between rows only: three stacked buttons take 3 × 30 + 2 × 8 = 106, a single row
    // just 30.
    h += static_cast<double>(rows) * style.buttonHeight +
         static_cast<double>(rows > 0 ? rows - 1 : 0) * style.gap;
    h += style.padding;

    // The panel can be centred only now that its full height is known.
    panel_ = FRect{m.contentWidth / 2 - panelW / 2, m.contentHeight / 2 - h / 2, panelW, h};
    double y = panel_.y + style.padding;
    const double cx = panel_.x + panelW / 2;
    for (AlertLine& l : title_) {
        l.cx = cx;
        l.cy = y + l.height / 2;
        y += l.height;
    }
    if (!title_.empty() && !message_.empty()) y += style.gap / 2;
    for (AlertLine& l : message_) {
        l.cx = cx;
        l.cy = y + l.height / 2;
        y += l.height;
    }
    const double top = panel_.y + buttonsTop;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        AlertButtonBox b;
        if (stacked_) {
            b.box = FRect{panel_.x + style.padding,
                          top + static_cast<double>(i) * (style.buttonHeight + style.gap), inner,
                          style.buttonHeight};
        } else {
            b.box = FRect{panel_.x + style.padding + static_cast<double>(i) * (share + style.gap), top, share,
                          style.buttonHeight};
        }
        b.label = std::move(labels[i]);
        b.label.cx = b.box.x + b.box.w / 2;
        b.label.cy = b.box.y + b.box.h / 2;
        buttons_.push_back(std::move(b));
    }
}

// Edges count as inside, while the gaps between buttons and the rest of the panel give 0. The
// result is 1-based so that 0 can mean no button.
int AlertView::buttonAt(double x, double y) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const FRect& b = buttons_[i].box;
        if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Painted back to front: backdrop, panel, text, then each button with its label on top.
void AlertView::draw(RenderContext& ctx, int pressed) const {
    if (ctx.renderer == nullptr) return;
    drawFilledQuad(ctx.renderer, backdrop_, ctx.screen, style_.backdrop);
    fillRoundedRect(ctx.renderer, panel_, style_.cornerRadius, ctx.screen, style_.panel);
    for (const AlertLine& l : title_) drawLine(ctx, l, style_.title);
    for (const AlertLine& l : message_) drawLine(ctx, l, style_.message);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool down = pressed == static_cast<int>(i) + 1;
        fillRoundedRect(ctx.renderer, buttons_[i].box, style_.cornerRadius / 2, ctx.screen,
                        down ? style_.buttonPressed : style_.button);
        drawLine(ctx, buttons_[i].label, style_.buttonText);
    }
}

}  // namespace eng
