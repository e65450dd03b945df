/*
 * Supplies the colour arithmetic, path shapes and small scenery drawings from which pictures are
 * painted with cairo. Path helpers such as ellipsePath add to the current path, so the caller
 * starts a new path and fills or strokes it afterwards; fillVertical and fillOutlined use the path
 * up. The scenery drawings combine these from back to front and leave the source and line settings
 * as they last set them. Shapes with varied detail take their numbers from a Draws object passed
 * by reference, so several can share one.
 */
#include "tools/assetgen/paint_util.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside 0..1 go beyond them.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

// h counts in turns and wraps, so -0.25 becomes 0.75. That is sector 4 with f = 0.5, which for s =
// v = 1 gives 0.5, 0, 1.
Rgb hsv(double h, double s, double v) {
    h = std::fmod(h, 1.0);
    if (h < 0) h += 1;
    const double i = std::floor(h * 6), f = h * 6 - i;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // The remainder matters when adding 1 to a tiny negative h rounds to exactly 1: sector 6 then
    // becomes sector 0.
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The scale is undone before the path is stroked, so the line keeps an even width on a flat
// ellipse. Neither radius may be 0, since cairo rejects a scale it cannot invert.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path cairo would draw a line from the previous point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that corners cannot overlap: 40 x 20 with r =
    // 15 uses 10.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // cairo_arc first draws a line from the current point to its own start, so the four arcs bring
    // the straight sides with them.
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int k = 0; k < points * 2; ++k) {
        // Starts straight up when rot is 0 and moves half a point each step: 5 points give 10
        // corners, 36 degrees apart, outer and inner by turns.
        const double a = rot - pi / 2 + k * pi / points;
        const double r = (k % 2) ? ri : ro;
        if (k == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Fills and clears the current path. Outside y0..y1 the end colours carry on, as cairo pads
// gradients by default.
void fillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this one is released here.
    cairo_pattern_destroy(p);
}

void fillOutlined(cairo_t* cr, Rgb fill, Rgb line, double width) {
    setRgb(cr, fill);
    cairo_fill_preserve(cr);
    setRgb(cr, line);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void cloud(cairo_t* cr, double cx, double cy, double size, Draws& d) {
    const int puffs = 5;
    // The puffs are stored because the shadow and the white body both use them.
    double xs[puffs], ys[puffs], rs[puffs];
    for (int k = 0; k < puffs; ++k) {
        xs[k] = cx + (k - 2) * size * 0.32 + d.range(-0.05, 0.05) * size;
        // The middle puff is the largest: 0.36 of size against 0.22 at the ends, before the random
        // factor.
        rs[k] = size * (0.22 + 0.14 * (1 - std::abs(k - 2) / 2.0)) * d.range(0.85, 1.1);
        ys[k] = cy - rs[k] * 0.35;
    }
    cairo_new_path(cr);
    // The puffs share one path, so the translucent shadow is not darker where they overlap.
    for (int k = 0; k < puffs; ++k) ellipsePath(cr, xs[k], ys[k] + size * 0.05, rs[k], rs[k]);
    setRgb(cr, hex(0xb8cde8), 0.9);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int k = 0; k < puffs; ++k) ellipsePath(cr, xs[k], ys[k], rs[k] * 0.95, rs[k] * 0.92);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - size * 0.5, 0, cy + size * 0.2);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.88, 0.92, 0.99);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Petals sit 0.55 * size out with radius 0.45 * size, so the flower reaches size from its centre,
// outline aside. They are finished one by one, a later petal overlapping the one before, and the
// centre then covers their inner ends.
void flower(cairo_t* cr, double cx, double cy, double size, Rgb petals, Rgb centre, int n) {
    for (int k = 0; k < n; ++k) {
        const double a = 2 * pi * k / n;
        cairo_new_path(cr);
        ellipsePath(cr, cx + std::cos(a) * size * 0.55, cy + std::sin(a) * size * 0.55, size * 0.45,
                    size * 0.45);
        fillOutlined(cr, petals, darker(petals, 0.35), size * 0.08);
    }
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, size * 0.38, size * 0.38);
    fillOutlined(cr, centre, darker(centre, 0.3), size * 0.08);
    cairo_new_path(cr);
    ellipsePath(cr, cx - size * 0.1, cy - size * 0.12, size * 0.12, size * 0.1);
    setRgb(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

void grassTufts(cairo_t* cr, double x0, double x1, double yTop, double yBottom, Rgb base, int count,
                Draws& d) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < count; ++k) {
        const double x = d.range(x0, x1), y = d.range(yTop, yBottom);
        // t runs from 0 at the top of the band to 1 at the bottom, so lower tufts tend to be
        // taller and have thicker lines. max keeps the divisor from reaching 0 in a flat band.
        const double t = (y - yTop) / std::max(1.0, yBottom - yTop);
        const double h = 3 + 6 * t * d.range(0.6, 1.2);
        // Either branch makes one further draw, so the choice of shade does not change how many
        // draws a tuft takes.
        const Rgb c = d.uniform() < 0.5 ? lighter(base, d.range(0.1, 0.35)) : darker(base, d.range(0.1, 0.3));
        setRgb(cr, c);
        cairo_set_line_width(cr, 0.6 + 0.6 * t);
        for (int b = -1; b <= 1; ++b) {
            cairo_move_to(cr, x + b * 1.2, y);
            cairo_curve_to(cr, x + b * 1.5, y - h * 0.5, x + b * 2.5, y - h * 0.8, x + b * 3.2, y - h);
            cairo_stroke(cr);
        }
    }
}

void flowerMeadow(cairo_t* cr, double x0, double x1, double yTop, double yBottom, int count, double size,
                  Draws& d) {
    static const Rgb colours[] = {hex(0xff5c8a), hex(0xffd23f), hex(0xffffff), hex(0xb46bff),
                                  hex(0xff8c3a), hex(0x5ec8ff), hex(0xff4d4d)};
    for (int k = 0; k < count; ++k) {
        const double x = d.range(x0, x1), y = d.range(yTop, yBottom);
        const double t = (y - yTop) / std::max(1.0, yBottom - yTop);
        // The argument has to match the number of entries in colours.
        const Rgb c = colours[d.pick(7)];
        flower(cr, x, y, size * (0.5 + 0.7 * t) * d.range(0.8, 1.2), c, hex(0xffe066));
    }
}

void roundTree(cairo_t* cr, double x, double groundY, double height, Rgb leaves, Draws& d) {
    const double trunkW = height * 0.12;
    cairo_new_path(cr);
    cairo_move_to(cr, x - trunkW * 0.7, groundY);
    cairo_curve_to(cr, x - trunkW * 0.4, groundY - height * 0.3, x - trunkW * 0.5, groundY - height * 0.5,
                   x - trunkW * 0.4, groundY - height * 0.6);
    cairo_line_to(cr, x + trunkW * 0.4, groundY - height * 0.6);
    cairo_curve_to(cr, x + trunkW * 0.5, groundY - height * 0.5, x + trunkW * 0.4, groundY - height * 0.3,
                   x + trunkW * 0.7, groundY);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x9a6434), hex(0x5a3a1c), height * 0.02);
    // The crown is centred at 0.66 of the height and reaches down to about 0.32, while the trunk
    // ends at 0.6, so the crown hides the trunk's top.
    const double cy = groundY - height * 0.66, r = height * 0.36;
    const int blobs = 7;
    cairo_new_path(cr);
    for (int k = 0; k < blobs; ++k) {
        const double a = 2 * pi * k / blobs + d.range(-0.2, 0.2);
        ellipsePath(cr, x + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.45, r * 0.55, r * 0.5);
    }
    ellipsePath(cr, x, cy, r * 0.7, r * 0.6);
    setRgb(cr, darker(leaves, 0.35));
    cairo_set_line_width(cr, height * 0.04);
    // Stroked before the fill, which then hides the lines where blobs cross; the outer half of the
    // stroke remains as a rim around the crown.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, cy - r * 0.4, r * 0.1, x, cy, r * 1.1);
    const Rgb hi = lighter(leaves, 0.3), lo = darker(leaves, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // leaf dabs and a few fruit or blossoms so each crown has detail
    for (int k = 0; k < 14; ++k) {
        const double a = d.range(0, 2 * pi), rr = d.range(0, r * 0.8);
        cairo_new_path(cr);
        ellipsePath(cr, x + std::cos(a) * rr, cy + std::sin(a) * rr * 0.8, r * 0.1, r * 0.07);
        setRgb(cr, d.uniform() < 0.5 ? lighter(leaves, 0.4) : darker(leaves, 0.25), 0.8);
        cairo_fill(cr);
    }
    // Chosen once per tree, so its five fruits share a colour.
    const Rgb fruit = d.uniform() < 0.5 ? hex(0xff4f5e) : hex(0xffa8d0);
    for (int k = 0; k < 5; ++k) {
        const double a = d.range(0, 2 * pi), rr = d.range(r * 0.2, r * 0.75);
        cairo_new_path(cr);
        ellipsePath(cr, x + std::cos(a) * rr, cy + std::sin(a) * rr * 0.8, r * 0.09, r * 0.09);
        fillOutlined(cr, fruit, darker(fruit, 0.4), r * 0.03);
    }
}

void pineTree(cairo_t* cr, double x, double groundY, double height, Rgb leaves) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x - height * 0.05, groundY - height * 0.2, height * 0.1, height * 0.2);
    fillOutlined(cr, hex(0x8a5a2b), hex(0x4a2f14), height * 0.015);
    // Tiers are drawn from the top down, a lower one over the one above. The first spans 1.0 to
    // 0.45 of the height and the last 0.56 to 0.15, which also covers the trunk's top at 0.2.
    for (int k = 0; k < 3; ++k) {
        const double top = groundY - height * (1.0 - k * 0.22);
        const double bottom = groundY - height * (0.45 - k * 0.15);
        const double w = height * (0.2 + k * 0.09);
        cairo_new_path(cr);
        cairo_move_to(cr, x, top);
        cairo_curve_to(cr, x + w * 0.3, top + (bottom - top) * 0.5, x + w * 0.8, bottom - 2, x + w, bottom);
        cairo_curve_to(cr, x + w * 0.3, bottom + 3, x - w * 0.3, bottom + 3, x - w, bottom);
        cairo_curve_to(cr, x - w * 0.8, bottom - 2, x - w * 0.3, top + (bottom - top) * 0.5, x, top);
        cairo_close_path(cr);
        fillOutlined(cr, k % 2 ? lighter(leaves, 0.1) : leaves, darker(leaves, 0.4), height * 0.02);
    }
}

void sun(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r * 2.4);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.6);
    // The outer stop has zero alpha, so the glow fades out at the edge of its ellipse.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, glow);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, r * 2.4, r * 2.4);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_new_path(cr);
    // The inner radius of 1.05 * r lies outside the disc drawn next, so the notches between the
    // rays stay visible.
    starPath(cr, cx, cy, r * 1.45, r * 1.05, 12, 0.1);
    fillOutlined(cr, hex(0xffc93c), hex(0xf08a24), r * 0.08);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, r, r);
    fillOutlined(cr, hex(0xffe45c), hex(0xf5a623), r * 0.08);
    // a friendly face
    setRgb(cr, hex(0x8a4b12));
    cairo_new_path(cr);
    ellipsePath(cr, cx - r * 0.32, cy - r * 0.15, r * 0.09, r * 0.13);
    ellipsePath(cr, cx + r * 0.32, cy - r * 0.15, r * 0.09, r * 0.13);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    // y grows downwards, so angles from 0.2 to 0.8 pi lie below the centre and the arc reads as a
    // smile. The source is still the colour used for the eyes.
    cairo_arc(cr, cx, cy + r * 0.05, r * 0.42, 0.2 * pi, 0.8 * pi);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ellipsePath(cr, cx - r * 0.55, cy + r * 0.25, r * 0.14, r * 0.09);
    ellipsePath(cr, cx + r * 0.55, cy + r * 0.25, r * 0.14, r * 0.09);
    setRgb(cr, hex(0xff8a7a), 0.7);
    cairo_fill(cr);
}

void butterfly(cairo_t* cr, double cx, double cy, double s, Rgb wings) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        ellipsePath(cr, cx + side * s * 0.45, cy - s * 0.25, s * 0.45, s * 0.38);
        fillOutlined(cr, wings, darker(wings, 0.45), s * 0.08);
        cairo_new_path(cr);
        ellipsePath(cr, cx + side * s * 0.35, cy + s * 0.3, s * 0.3, s * 0.25);
        fillOutlined(cr, lighter(wings, 0.3), darker(wings, 0.45), s * 0.08);
    }
    // The body comes last so that it covers the inner edges of the wings.
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, s * 0.1, s * 0.45);
    setRgb(cr, hex(0x3b2a4a));
    cairo_fill(cr);
}

void bush(cairo_t* cr, double cx, double groundY, double w, double h, Rgb c, Draws& d) {
    cairo_new_path(cr);
    const int n = 5;
    for (int k = 0; k < n; ++k) {
        const double x = cx - w / 2 + w * (k + 0.5) / n;
        // The radius is 0.75 to 1 times the spacing w / n, so neighbouring puffs overlap and the
        // bush has no gaps.
        const double r = w / n * d.range(0.75, 1.0);
        ellipsePath(cr, x, groundY - h * 0.45 - (k % 2) * h * 0.15, r, h * 0.5);
    }
    setRgb(cr, darker(c, 0.35));
    cairo_set_line_width(cr, h * 0.06);
    // The path is kept for fillVertical, which covers the inner half of this stroke and the lines
    // between puffs.
    cairo_stroke_preserve(cr);
    fillVertical(cr, groundY - h, lighter(c, 0.25), groundY, darker(c, 0.15));
    for (int k = 0; k < 6; ++k) {
        flower(cr, cx + d.range(-w * 0.4, w * 0.4), groundY - h * d.range(0.3, 0.8), h * 0.09,
               d.uniform() < 0.5 ? hex(0xff7eb6) : hex(0xfff07a), hex(0xffb000));
    }
}

void hill(cairo_t* cr, double x0, double x1, double baseY, double peakY, double peakX, Rgb top, Rgb bottom) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, baseY);
    // Both curves have their control points at peakY, so they meet level at the peak without a
    // kink. With x0 = 0 and peakX = 100 the controls here are at x = 40 and 70.
    cairo_curve_to(cr, x0 + (peakX - x0) * 0.4, peakY, peakX - (peakX - x0) * 0.3, peakY, peakX, peakY);
    cairo_curve_to(cr, peakX + (x1 - peakX) * 0.3, peakY, x1 - (x1 - peakX) * 0.4, peakY, x1, baseY);
    cairo_close_path(cr);
    // fillVertical clears the path, so a copy is kept for the outline. The copy belongs to this
    // function, which destroys it at the end.
    cairo_path_t* path = cairo_copy_path(cr);
    fillVertical(cr, peakY, top, baseY, bottom);
    cairo_append_path(cr, path);
    setRgb(cr, darker(bottom, 0.3), 0.7);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void softDot(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // Both stops share the colour and differ in alpha alone, so the dot fades out without a dark
    // fringe.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, r, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace assetgen
