/*
 * Draws small game images as cairo vector art from coordinates written into the code, each painter
 * adding to the context it is given. The usual path is to build an outline, fill it with a
 * gradient or flat colour, then stroke the rim, with later shapes covering earlier ones. Since
 * cairo's fill, stroke and clip use up the current path, an outline needed twice is either copied
 * and appended again or built anew. The context is the only state the painters share: line width,
 * cap, join and source colour mostly stay as the last painter set them, so a stroke that depends
 * on one should set it first. Scattered details come from generators seeded in the code.
 */
#include "tools/assetgen/ui.hpp"

#include <cmath>
#include <numbers>

#include "scenes/title_layout.hpp"
#include "sheets/flag_sheet.hpp"
#include "tools/assetgen/paint_util.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;

// Leaves the outline as the current path, so the caller chooses how to paint it. The tip lies 24 *
// s left of cx, the tail 22 * s right of it, and the head reaches 21 * s above and below cy; a
// caller must leave room for its stroke as well.
void arrowPath(cairo_t* cr, double cx, double cy, double s) {
    // a chunky left arrow
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 24 * s, cy);
    cairo_line_to(cr, cx - 2 * s, cy - 21 * s);
    cairo_line_to(cr, cx - 2 * s, cy - 9 * s);
    cairo_line_to(cr, cx + 22 * s, cy - 9 * s);
    cairo_line_to(cr, cx + 22 * s, cy + 9 * s);
    cairo_line_to(cr, cx - 2 * s, cy + 9 * s);
    cairo_line_to(cr, cx - 2 * s, cy + 21 * s);
    cairo_close_path(cr);
}

// Only builds the path, centred on (cx, cy). Each tooth takes four equally spaced corners, two on
// the outer radius and two at 78% of it, which gives a flat top, a slope, a flat valley and a
// slope back. With 9 teeth there are 36 corners, 10 degrees apart.
void gear(cairo_t* cr, double cx, double cy, double r, int teeth) {
    cairo_new_path(cr);
    for (int k = 0; k < teeth * 4; ++k) {
        const double a = 2 * pi * k / (teeth * 4);
        // For r = 26, corners 0 and 1 of a tooth lie at 26 and corners 2 and 3 at 20.28.
        const double rr = (k % 4 < 2) ? r : r * 0.78;
        if (k == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}
}  // namespace

// The dark rim is stroked before the white fill, the reverse of most painters here. The fill then
// hides the inner half of the 6 unit stroke, leaving 3 units outside the full-size arrow.
void paintArrowWhite(cairo_t* cr) {
    // At scale 1.15 the arrow spans x 3.9 to 56.8 and y 7.85 to 56.15, so the 3 unit rim still
    // fits in the image and the gradient from 8 to 56 covers its height.
    arrowPath(cr, 31.5, 32, 1.15);
    // The stroke below clears the current path, so the copy is taken first. The caller owns it and
    // must release it with cairo_path_destroy.
    cairo_path_t* p = cairo_copy_path(cr);
    setRgb(cr, hex(0x3a2a55));
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    fillVertical(cr, 8, {1, 1, 1}, 56, hex(0xe4e8f4));
    cairo_path_destroy(p);
}

void paintRandomize(cairo_t* cr) {
    // two crossing arrows on a round orange button
    cairo_new_path(cr);
    ellipsePath(cr, 18, 16.5, 16.5, 15.5);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 1, hex(0xffb347), 32, hex(0xff7a1a));
    cairo_append_path(cr, p);
    setRgb(cr, hex(0x8a3a00));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    setRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both curves run from x 7 to x 27 and swap heights between 11 and 22, so they cross halfway
    // at (17, 16.5).
    cairo_move_to(cr, 7, 11);
    cairo_curve_to(cr, 15, 11, 19, 22, 27, 22);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 22);
    cairo_curve_to(cr, 15, 22, 19, 11, 27, 11);
    cairo_stroke(cr);
    // Each head starts at x 25, behind the curve's end at 27, so the line runs into the triangle
    // with no gap before the point at 30.5.
    for (double y : {11.0, 22.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 30.5, y);
        cairo_line_to(cr, 25, y - 4);
        cairo_line_to(cr, 25, y + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void paintStar(cairo_t* cr) {
    cairo_new_path(cr);
    starPath(cr, 16, 17, 15, 6.5, 5, 0);
    cairo_path_t* p = cairo_copy_path(cr);
    // The inner circle sits up and left of the star's centre, which puts the pale highlight off
    // centre and makes the star look lit from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_radial(13, 12, 1, 16, 17, 16);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.98, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.72, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so this releases only the one from
    // its creation.
    cairo_pattern_destroy(g);
    cairo_append_path(cr, p);
    setRgb(cr, hex(0xb06a00));
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_path_destroy(p);
}

void paintColoredStars(cairo_t* cr) {
    // a sparkle of small multicoloured stars around a soft glow
    softDot(cr, 64, 64, 60, {1, 1, 1}, 0.5);
    Draws d(808);
    for (int k = 0; k < 12; ++k) {
        // Each star has its own 30 degree slot, and a shift of up to 0.2 radians, about 11.5
        // degrees, can't carry it past its neighbour. The initialisers run in order, angle before
        // radius, so reordering them changes which draw feeds which value.
        const double a = 2 * pi * k / 12 + d.range(-0.2, 0.2), r = d.range(10, 44);
        // The farthest star is 44 units out with size 12, a reach of 56, which stays inside the 64
        // units from centre to edge.
        const double x = 64 + std::cos(a) * r, y = 64 + std::sin(a) * r, s = d.range(6, 12);
        cairo_new_path(cr);
        starPath(cr, x, y, s, s * 0.42, 5, d.range(0, 1));
        // The divisor has to be 12.0: with an integer 12 the hue would be 0 for the whole loop.
        setRgb(cr, hsv(k / 12.0, 0.6, 1));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    starPath(cr, 64, 64, 20, 6, 4, 0);
    setRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

// Petal centres lie 8.5 from the middle and 8.5 from each other, less than two radii of 6.5, so
// neighbours overlap and the later one is on top. The outer reach is 8.5 + 6.5 = 15, one unit
// short of the edge.
void paintFlowerEmitter(cairo_t* cr) {
    static const std::uint32_t petals[] = {0xff4d6d, 0xffa53d, 0xffe14d, 0x5fd35a, 0x4db8ff, 0xb46bff};
    // The count must not exceed the number of colours in petals, which is indexed directly.
    for (int k = 0; k < 6; ++k) {
        const double a = 2 * pi * k / 6;
        cairo_new_path(cr);
        ellipsePath(cr, 16 + std::cos(a) * 8.5, 16 + std::sin(a) * 8.5, 6.5, 6.5);
        setRgb(cr, hex(petals[k]));
        cairo_fill(cr);
    }
    // The petals stop 2 units from the centre, so this disc of radius 5.5 closes the hole and
    // covers their inner overlaps.
    cairo_new_path(cr);
    ellipsePath(cr, 16, 16, 5.5, 5.5);
    setRgb(cr, hex(0xfff2a0));
    cairo_fill(cr);
}

// The teeth reach from y 3 to y 55, matching the gradient's ends. The hub is painted last, over
// the body, with the same rim colour.
void paintSettingsButton(cairo_t* cr) {
    gear(cr, 28.5, 29, 26, 9);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 3, hex(0xd8e2f0), 55, hex(0x8a9ab8));
    cairo_append_path(cr, p);
    setRgb(cr, hex(0x3a4660));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    cairo_new_path(cr);
    ellipsePath(cr, 28.5, 29, 9, 9);
    fillOutlined(cr, hex(0xfff6e0), hex(0x3a4660), 2);
}

void paintCancelButton(cairo_t* cr) {
    cairo_new_path(cr);
    ellipsePath(cr, 18.5, 18.5, 16.5, 16.5);
    fillOutlined(cr, hex(0xff5a5a), hex(0x7a1010), 2);
    setRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both bars go into one path and are stroked once. Their ends at 12 and 25 average 18.5, the
    // disc's centre, so the cross is centred.
    cairo_move_to(cr, 12, 12);
    cairo_line_to(cr, 25, 25);
    cairo_move_to(cr, 25, 12);
    cairo_line_to(cr, 12, 25);
    cairo_stroke(cr);
}

void paintParentsCircle(cairo_t* cr) {
    // The pill lies inside the part of the picture that shows beside the banner; the rest stays clear.
    const double left = 3, right = scenes::title::kParentsPillRight - 3;
    cairo_new_path(cr);
    roundedRect(cr, left, 3, right - left, 71, 35);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 3, hex(0xfff3a8), 74, hex(0xffc23a));
    cairo_append_path(cr, p);
    setRgb(cr, hex(0x9a5a00));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    cairo_new_path(cr);
    // The gloss is 22 high with radius 11, so its ends are half circles like the pill's, and it
    // sits 9 units in from both sides.
    roundedRect(cr, left + 9, 8, right - left - 18, 22, 11);
    setRgb(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
}

void paintPlainBanner(cairo_t* cr) {
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, 266, 71, 14);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 2, hex(0xfffdf2), 73, hex(0xe6f5d6));
    cairo_append_path(cr, p);
    setRgb(cr, hex(0x5a8a3a));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    // dotted stitching inside the rim
    cairo_new_path(cr);
    // The inset comes from the header so that other code can keep its content inside the
    // stitching. With 7 the stitched rectangle is 256 x 61.
    const double inset = plainBannerStitchInset;
    roundedRect(cr, inset, inset, 270 - 2 * inset, 75 - 2 * inset, 10);
    setRgb(cr, hex(0x9ac87a));
    cairo_set_line_width(cr, 1.2);
    const double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash pattern is context state and would carry over to later strokes, so it is switched
    // off again.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void paintMoreBanners(cairo_t* cr) {
    // a straight band, no round features, so it stretches cleanly
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 345, 41);
    fillVertical(cr, 0, hex(0xffe9a8), 41, hex(0xffc65a));
    setRgb(cr, hex(0xc07a10));
    // Both edge strips share one path and one fill; the lower one ends at 38.5 + 2.5 = 41, the
    // image's bottom.
    cairo_rectangle(cr, 0, 0, 345, 2.5);
    cairo_rectangle(cr, 0, 38.5, 345, 2.5);
    cairo_fill(cr);
    setRgb(cr, {1, 1, 1}, 0.35);
    cairo_rectangle(cr, 0, 5, 345, 8);
    cairo_fill(cr);
}

// Motif positions scale with w and h separately while most motif sizes scale with the shorter
// side, so shapes keep their proportions in wide and square pictures alike. The backdrop is
// painted under a clip to the rounded frame, and the rim comes last, after the clip is gone.
void paintAppArt(cairo_t* cr, double w, double h, int app) {
    // a little picture per promoted app: hue, motif and backdrop vary with `app`
    const double hue = std::fmod(app * 0.17 + 0.55, 1.0);
    cairo_new_path(cr);
    roundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.14);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 0, hsv(hue, 0.35, 1), h, hsv(hue + 0.05, 0.7, 0.85));
    // The clip lasts until the matching restore. It is needed because the hill starts left of the
    // picture and ends right of it, and would otherwise spill past the rounded corners.
    cairo_save(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    Draws d(900 + static_cast<std::uint32_t>(app));
    for (int k = 0; k < 10; ++k) {
        cairo_new_path(cr);
        starPath(cr, d.range(0, w), d.range(0, h * 0.5), d.range(2, 5) * w / 100, w / 100, 4, 0);
        setRgb(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    }
    hill(cr, -w * 0.2, w * 1.2, h, h * 0.65, w * 0.5, hex(0x8fe06a), hex(0x4aa83a));
    const double s = std::min(w, h) / 100.0;
    // This test has to come first, since 1 % 3 is also 1 and app 1 would otherwise get the
    // balloons. Apps 0 and 3 get the ship, app 4 the balloons, and apps 2 and 5 the flower.
    if (app == 1) {
        // the colouring book: a page with a half-coloured flower and three crayons
        cairo_save(cr);
        // Moving the origin to the picture's centre before rotating lets the page and its flower
        // tilt as one piece, in coordinates around zero.
        cairo_translate(cr, w * 0.5, h * 0.5);
        cairo_rotate(cr, -0.08);
        cairo_new_path(cr);
        roundedRect(cr, -30 * s, -34 * s, 60 * s, 66 * s, 4 * s);
        fillOutlined(cr, {1, 1, 1}, hex(0x5a5a7a), 1.6 * s);
        for (int k = 0; k < 6; ++k) {
            const double a = 2 * pi * k / 6;
            cairo_new_path(cr);
            ellipsePath(cr, std::cos(a) * 11 * s, -4 * s + std::sin(a) * 11 * s, 8 * s, 8 * s);
            if (k < 3)
                setRgb(cr, hsv(0.9 + 0.05 * k, 0.6, 1));
            else
                setRgb(cr, {1, 1, 1});
            // Keeps the petal's path for the stroke that follows. The outline is what makes the
            // white petals visible on the white page.
            cairo_fill_preserve(cr);
            setRgb(cr, hex(0x404060));
            cairo_set_line_width(cr, 1.2 * s);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        ellipsePath(cr, 0, -4 * s, 6 * s, 6 * s);
        fillOutlined(cr, hex(0xffe066), hex(0x404060), 1.2 * s);
        cairo_restore(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_save(cr);
            // Each crayon turns around its own origin, 6% of the width further right and 0.15
            // radians more tilted than the last, which fans them out. The tip is drawn in the same
            // turned coordinates, so it stays on the body.
            cairo_translate(cr, w * (0.74 + 0.06 * k), h * 0.62);
            cairo_rotate(cr, 0.5 + 0.15 * k);
            cairo_new_path(cr);
            cairo_rectangle(cr, -3 * s, -22 * s, 6 * s, 36 * s);
            fillOutlined(cr, hsv(0.1 + 0.3 * k, 0.8, 0.95), hex(0x303040), 1 * s);
            cairo_new_path(cr);
            cairo_move_to(cr, -3 * s, -22 * s);
            cairo_line_to(cr, 0, -30 * s);
            cairo_line_to(cr, 3 * s, -22 * s);
            cairo_close_path(cr);
            fillOutlined(cr, hsv(0.1 + 0.3 * k, 0.8, 0.7), hex(0x303040), 1 * s);
            cairo_restore(cr);
        }
    } else if (app % 3 == 0) {
        // a ship
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.22, h * 0.62);
        cairo_line_to(cr, w * 0.78, h * 0.62);
        cairo_line_to(cr, w * 0.68, h * 0.78);
        cairo_line_to(cr, w * 0.32, h * 0.78);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xa0622d), hex(0x4a2a10), 2 * s);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5, h * 0.2);
        cairo_line_to(cr, w * 0.72, h * 0.56);
        cairo_line_to(cr, w * 0.5, h * 0.56);
        cairo_close_path(cr);
        fillOutlined(cr, {1, 1, 1}, hex(0x40405a), 2 * s);
    } else if (app % 3 == 1) {
        // a smiling balloon bunch
        for (int k = 0; k < 3; ++k) {
            // The outer balloons hang at 0.35 h and the middle one at 0.41 h.
            const double x = w * (0.35 + 0.15 * k), y = h * (0.35 + 0.06 * (k % 2));
            setRgb(cr, hex(0x5a4030));
            cairo_set_line_width(cr, 1.2 * s);
            // The string is drawn first and starts 14 * s below the balloon's centre, inside its
            // 15 * s radius, so the balloon hides the upper end. All three strings meet at (0.5 w,
            // 0.8 h).
            cairo_move_to(cr, x, y + 14 * s);
            cairo_line_to(cr, w * 0.5, h * 0.8);
            cairo_stroke(cr);
            cairo_new_path(cr);
            ellipsePath(cr, x, y, 12 * s, 15 * s);
            fillOutlined(cr, hsv(hue + 0.3 * k, 0.75, 1), hex(0x40304a), 1.5 * s);
        }
    } else {
        // a big flower
        flower(cr, w * 0.5, h * 0.45, 18 * s, hsv(hue + 0.5, 0.6, 1), hex(0xffe066), 6);
    }
    // Dropping the clip before the rim is stroked keeps the stroke's full width at the rounded
    // corners; under the clip its outer half would be cut off.
    cairo_restore(cr);
    cairo_append_path(cr, p);
    setRgb(cr, hsv(hue, 0.8, 0.45));
    cairo_set_line_width(cr, 2.5 * s);
    cairo_stroke(cr);
    cairo_path_destroy(p);
}

void paintBackButton(cairo_t* cr) {
    cairo_new_path(cr);
    ellipsePath(cr, 31.5, 31.5, 29, 29);
    fillVertical(cr, 2, hex(0x7fd0ff), 61, hex(0x2a7ad8));
    // The disc's path is built again for the rim, because the arrow below needs the current path
    // to itself.
    cairo_new_path(cr);
    ellipsePath(cr, 31.5, 31.5, 29, 29);
    setRgb(cr, hex(0x10306a));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    arrowPath(cr, 32, 31.5, 0.85);
    fillOutlined(cr, {1, 1, 1}, hex(0x10306a), 2);
}

void paintFlame(cairo_t* cr) {
    // The bright focus sits 6 units below the outer circle's centre, so the glow is hottest low
    // down and fades further upwards.
    cairo_pattern_t* p = cairo_pattern_create_radial(64, 70, 0, 64, 64, 62);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 0.75, 0.2, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 0.3, 0.05, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.2, 0, 0);
    cairo_set_source(cr, p);
    // Paints everywhere, with no path. Beyond the outer circle a radial gradient keeps its last
    // stop by default, and that stop has alpha 0, so the corners stay transparent.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void paintSmoke(cairo_t* cr) {
    Draws d(1001);
    // The largest shift, 18, plus the largest radius, 44, makes 62, which keeps each puff inside
    // the 64 units from centre to edge.
    for (int k = 0; k < 7; ++k)
        softDot(cr, 64 + d.range(-18, 18), 64 + d.range(-18, 18), d.range(28, 44), {0.9, 0.9, 0.92}, 0.35);
}

void paintSnow(cairo_t* cr) {
    softDot(cr, 32, 32, 30, {1, 1, 1}, 0.9);
    cairo_new_path(cr);
    ellipsePath(cr, 32, 32, 9, 9);
    setRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

void paintFlags(cairo_t* cr) {
    // Each frame: a short pole stub up the frame's middle (it continues the mast of the sails
    // below) and the cloth streaming to the right from its top. The sea scene centres a frame on
    // its flag's place, so the pole foot lands on the mast top.
    using namespace sheets;
    // Frames 0 to 3 are the blue flag and 4 to 7 the red one. Within a colour the wave moves on by
    // a quarter turn per frame, so a fifth step would equal the first and the animation loops
    // without a jump.
    for (int i = 0; i < 8; ++i) {
        const SheetFrame& f = flagFrames[static_cast<std::size_t>(i)];
        const bool red = i >= 4;
        const double phase = (i % 4) * pi / 2;
        cairo_save(cr);
        // The clip rectangle is in sheet coordinates, so it must be set before the translation. It
        // keeps each frame's drawing out of its neighbours; after the translation everything is
        // relative to the frame's corner.
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_clip(cr);
        cairo_translate(cr, f.x, f.y);
        cairo_new_path(cr);
        roundedRect(cr, 38, 4, 4, 56, 1.5);
        fillOutlined(cr, hex(0x8a5a2b), hex(0x4a2a10), 0.8);
        cairo_new_path(cr);
        ellipsePath(cr, 40, 4, 3, 3);
        fillOutlined(cr, hex(0xffd23f), hex(0x8a6000), 0.8);
        cairo_new_path(cr);
        const double a = 4, top = 8, bottom = 32;
        const int steps = 18;
        cairo_move_to(cr, 42, top);
        // The ripple is scaled by k / steps, so the cloth is still at the pole and swings the full
        // 4 units at its free end, x 78. At k = 9 the swing is 2 units.
        for (int k = 1; k <= steps; ++k)
            cairo_line_to(cr, 42 + k * 2.0,
                          top + a * std::sin(phase + k * 0.4) * (k / static_cast<double>(steps)));
        // The lower edge runs back towards the pole with the same wave, so the cloth keeps its
        // height of 24 and the outline closes as one loop.
        for (int k = steps; k >= 0; --k)
            cairo_line_to(cr, 42 + k * 2.0,
                          bottom + a * std::sin(phase + k * 0.4) * (k / static_cast<double>(steps)));
        cairo_close_path(cr);
        fillOutlined(cr, red ? hex(0xe8302a) : hex(0x2a6ad8), red ? hex(0x7a0a0a) : hex(0x0a2a6a), 1.2);
        cairo_new_path(cr);
        // The star rides the cloth: x 60 is step 9 of the edge, where the swing is half of a, and
        // 20 is midway between top and bottom. Changing the edge's wave or step size means
        // changing this line too.
        starPath(cr, 60, 20 + a * 0.5 * std::sin(phase + 9 * 0.4), 6, 2.6, 5, 0);
        setRgb(cr, red ? hex(0xffe14d) : hex(0xffffff));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void paintHeroShip(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 30);
    cairo_line_to(cr, 375, 30);
    cairo_curve_to(cr, 360, 90, 320, 140, 280, 145);
    cairo_line_to(cr, 100, 145);
    cairo_curve_to(cr, 60, 140, 25, 90, 10, 30);
    cairo_close_path(cr);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, 30, hex(0xc0783a), 145, hex(0x6a3a14));
    cairo_append_path(cr, p);
    setRgb(cr, hex(0x3a1a08));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    setRgb(cr, hex(0x5a2a0c));
    cairo_set_line_width(cr, 2);
    // Gathers four plank lines, at y 52, 74, 96 and 118, into one path for a single stroke.
    for (int k = 1; k < 5; ++k) {
        cairo_move_to(cr, 20 + k * 4, 30 + k * 22);
        cairo_line_to(cr, 365 - k * 8, 30 + k * 22);
    }
    cairo_stroke(cr);
    // a gold stripe and portholes
    cairo_rectangle(cr, 12, 22, 361, 10);
    setRgb(cr, hex(0xffc93c));
    cairo_fill(cr);
    for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        ellipsePath(cr, 80 + k * 45, 62, 9, 9);
        fillOutlined(cr, hex(0x9fe3ff), hex(0xffc93c), 3);
    }
}

void paintHeroSails(cairo_t* cr) {
    // Three masts under the three flags (the scene puts the flags at hull + (-137, -180), (-45, -217)
    // and (58, -175) times the ship's scale): in this image they stand at x 55.5, 147.5 and 250.5
    // with their tops where the flag poles end; a jib runs from the third mast to the bow.
    struct Mast {
        double x, top;
    };
    const Mast masts[] = {{55.5, 72}, {147.5, 34}, {250.5, 76}};
    // The jib goes first, so the third mast and its sails cover its inner edge.
    cairo_new_path(cr);
    cairo_move_to(cr, 252, 86);
    cairo_line_to(cr, 378, 222);
    cairo_line_to(cr, 258, 222);
    cairo_close_path(cr);
    fillVertical(cr, 86, hex(0xfffaf0), 222, hex(0xe8dcc4));
    cairo_new_path(cr);
    cairo_move_to(cr, 252, 86);
    cairo_line_to(cr, 378, 222);
    cairo_line_to(cr, 258, 222);
    cairo_close_path(cr);
    setRgb(cr, hex(0x6a6050));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (const Mast& m : masts) {
        cairo_new_path(cr);
        // The height is 234 - top, so masts of different heights all end at the image's bottom
        // edge.
        roundedRect(cr, m.x - 3, m.top, 6, 234 - m.top, 2);
        fillOutlined(cr, hex(0x8a5a2b), hex(0x4a2a10), 1.2);
        const double span = 226 - (m.top + 10);
        for (int k = 0; k < 2; ++k) {
            // Splits the span between the mast's top and y 226 into two sails, each trimmed by 3
            // units at both ends. For the middle mast, top 34, the span is 182: the sails run from
            // 47 to 132 and from 138 to 223, 6 units apart.
            const double y0 = m.top + 10 + k * span / 2 + 3, y1 = m.top + 10 + (k + 1) * span / 2 - 3;
            const double hw = 40 - k * 2;
            // Called once for the fill and once for the stroke. Both side curves bend to the
            // right, outwards on the right edge and inwards on the left, so the sail seems filled
            // by wind from the left.
            auto outline = [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, m.x - hw, y0);
                cairo_line_to(cr, m.x + hw, y0);
                cairo_curve_to(cr, m.x + hw + 7, y0 + (y1 - y0) * 0.4, m.x + hw + 7, y1 - 8, m.x + hw, y1);
                cairo_line_to(cr, m.x - hw, y1);
                cairo_curve_to(cr, m.x - hw + 7, y1 - 8, m.x - hw + 7, y0 + (y1 - y0) * 0.4, m.x - hw, y0);
                cairo_close_path(cr);
            };
            outline();
            fillVertical(cr, y0, hex(0xffffff), y1, hex(0xe8e0d0));
            // An exact comparison works because 147.5 has an exact binary form and comes from the
            // same literal in masts. If that mast is moved, this value has to change with it or
            // the band disappears.
            if (k == 0 && m.x == 147.5) {
                // the middle topsail carries a red band
                cairo_rectangle(cr, m.x - hw, y0 + (y1 - y0) * 0.4, hw * 2, 10);
                setRgb(cr, hex(0xe8302a));
                cairo_fill(cr);
            }
            // Stroked after the band, so the sail's edge lies over the red.
            outline();
            setRgb(cr, hex(0x6a6050));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // yard
            cairo_new_path(cr);
            roundedRect(cr, m.x - hw - 4, y0 - 3, 2 * hw + 8, 4, 2);
            fillOutlined(cr, hex(0x8a5a2b), hex(0x4a2a10), 0.8);
        }
    }
}

// Fills from a sine edge down to h, then strokes the same edge as foam. The front wave swings
// between y 6 and 18, the back one between 9 and 27 with longer swells. Points are 2 units apart,
// so an even w puts the last one exactly on the right edge.
void paintWave(cairo_t* cr, double w, double h, bool front) {
    cairo_new_path(cr);
    const double crest = front ? 12 : 18, amp = front ? 6 : 9, period = front ? 60 : 90;
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 2) cairo_line_to(cr, x, crest + amp * std::sin(x * 2 * pi / period));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, 0, front ? hex(0x5ac8ff) : hex(0x3a9ae8), h, front ? hex(0x1a6ac0) : hex(0x12488a));
    setRgb(cr, {1, 1, 1}, 0.85);
    cairo_set_line_width(cr, 2.5);
    // The foam needs its own open path: stroking the closed fill shape would also draw lines down
    // the sides and along the bottom.
    cairo_new_path(cr);
    for (double x = 0; x <= w; x += 2) {
        const double y = crest + amp * std::sin(x * 2 * pi / period);
        if (x == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

void paintSplashEyes(cairo_t* cr, bool closed) {
    // The closed eyes sit one unit lower than the open ones and cover their whole footprint with
    // skin-coloured lids, so the open eyes never show through a blink.
    for (double cx : {9.5, 31.5}) {
        if (closed) {
            cairo_new_path(cr);
            // Moved down by its one unit, the lid is centred on the open eye, and its radii of 8.2
            // and 6.6 exceed the open eye's 7.6 and 6.2 with the rim included.
            ellipsePath(cr, cx, 6.6, 8.2, 6.6);
            setRgb(cr, hex(0xffd9b8));
            cairo_fill(cr);
            setRgb(cr, hex(0x3a2010));
            cairo_set_line_width(cr, 1.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_new_path(cr);
            // The angle falls from 0.92 pi to 0.08 pi through pi / 2, which points down in cairo's
            // coordinates, so the shut lid curves downwards, with its lowest point at y 10.5.
            cairo_arc_negative(cr, cx, 4.5, 6, pi * 0.92, pi * 0.08);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1.0);
            for (int k = -1; k <= 1; ++k) {
                // Gives lash angles of 0.72, 0.5 and 0.28 pi. Each lash runs outwards from the lid
                // line at radius 6 to radius 8, and the middle one ends at y 12.5, still on the
                // skin colour.
                const double a = pi * (0.5 - 0.22 * k);
                cairo_move_to(cr, cx + 6 * std::cos(a), 4.5 + 6 * std::sin(a));
                cairo_line_to(cr, cx + 8 * std::cos(a), 4.5 + 8 * std::sin(a));
            }
            cairo_stroke(cr);
        } else {
            cairo_new_path(cr);
            ellipsePath(cr, cx, 7.6, 7, 5.6);
            fillOutlined(cr, {1, 1, 1}, hex(0x3a2010), 1.2);
            cairo_new_path(cr);
            // Iris and pupil are both shifted one unit left in each eye, so the two eyes look the
            // same way. White, iris, pupil and glint must be painted in this order, as each lies
            // on the one before.
            ellipsePath(cr, cx - 1, 8, 3.6, 4);
            setRgb(cr, hex(0x3a6ad0));
            cairo_fill(cr);
            cairo_new_path(cr);
            ellipsePath(cr, cx - 1, 8, 1.9, 2.2);
            setRgb(cr, hex(0x101020));
            cairo_fill(cr);
            cairo_new_path(cr);
            ellipsePath(cr, cx - 2.2, 6.6, 1, 1);
            setRgb(cr, {1, 1, 1});
            cairo_fill(cr);
        }
    }
}

void paintSplashMouth(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 5, 6);
    // The upper lip sags slightly, to y 7.5 in the middle, and two mirrored curves meet at (21.5,
    // 18) to form the lower lip.
    cairo_curve_to(cr, 12, 8, 31, 8, 38, 6);
    cairo_curve_to(cr, 36, 16, 28, 18, 21.5, 18);
    cairo_curve_to(cr, 15, 18, 7, 16, 5, 6);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xc0304a), hex(0x5a1020), 1.4);
    cairo_new_path(cr);
    // The tongue spans y 11 to 17, just above the lower lip at 18, so it doesn't touch the dark
    // rim at its lowest point.
    ellipsePath(cr, 21.5, 14, 7, 3);
    setRgb(cr, hex(0xff8fa8));
    cairo_fill(cr);
}

}  // namespace assetgen
