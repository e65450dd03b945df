/*
 * Paints a cartoon pony in one pose of a walk cycle and lays the poses out on a four-times-size
 * sprite sheet. The sheet function clips and shifts the context for each frame, then calls the
 * painter, which turns the pony's name into colours and features, fits a fixed-size design into
 * the box the frames share, and draws it back to front. One phase angle derived from the frame
 * number drives legs, tail, wings and body height. Later shapes hide the edges and joints of
 * earlier ones, so the drawing order is part of the design.
 */
#include "tools/assetgen/pony.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/assetgen/paint_util.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;

// The entries in lookOf fill this by position, so a field added or moved here must be matched in
// each of those lists, where neighbouring flags or colours could otherwise swap without a compile
// error.
struct Look {
    Rgb body;
    Rgb mane1;
    Rgb mane2;
    bool horn = false;
    bool wings = false;
    bool bow = false;
    // Read only when horn or bow is set; paintPony tints the wings from body and mane2 instead.
    Rgb accent;    // horn, wing tint or bow
    int mark = 0;  // flank mark: 0 star, 1 heart, 2 flower, 3 moon, 4 drop
};

// Matches the exact name, including case. A name that matches nothing does not fail: it gets the
// yellowpony look from the last return.
Look lookOf(std::string_view name) {
    if (name == "yellowuni")
        return {hex(0xffe36e), hex(0xff6fae), hex(0xff9f40), true, false, false, hex(0xffc93c), 0};
    if (name == "bluebow")
        return {hex(0x9fd8ff), hex(0x2f5fd0), hex(0x6a8cff), false, false, true, hex(0xff4f9a), 1};
    if (name == "bluepony")
        return {hex(0x5fb0ff), hex(0xffffff), hex(0x9fe8ff), false, false, false, hex(0xffffff), 4};
    if (name == "bluewings")
        return {hex(0x8fd0ff), hex(0x8a4fe0), hex(0xd07bff), false, true, false, hex(0xe8f6ff), 3};
    if (name == "pinkpony")
        return {hex(0xffa8d2), hex(0xd0207a), hex(0xff5fa8), false, false, false, hex(0xffffff), 1};
    if (name == "pinkwings")
        return {hex(0xffb8de), hex(0x9a4fe0), hex(0xff7fc8), false, true, false, hex(0xfff0fa), 2};
    if (name == "purplepony")
        return {hex(0xc59cff), hex(0x5a2a9a), hex(0x8a5ad8), false, false, false, hex(0xffffff), 2};
    if (name == "purpleuni")
        return {hex(0xa678f0), hex(0x30c8c0), hex(0xff7fc8), true, false, false, hex(0xffe0ff), 0};
    if (name == "redpony")
        return {hex(0xff6a5a), hex(0xffc23a), hex(0xff8a1a), false, false, false, hex(0xffffff), 4};
    return {hex(0xffd84a), hex(0xff8a1a), hex(0xffb84a), false,
            false,         false,         hex(0xffffff), 3};  // yellowpony
}

// Draws the limb as two strokes of the same curve, a wide one in the outline colour and a narrower
// one in the body colour, then sets the hoof over the lower end. The round line cap it sets stays
// on the context for the caller's later strokes.
void leg(cairo_t* cr, double hipX, double hipY, double groundY, double legPhase, Rgb body, Rgb line,
         double lw, double s) {
    // a leg as a rounded bar from the hip with a darker hoof: it swings with the sine of its phase
    // and lifts off the ground while it travels forward (cosine above 0)
    const double angle = 0.3 * std::sin(legPhase);
    // The clamp keeps a negative cosine from lengthening the leg past the ground. At phase pi/4
    // the cosine is 0.707, so the lift is about 8.5 units; at 3pi/4 it is 0.
    const double lift = std::max(0.0, std::cos(legPhase)) * 12 * s;
    const double len = groundY - lift - hipY;
    const double footX = hipX + std::sin(angle) * len;
    const double footY = hipY + std::cos(angle) * len;
    // The knee point lies halfway down at 0.6 of the leg's angle, so the limb bows slightly
    // instead of running straight from hip to foot.
    const double knee = angle * 0.4;
    const double kx = hipX + std::sin(angle - knee) * len * 0.5,
                 ky = hipY + std::cos(angle - knee) * len * 0.5;
    const double w = 7.5 * s;
    cairo_new_path(cr);
    cairo_move_to(cr, hipX, hipY);
    // Both control points sit on the knee, which pulls the curve toward it. The curve stops 8
    // units short of the foot, where the 10-unit-high hoof covers its end.
    cairo_curve_to(cr, kx, ky, kx, ky, footX, footY - 8 * s);
    setRgb(cr, line);
    // With w = 7.5 and lw = 3 this stroke is 21 wide and the body stroke 15, leaving a 3-unit
    // outline on each side.
    cairo_set_line_width(cr, 2 * w + lw * 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // cairo_stroke consumed the path, so the same curve has to be built again for the body colour.
    cairo_move_to(cr, hipX, hipY);
    cairo_curve_to(cr, kx, ky, kx, ky, footX, footY - 8 * s);
    setRgb(cr, body);
    cairo_set_line_width(cr, 2 * w);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, footX - w - 1 * s, footY - 10 * s, 2 * w + 2 * s, 10 * s, 3 * s);
    fillOutlined(cr, darker(body, 0.45), line, lw);
}

}  // namespace

// Expects frame to count from 1. The box is measured over all of the pony's frames, not just the
// one being drawn, so size and position stay the same from pose to pose. The context's transform
// and drawing state are restored on exit.
void paintPony(cairo_t* cr, const sheets::PonyDescriptor& pony, int frame) {
    const Look lk = lookOf(pony.pony);
    // the lowest bottom of any trimmed frame is the hooves' baseline, shared by the four poses
    int top = 0, bottom = pony.untrimmedHeight;
    // y grows downward, so the largest top and the smallest bottom bound the band that lies inside
    // every frame's trimmed rectangle.
    for (const auto& f : pony.frames) {
        top = std::max(top, f.sourceY);
        bottom = std::min(bottom, f.sourceY + f.height);
    }
    // The same intersection across, with 3 units of margin on each side. The frames must overlap
    // by more than 6 units in width and 7 in height, or the scale below drops to zero or turns
    // negative.
    int availL = 0, availR = sheets::ponyBoxWidth;
    for (const auto& f : pony.frames) {
        availL = std::max(availL, f.sourceX + 3);
        availR = std::min(availR, f.sourceX + f.width - 3);
    }
    const double groundBox = bottom - 3.0;
    // The drawing is designed 241 units wide (x 4..245) and 200 high, hooves on y 200.
    const double sc = std::min((availR - availL) / 241.0, (groundBox - top - 4) / 200.0);
    cairo_save(cr);
    // Puts the design's middle, (4 + 245) / 2 = 124.5, at the middle of the free width and its y
    // 200 on groundBox. If the width allows scale 1.0 but the height only 0.75, 0.75 is used and
    // the spare width is split evenly.
    cairo_translate(cr, (availL + availR) / 2.0 - sc * 124.5, groundBox - 200.0 * sc);
    cairo_scale(cr, sc, sc);
    // Multiplies part sizes and offsets but not fixed anchors such as 100, 140 or 185, so changing
    // it would pull parts away from each other. Overall size comes from sc.
    const double s = 1.0;
    const double ground = 200.0;
    const Rgb line = darker(lk.body, 0.55);
    const double lw = 3.0;
    // Each frame advances a quarter turn from an eighth-turn start: 45, 135, 225 and 315 degrees
    // for frames 1 to 4, after which the cycle repeats.
    const double phase = (frame - 1) * pi / 2 + pi / 4;
    // The absolute value means body and head are only ever raised, never pushed down. At these
    // phases the sine is 0.707 in size, giving about 1.8 units.
    const double bob = std::abs(std::sin(phase)) * 2.5;
    auto Y = [](double y) { return y; };
    const double bodyCx = 140, bodyCy = Y(116) - bob;
    const double hipY = bodyCy + 18 * s;

    // Inner save for line join, caps and widths, separate from the outer one that holds the
    // placement.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // far legs (darker), near legs in front
    const Rgb farBody = darker(lk.body, 0.12);
    // The pony faces left, so x 100 and 112 are front legs and 172 and 185 hind legs. Adding pi to
    // the far front and near hind legs makes diagonal pairs swing together, each pair opposite to
    // the other.
    leg(cr, 100, hipY, ground, phase + pi, farBody, line, lw, s);
    leg(cr, 185, hipY, ground, phase, farBody, line, lw, s);
    // near legs, their tops hidden under the body
    leg(cr, 112, hipY - 8, ground, phase, lk.body, line, lw, s);
    leg(cr, 172, hipY - 8, ground, phase + pi, lk.body, line, lw, s);

    // tail
    cairo_new_path(cr);
    cairo_move_to(cr, 205, bodyCy - 25 * s);
    // Only the tip follows the phase, moving about 2.8 units up or down, while the root stays
    // fixed to the body.
    cairo_curve_to(cr, 250, bodyCy - 40 * s, 250, bodyCy + 30 * s, 235,
                   bodyCy + 70 * s + std::sin(phase) * 4 * s);
    cairo_curve_to(cr, 228, bodyCy + 40 * s, 215, bodyCy + 20 * s, 200, bodyCy - 5 * s);
    cairo_close_path(cr);
    fillOutlined(cr, lk.mane1, darker(lk.mane1, 0.4), lw);
    cairo_new_path(cr);
    cairo_move_to(cr, 210, bodyCy - 18 * s);
    cairo_curve_to(cr, 238, bodyCy - 20 * s, 238, bodyCy + 25 * s, 230, bodyCy + 55 * s);
    setRgb(cr, lk.mane2);
    cairo_set_line_width(cr, 6 * s);
    cairo_stroke(cr);

    // far wing behind the body
    auto wing = [&](double ox, double oy, double tilt, Rgb tint, double alphaScale) {
        // Moves the origin to the wing root so that the rotation swings the feathers about the
        // shoulder. A negative tilt raises the tip, and the phase adds a beat of about 0.08
        // radians either way, the same for both wings.
        cairo_save(cr);
        cairo_translate(cr, 150 + ox, bodyCy - 30 * s + oy);
        cairo_rotate(cr, tilt + std::sin(phase) * 0.12);
        for (int k = 0; k < 4; ++k) {
            cairo_new_path(cr);
            // Feather lengths run 88, 74, 60, 46. All start at the root and the shorter ones are
            // painted later, so each leaves the outer part of the longer ones showing, with more
            // of mane2 mixed in at each step.
            const double l = (88 - k * 14) * s;
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, l * 0.3, -l * 0.9, l * 0.9, -l * 0.9, l * 1.1, -l * 0.75);
            cairo_curve_to(cr, l * 0.8, -l * 0.45, l * 0.5, -l * 0.2, 0, 0);
            cairo_close_path(cr);
            setRgb(cr, mix(tint, lk.mane2, 0.15 * k), alphaScale);
            cairo_fill_preserve(cr);
            setRgb(cr, darker(lk.mane1, 0.2));
            cairo_set_line_width(cr, lw * 0.8);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    };
    // Has to come before the neck and body, which cover its root. The offset and steeper tilt let
    // it show beyond the near wing.
    if (lk.wings) wing(10 * s, -5 * s, -0.25, lighter(lk.body, 0.5), 1.0);

    const double headCx = 62, headCy = Y(76) - bob;
    // neck, behind the body so its seam does not show
    cairo_new_path(cr);
    cairo_move_to(cr, 85, bodyCy - 15 * s);
    cairo_curve_to(cr, 70, bodyCy - 40 * s, 70, headCy + 20 * s, headCx + 18, headCy);
    cairo_line_to(cr, 112, headCy + 10 * s);
    cairo_curve_to(cr, 115, headCy + 40 * s, 120, bodyCy - 40 * s, 130, bodyCy - 30 * s);
    cairo_close_path(cr);
    fillOutlined(cr, lk.body, line, lw);
    // body
    cairo_new_path(cr);
    // The outline is stroked at double width before the fill, which then covers its inner half and
    // leaves 3 units outside the ellipse. Stroking after the fill would cut into the body colour.
    ellipsePath(cr, bodyCx, bodyCy, 70 * s, 38 * s);
    setRgb(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    // The bright centre sits up and to the left of the body's middle. The outer radius of 80
    // exceeds the ellipse's half-width of 70, so the shading changes right out to the edge.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(bodyCx - 20 * s, bodyCy - 20 * s, 5 * s, bodyCx, bodyCy, 80 * s);
    const Rgb hi = lighter(lk.body, 0.35), lo = darker(lk.body, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern once it is the source, so this only gives
    // up ours.
    cairo_pattern_destroy(g);

    // flank mark
    const double mx = 175, my = bodyCy - 2 * s;
    cairo_new_path(cr);
    // Values 0 to 3 have their own shapes; 4 and anything else give the drop.
    switch (lk.mark) {
        case 0:
            starPath(cr, mx, my, 11 * s, 5 * s, 5, 0);
            fillOutlined(cr, hex(0xffd23f), hex(0xc07a00), lw * 0.6);
            break;
        case 1:
            cairo_move_to(cr, mx, my + 9 * s);
            cairo_curve_to(cr, mx - 14 * s, my - 2 * s, mx - 6 * s, my - 12 * s, mx, my - 4 * s);
            cairo_curve_to(cr, mx + 6 * s, my - 12 * s, mx + 14 * s, my - 2 * s, mx, my + 9 * s);
            cairo_close_path(cr);
            fillOutlined(cr, hex(0xff3f7a), hex(0x9a1040), lw * 0.6);
            break;
        case 2:
            flower(cr, mx, my, 6 * s, hex(0xffffff), hex(0xffc83a));
            break;
        case 3:
            cairo_arc(cr, mx, my, 10 * s, 0, 2 * pi);
            cairo_arc_negative(cr, mx + 5 * s, my - 3 * s, 8 * s, 2 * pi, 0);
            fillOutlined(cr, hex(0xfff07a), hex(0xb08a00), lw * 0.5);
            break;
        default:
            cairo_move_to(cr, mx, my - 11 * s);
            cairo_curve_to(cr, mx + 9 * s, my, mx + 8 * s, my + 9 * s, mx, my + 9 * s);
            cairo_curve_to(cr, mx - 8 * s, my + 9 * s, mx - 9 * s, my, mx, my - 11 * s);
            cairo_close_path(cr);
            fillOutlined(cr, hex(0x5fd0ff), hex(0x1a6aa0), lw * 0.6);
            break;
    }

    // near wing over the body
    if (lk.wings) wing(0, 0, -0.1, lighter(lk.body, 0.65), 1.0);

    // snout
    cairo_new_path(cr);
    ellipsePath(cr, headCx - 30 * s, headCy + 16 * s, 26 * s, 20 * s);
    fillOutlined(cr, lighter(lk.body, 0.2), line, lw);
    // head
    cairo_new_path(cr);
    // Outlined like the body, stroke first. This outline runs across the snout already painted,
    // which is why the patch that follows is needed.
    ellipsePath(cr, headCx + 5 * s, headCy, 42 * s, 38 * s);
    setRgb(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    setRgb(cr, lk.body);
    cairo_fill(cr);
    // cover the seam between snout and head
    cairo_new_path(cr);
    // Uses the snout's own shade with no outline and is smaller than the snout, so the head's line
    // across it disappears while the snout's outer contour remains.
    ellipsePath(cr, headCx - 24 * s, headCy + 14 * s, 20 * s, 15 * s);
    setRgb(cr, lighter(lk.body, 0.2));
    cairo_fill(cr);
    // nostril and smile
    setRgb(cr, line);
    cairo_new_path(cr);
    ellipsePath(cr, headCx - 42 * s, headCy + 12 * s, 2.5 * s, 3.5 * s);
    cairo_fill(cr);
    cairo_set_line_width(cr, lw * 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down, so 54 to 144 degrees traces the
    // underside of the circle, a smile with its left end a little higher.
    cairo_arc(cr, headCx - 32 * s, headCy + 20 * s, 10 * s, 0.3 * pi, 0.8 * pi);
    cairo_stroke(cr);
    // ear: short and rounded, set back on the head
    cairo_new_path(cr);
    cairo_move_to(cr, headCx + 22 * s, headCy - 28 * s);
    cairo_curve_to(cr, headCx + 26 * s, headCy - 44 * s, headCx + 34 * s, headCy - 52 * s, headCx + 38 * s,
                   headCy - 50 * s);
    cairo_curve_to(cr, headCx + 44 * s, headCy - 44 * s, headCx + 44 * s, headCy - 32 * s, headCx + 42 * s,
                   headCy - 22 * s);
    cairo_close_path(cr);
    fillOutlined(cr, lk.body, line, lw);
    cairo_new_path(cr);
    cairo_move_to(cr, headCx + 27 * s, headCy - 30 * s);
    cairo_curve_to(cr, headCx + 30 * s, headCy - 40 * s, headCx + 35 * s, headCy - 45 * s, headCx + 37 * s,
                   headCy - 44 * s);
    cairo_curve_to(cr, headCx + 40 * s, headCy - 38 * s, headCx + 39 * s, headCy - 30 * s, headCx + 38 * s,
                   headCy - 26 * s);
    cairo_close_path(cr);
    setRgb(cr, hex(0xffb0c8));
    cairo_fill(cr);
    // eye: big and friendly, looking left
    cairo_new_path(cr);
    ellipsePath(cr, headCx - 4 * s, headCy - 4 * s, 13 * s, 16 * s);
    fillOutlined(cr, {1, 1, 1}, line, lw * 0.8);
    cairo_new_path(cr);
    // White, iris, pupil and glints are stacked in that order. The iris centre is 4 units left of
    // the white's and both reach the same left edge, which gives the sideways look.
    ellipsePath(cr, headCx - 8 * s, headCy - 2 * s, 9 * s, 12 * s);
    setRgb(cr, darker(lk.mane1, 0.2));
    cairo_fill(cr);
    cairo_new_path(cr);
    ellipsePath(cr, headCx - 9 * s, headCy - 1 * s, 5 * s, 7 * s);
    setRgb(cr, hex(0x1a1030));
    cairo_fill(cr);
    cairo_new_path(cr);
    ellipsePath(cr, headCx - 11 * s, headCy - 6 * s, 3 * s, 3 * s);
    ellipsePath(cr, headCx - 5 * s, headCy + 4 * s, 1.5 * s, 1.5 * s);
    setRgb(cr, {1, 1, 1});
    cairo_fill(cr);
    setRgb(cr, line);
    cairo_set_line_width(cr, lw * 0.8);
    // Three lashes gathered in one path and stroked once. Their tips spread faster than their
    // roots, 7 units a step against 5, so they fan out to the right.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, headCx + (0 + k * 5) * s, headCy - 19 * s + k * 1.5 * s);
        cairo_line_to(cr, headCx + (2 + k * 7) * s, headCy - 25 * s + k * 1.5 * s);
    }
    cairo_stroke(cr);
    // cheek
    cairo_new_path(cr);
    ellipsePath(cr, headCx + 12 * s, headCy + 14 * s, 7 * s, 4 * s);
    setRgb(cr, hex(0xff7f9f), 0.45);
    cairo_fill(cr);

    // mane: one flowing shape from the crown down the back of the neck, scalloped on its inner
    // edge, with stripes of the second colour
    auto manePath = [&](double inset) {
        // The points hang partly from headCy and partly from bodyCy, so the shape bridges head and
        // body wherever the two are placed.
        cairo_new_path(cr);
        cairo_move_to(cr, headCx + 4 * s, headCy - 36 * s + inset);
        cairo_curve_to(cr, headCx + 40 * s, headCy - 58 * s + inset, headCx + 78 * s, headCy - 30 * s,
                       headCx + 80 * s - inset, bodyCy - 22 * s);
        cairo_curve_to(cr, headCx + 82 * s - inset, bodyCy - 8 * s, headCx + 86 * s - inset, bodyCy + 6 * s,
                       headCx + 74 * s - inset * 0.5, bodyCy + 14 * s - inset);
        // scallops back up along the neck
        cairo_curve_to(cr, headCx + 70 * s, bodyCy - 4 * s, headCx + 62 * s, bodyCy - 10 * s, headCx + 58 * s,
                       bodyCy - 14 * s);
        cairo_curve_to(cr, headCx + 60 * s, headCy + 10 * s, headCx + 50 * s, headCy - 4 * s, headCx + 42 * s,
                       headCy - 8 * s);
        cairo_curve_to(cr, headCx + 40 * s, headCy - 22 * s, headCx + 26 * s, headCy - 26 * s, headCx + 4 * s,
                       headCy - 36 * s + inset);
        cairo_close_path(cr);
    };
    manePath(0);
    fillOutlined(cr, lk.mane1, darker(lk.mane1, 0.4), lw * 0.9);
    // Clips to the mane so the stripes and the shine can run past its edge without spilling out.
    // The outline used up the first path, so the shape is traced again. The restore afterwards is
    // essential: the forelock, horn and bow reach outside this clip.
    cairo_save(cr);
    manePath(0);
    cairo_clip(cr);
    setRgb(cr, lk.mane2);
    cairo_set_line_width(cr, 7 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 2; ++k) {
        // The second stripe starts 16 units right and 6.4 down from the first, and ends 4.8 left
        // and 8 down, so the two draw closer toward the lower end.
        const double o = k * 16 * s;
        cairo_move_to(cr, headCx + 14 * s + o, headCy - 42 * s + o * 0.4);
        cairo_curve_to(cr, headCx + 50 * s + o * 0.3, headCy - 44 * s + o, headCx + 66 * s,
                       headCy - 10 * s + o, headCx + 70 * s - o * 0.3, bodyCy - 6 * s + o * 0.5);
        cairo_stroke(cr);
    }
    setRgb(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 3 * s);
    cairo_move_to(cr, headCx + 20 * s, headCy - 46 * s);
    cairo_curve_to(cr, headCx + 44 * s, headCy - 50 * s, headCx + 60 * s, headCy - 36 * s, headCx + 66 * s,
                   headCy - 20 * s);
    cairo_stroke(cr);
    cairo_restore(cr);
    // forelock
    cairo_new_path(cr);
    cairo_move_to(cr, headCx + 20 * s, headCy - 34 * s);
    cairo_curve_to(cr, headCx - 5 * s, headCy - 44 * s, headCx - 20 * s, headCy - 30 * s, headCx - 22 * s,
                   headCy - 14 * s);
    cairo_curve_to(cr, headCx - 8 * s, headCy - 26 * s, headCx + 5 * s, headCy - 26 * s, headCx + 20 * s,
                   headCy - 34 * s);
    cairo_close_path(cr);
    // Filled with the second mane colour so it stands out from the mane, but edged with the mane's
    // outline colour so both read as one head of hair.
    fillOutlined(cr, lk.mane2, darker(lk.mane1, 0.4), lw * 0.8);

    if (lk.horn) {
        cairo_new_path(cr);
        cairo_move_to(cr, headCx - 6 * s, headCy - 34 * s);
        cairo_line_to(cr, headCx - 13 * s, headCy - 72 * s);
        cairo_line_to(cr, headCx + 8 * s, headCy - 36 * s);
        cairo_close_path(cr);
        fillOutlined(cr, lk.accent, darker(lk.accent, 0.45), lw * 0.9);
        setRgb(cr, darker(lk.accent, 0.3));
        cairo_set_line_width(cr, lw * 0.7);
        // Ridges at a quarter, half and three quarters of the way from base to tip, leaving both
        // ends clear. At k = 2 the line runs from (-8.5, -53) to (-2.5, -55) relative to the head
        // centre, rising slightly to the right.
        for (int k = 1; k <= 3; ++k) {
            const double t = k / 4.0;
            cairo_move_to(cr, headCx - 6 * s - 7 * s * t + 1 * s, headCy - 34 * s - 38 * s * t);
            cairo_line_to(cr, headCx + 8 * s - 21 * s * t, headCy - 38 * s - 34 * s * t);
        }
        cairo_stroke(cr);
    }
    if (lk.bow) {
        const double bx = headCx + 34 * s, by = headCy - 36 * s;
        // side takes -1 and 1, mirroring one loop about the knot. The knot is painted after both
        // to cover the point where they meet.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, bx, by);
            cairo_curve_to(cr, bx + side * 10 * s, by - 22 * s, bx + side * 28 * s, by - 12 * s,
                           bx + side * 24 * s, by);
            cairo_curve_to(cr, bx + side * 28 * s, by + 12 * s, bx + side * 10 * s, by + 20 * s, bx, by);
            cairo_close_path(cr);
            fillOutlined(cr, lk.accent, darker(lk.accent, 0.45), lw * 0.9);
        }
        cairo_new_path(cr);
        ellipsePath(cr, bx, by, 7 * s, 7 * s);
        fillOutlined(cr, lighter(lk.accent, 0.2), darker(lk.accent, 0.45), lw * 0.9);
        // and a bow on the tail too
        cairo_new_path(cr);
        starPath(cr, 226, bodyCy - 25 * s, 9 * s, 5 * s, 4, 0.8);
        fillOutlined(cr, lk.accent, darker(lk.accent, 0.45), lw * 0.6);
    }
    // Closes the inner save, then the outer one holding the translate and scale. An early return
    // added above would have to do both, or the next drawing would inherit this pony's transform.
    cairo_restore(cr);
    cairo_restore(cr);
}

// Works in sheet units, with the scale of k turning each into 4 pixels. The pony must supply at
// least ponyFrameCount frames.
Surface ponySheet4x(const sheets::PonyDescriptor& pony) {
    constexpr int k = 4;
    Surface s(sheets::ponySheetSize * k, sheets::ponySheetSize * k);
    Context cr(s);
    cairo_scale(cr, k, k);
    for (int i = 0; i < sheets::ponyFrameCount; ++i) {
        const sheets::SheetFrame& f = pony.frames[static_cast<std::size_t>(i)];
        // A clip can only shrink, so without a save and restore for each frame the second would be
        // confined to the overlap with the first, and the translations would add up.
        cairo_save(cr);
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_clip(cr);
        // Lines up the trimmed rectangle's corner in the untrimmed picture with its place on the
        // sheet. With x = 100 and sourceX = 12 the shift is 88, so picture x 12 lands on sheet x
        // 100, pixel 400.
        cairo_translate(cr, f.x - f.sourceX, f.y - f.sourceY);
        paintPony(cr, pony, i + 1);
        cairo_restore(cr);
    }
    return s;
}

}  // namespace assetgen
