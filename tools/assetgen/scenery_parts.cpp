// Castles, the flower and forest decorations, and the calm board: the parts of the sceneries that
// other pictures reuse.
#include <cmath>
#include <numbers>

#include "tools/assetgen/paint_util.hpp"
#include "tools/assetgen/scenery.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
// The forest front is laid out against this picture width. The castles are placed by their
// arguments, and the flower has numbers of its own.
constexpr double W = 385;
}  // namespace

// Paints from back to front: wall, stones, wall outline, cone, pole, pennant, window. The stones,
// the line widths, the 4-unit eaves and the 12-unit pole are fixed in context units, so a smaller
// tower shows fewer stones, not smaller ones.
void castleTower(cairo_t* cr, double x, double baseY, double w, double h, Rgb wall, Rgb roof, Draws& d) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x - w / 2, baseY - h, w, h);
    // The stone lines need the current path for themselves, so the wall's path is kept here and
    // appended again after them. That way the outline lies over the ends of the lines. The copy is
    // owned here and must be destroyed.
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, baseY - h, lighter(wall, 0.2), baseY, darker(wall, 0.1));
    // stones
    setRgb(cr, darker(wall, 0.18), 0.5);
    cairo_set_line_width(cr, 0.6);
    for (double yy = baseY - h + 6; yy < baseY; yy += 7) {
        cairo_move_to(cr, x - w / 2, yy);
        cairo_line_to(cr, x + w / 2, yy);
        cairo_stroke(cr);
        // every other course is laid half a stone along; rows count up from the foot, so the index
        // stays positive and every joint starts on the wall
        const int course = static_cast<int>((baseY - yy) / 7);
        // With h = 70 the top line lies 64 above the foot: course 9, odd, so its joints shift by
        // 5. The next lies 57 above: course 8, no shift.
        const double off = (course % 2) * 5;
        for (double xx = x - w / 2 + off; xx < x + w / 2; xx += 10) {
            cairo_move_to(cr, xx, yy);
            // Joints are 7 long but the top line is only 6 below the wall's top, so these joints
            // stick out by 1. The cone, painted later, covers that.
            cairo_line_to(cr, xx, yy - 7);
            cairo_stroke(cr);
        }
    }
    cairo_append_path(cr, p);
    setRgb(cr, darker(wall, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    // cone roof with flag
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2 - 4, baseY - h);
    cairo_line_to(cr, x, baseY - h - w * 1.3);
    cairo_line_to(cr, x + w / 2 + 4, baseY - h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    const Rgb hi = lighter(roof, 0.3), lo = darker(roof, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRgb(cr, darker(roof, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double fy = baseY - h - w * 1.3;
    setRgb(cr, hex(0x5a4030));
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, x, fy);
    cairo_line_to(cr, x, fy - 12);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, fy - 12);
    cairo_curve_to(cr, x - 5, fy - 13, x - 8, fy - 9, x - 12, fy - 10);
    cairo_line_to(cr, x, fy - 6);
    cairo_close_path(cr);
    // One draw from d per tower picks the pennant's colour. An added or moved draw changes
    // whatever is painted later from the same d.
    fillOutlined(cr, d.uniform() < 0.5 ? hex(0xff5d8f) : hex(0x59c3ff), hex(0x6a2040), 0.5);
    // a window
    cairo_new_path(cr);
    const double wy = baseY - h * 0.7;
    cairo_move_to(cr, x - w * 0.15, wy + 8);
    cairo_line_to(cr, x - w * 0.15, wy);
    // With y pointing down, the angles from pi to 2 pi run over the top, so this is the window's
    // round head, centred 0.7 of the way up the wall.
    cairo_arc(cr, x, wy, w * 0.15, pi, 2 * pi);
    cairo_line_to(cr, x + w * 0.15, wy + 8);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x6fb7ff), hex(0x3a3060), 0.8);
}

// The order hides the seams. The side towers' inner walls end 37 * s from the middle, and the
// keep, 38 * s to each side, is painted over them.
void castleFar(cairo_t* cr, double cx, double baseY, double s, Draws& d) {
    const Rgb wall = hex(0xf7c6dc), roof = hex(0x8a5cd6);
    castleTower(cr, cx - 48 * s, baseY, 22 * s, 70 * s, wall, roof, d);
    castleTower(cr, cx + 48 * s, baseY, 22 * s, 70 * s, wall, roof, d);
    // keep
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - 38 * s, baseY - 55 * s, 76 * s, 55 * s);
    fillVertical(cr, baseY - 55 * s, hex(0xfde0ee), baseY, hex(0xeab0cc));
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - 38 * s, baseY - 55 * s, 76 * s, 55 * s);
    setRgb(cr, hex(0x7a3b5c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        // The last battlement starts at 5 * 13.4 = 67 and ends at 75, just inside the keep's 76.
        cairo_rectangle(cr, cx - 38 * s + k * 13.4 * s, baseY - 61 * s, 8 * s, 6 * s);
        fillOutlined(cr, hex(0xfde0ee), hex(0x7a3b5c), 1.0);
    }
    // This tower stands on the keep's face, 40 * s up, and comes after the battlements because it
    // covers the two middle ones.
    castleTower(cr, cx, baseY - 40 * s, 26 * s, 50 * s, hex(0xfff0c8), hex(0xff6f91), d);
    // gate
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 12 * s, baseY);
    cairo_line_to(cr, cx - 12 * s, baseY - 18 * s);
    cairo_arc(cr, cx, baseY - 18 * s, 12 * s, pi, 2 * pi);
    cairo_line_to(cr, cx + 12 * s, baseY);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xa0622d), hex(0x4a2a10), 1.2);
    setRgb(cr, hex(0x6a3a14));
    cairo_set_line_width(cr, 0.8);
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, cx + k * 4.5 * s, baseY);
        // The planks get shorter away from the middle to stay under the arch: 26 * s high at k =
        // 0, 22 * s at k = 2, where the arch is nearly 26 * s high.
        cairo_line_to(cr, cx + k * 4.5 * s, baseY - 26 * s + std::abs(k) * 2 * s);
        cairo_stroke(cr);
    }
}

void paintFlower(cairo_t* cr) {
    // a big daisy on a stem with two leaves, 81 x 83
    setRgb(cr, hex(0x3a9a3a));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 40, 80);
    cairo_curve_to(cr, 42, 65, 38, 55, 40.5, 40);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 70);
        cairo_curve_to(cr, 40 + side * 10, 58, 40 + side * 22, 60, 40 + side * 28, 66);
        cairo_curve_to(cr, 40 + side * 18, 74, 40 + side * 8, 74, 40, 70);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0x5ccf4a), hex(0x2a7a2a), 1.2);
    }
    // Each petal is drawn straight up in a frame turned about the flower's centre by 36 degrees a
    // step. The even count keeps the two pinks alternating all the way round.
    for (int k = 0; k < 10; ++k) {
        const double a = 2 * pi * k / 10;
        cairo_save(cr);
        cairo_translate(cr, 40.5, 32);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        ellipsePath(cr, 0, -16, 6.5, 13);
        fillOutlined(cr, k % 2 ? hex(0xff6fae) : hex(0xff8fc4), hex(0xb02a6a), 1.4);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    ellipsePath(cr, 40.5, 32, 10, 10);
    // The disc comes last to cover the petals' inner ends. The gradient's small circle sits up and
    // left of the centre, which puts the highlight there.
    cairo_pattern_t* p = cairo_pattern_create_radial(37, 28, 1, 40.5, 32, 10);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.95, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.7, 0.1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, hex(0xa0600a));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

void paintForestFront(cairo_t* cr) {
    // bushes and ferns along the bottom and in the outer corners; the middle stays clear
    Draws d(606);
    for (int k = 0; k < 9; ++k) {
        const double x = k * 48 + d.range(-8, 8);
        // The foot at 326 is below the picture's edge at 320, so the bushes' undersides are cut
        // off.
        bush(cr, x, 326, 70, 22 + d.range(0, 10),
             hsv(0.3 + d.range(-0.03, 0.05), 0.65, 0.55 + d.range(0, 0.15)), d);
    }
    for (int side = 0; side < 2; ++side) {
        const double x = side ? W - 6 : 6;
        for (int k = 0; k < 5; ++k) {
            cairo_new_path(cr);
            const double y = 190 + k * 26;
            const double dir = side ? -1 : 1;
            // dir mirrors the leaf so that it points inwards from either side. Its root is 8 units
            // behind x, at -2 or 387, so the blunt end falls outside the picture.
            cairo_move_to(cr, x - dir * 8, y + 20);
            cairo_curve_to(cr, x + dir * 10, y, x + dir * 22, y - 4, x + dir * 30, y - 10);
            cairo_curve_to(cr, x + dir * 20, y + 6, x + dir * 8, y + 14, x - dir * 8, y + 24);
            cairo_close_path(cr);
            fillOutlined(cr, hsv(0.32, 0.7, 0.5 + 0.06 * k), hex(0x1f5a24), 1.0);
        }
    }
    grassTufts(cr, 0, W, 308, 320, hex(0x3f9a3a), 120, d);
}

void paintBoard(cairo_t* cr, double w, double h) {
    // a calm wooden board with a faint grain
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, hex(0xf4e4c8), h, hex(0xe8d2ae));
    Draws d(707);
    setRgb(cr, hex(0xd9bf94), 0.5);
    cairo_set_line_width(cr, 0.8);
    // The number of strands and their sway do not depend on w and h, so a larger board has a
    // sparser grain.
    for (int k = 0; k < 28; ++k) {
        const double y = d.range(0, h);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + d.range(-6, 6), w * 0.6, y + d.range(-6, 6), w, y + d.range(-4, 4));
        cairo_stroke(cr);
    }
}

}  // namespace assetgen
