/*
 * Paints the landscape backgrounds with cairo in a box of 385 x 320 units, y growing downwards.
 * paintScenery picks one painter by enum value; each painter works from back to front, sky first
 * and near plants late, so the order of calls decides what hides what. A painter makes its own
 * Draws from a fixed number and passes it by reference through the helpers. Each value taken moves
 * it on, so a draw added, removed or reordered shifts the random shapes that follow in that scene.
 * The two name functions link file names to enum values.
 */
#include "tools/assetgen/scenery.hpp"

#include <cmath>
#include <numbers>

#include "tools/assetgen/paint_util.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
// The painters also write 320 directly where a shape ends at the bottom edge, so those numbers
// have to change together with H.
constexpr double W = 385, H = 320;

// Covers the full width, but only from 0 down to y1; the scene has to paint what lies below.
void sky(cairo_t* cr, Rgb top, Rgb bottom, double y1) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, y1);
    fillVertical(cr, 0, top, y1, bottom);
}

// Each bird is two mirrored curves that meet at (x, y), with s as the length of one wing, and
// takes three values from d.
void birds(cairo_t* cr, Draws& d, double x0, double x1, double y0, double y1, int n) {
    // Set once for the loop: a stroke clears the path but keeps the colour and pen.
    setRgb(cr, hex(0x4a3a6a), 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < n; ++k) {
        const double x = d.range(x0, x1), y = d.range(y0, y1), s = d.range(3, 5);
        cairo_new_path(cr);
        cairo_move_to(cr, x - s, y);
        cairo_curve_to(cr, x - s * 0.5, y - s * 0.6, x - s * 0.2, y - s * 0.4, x, y);
        cairo_curve_to(cr, x + s * 0.2, y - s * 0.4, x + s * 0.5, y - s * 0.6, x + s, y);
        cairo_stroke(cr);
    }
}

// small far clouds, a kite or a balloon and a few sparkles, so no stretch of sky is empty
void skyDetail(cairo_t* cr, Draws& d, double yMax, int kind) {
    // These stay in the upper part of the sky: with yMax = 110 the centres lie between y 10 and
    // 66.
    for (int k = 0; k < 4; ++k) {
        const double x = d.range(10, W - 10), y = d.range(10, yMax * 0.6);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, d.range(10, 18), d.range(3, 5));
        setRgb(cr, {1, 1, 1}, 0.55);
        cairo_fill(cr);
    }
    for (int k = 0; k < 10; ++k) {
        cairo_new_path(cr);
        starPath(cr, d.range(0, W), d.range(4, yMax * 0.8), d.range(1.5, 3), 0.7, 4, 0);
        setRgb(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    }
    // An odd kind gives a kite at the left, an even one a balloon at the right, and kind % 3 sets
    // the height. Kind 1 is a kite at (60, 36), kind 2 a balloon at (320, 42).
    const double bx = kind % 2 ? 60 : 320, by = 30 + (kind % 3) * 6;
    if (kind % 2) {
        // a kite with a ribbon tail
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by - 12);
        cairo_line_to(cr, bx + 9, by);
        cairo_line_to(cr, bx, by + 14);
        cairo_line_to(cr, bx - 9, by);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xff5d8f), hex(0x7a1a3a), 0.8);
        setRgb(cr, hex(0x7a1a3a));
        cairo_set_line_width(cr, 0.6);
        // The tail starts at the kite's lower corner, by + 14.
        cairo_move_to(cr, bx, by + 14);
        cairo_curve_to(cr, bx + 6, by + 22, bx - 6, by + 28, bx + 2, by + 36);
        cairo_stroke(cr);
        for (int k = 0; k < 3; ++k) {
            // The bows alternate around the tail: offsets -1, 2, -1 at 20, 26 and 32 below the
            // kite's centre.
            cairo_new_path(cr);
            ellipsePath(cr, bx + (k % 2 ? 2 : -1), by + 20 + k * 6, 2, 1.2);
            setRgb(cr, hsv(0.1 + 0.3 * k, 0.7, 1));
            cairo_fill(cr);
        }
    } else {
        // a hot-air balloon
        cairo_new_path(cr);
        ellipsePath(cr, bx, by, 11, 13);
        fillOutlined(cr, hex(0xffc83a), hex(0x8a5a00), 0.8);
        cairo_new_path(cr);
        // Same height as the envelope but narrower, 4 against 11, which leaves a red stripe down
        // the middle.
        ellipsePath(cr, bx, by, 4, 13);
        setRgb(cr, hex(0xff5d5d));
        cairo_fill(cr);
        setRgb(cr, hex(0x6a4020));
        cairo_set_line_width(cr, 0.5);
        // Both ropes go into one path and one stroke. They end at by + 19, the top edge of the
        // basket, 3 units either side of its centre.
        cairo_move_to(cr, bx - 6, by + 11);
        cairo_line_to(cr, bx - 3, by + 19);
        cairo_move_to(cr, bx + 6, by + 11);
        cairo_line_to(cr, bx + 3, by + 19);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, bx - 3.5, by + 19, 7, 5);
        fillOutlined(cr, hex(0xb07a46), hex(0x5a3a1c), 0.5);
    }
}

// Fills everything from a wavy edge near y0 down to H, so whatever was drawn earlier shows only
// above that edge. Things that stand on the grass have to be drawn after this call.
void meadowGround(cairo_t* cr, double y0, Rgb top, Rgb bottom, Draws& d) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, y0 + 6);
    cairo_curve_to(cr, W * 0.3, y0 - 8, W * 0.6, y0 + 10, W, y0 - 2);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    // The gradient starts at y0 - 8 because that is the highest control point, and the curve
    // cannot rise above it.
    fillVertical(cr, y0 - 8, top, H, bottom);
    // mottled patches so no stretch of grass is flat
    for (int k = 0; k < 40; ++k) {
        const double x = d.range(0, W), y = d.range(y0 + 5, H);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, d.range(10, 30), d.range(3, 8));
        // An even toss between a lighter spot of the top colour and a darker one of the bottom
        // colour, both faint enough to let the gradient through.
        setRgb(cr, d.uniform() < 0.5 ? lighter(top, 0.25) : darker(bottom, 0.12), 0.35);
        cairo_fill(cr);
    }
}

// Hills, castle and trees come before the meadow, whose edge near y 190 covers their lower parts.
// The path comes after it because it starts at y 172, above that edge, to meet the castle.
void paintCastle(cairo_t* cr) {
    Draws d(101);
    sky(cr, hex(0x6fc3ff), hex(0xd8f1ff), 200);
    sun(cr, 330, 45, 20);
    cloud(cr, 70, 40, 60, d);
    cloud(cr, 220, 28, 48, d);
    cloud(cr, 300, 95, 40, d);
    birds(cr, d, 120, 280, 50, 90, 5);
    skyDetail(cr, d, 110, 1);
    hill(cr, -40, 200, 210, 120, 70, hex(0x9be07a), hex(0x5fb34a));
    hill(cr, 150, 430, 215, 110, 330, hex(0x8cd86e), hex(0x4fa63e));
    castleFar(cr, 200, 170, 1.0, d);
    for (int k = 0; k < 6; ++k)
        roundTree(cr, 20 + k * 70 + d.range(-10, 10), 175 + d.range(0, 10), 40,
                  hsv(0.28 + 0.04 * k, 0.6, 0.75), d);
    meadowGround(cr, 190, hex(0x7fd35a), hex(0x3f9b36), d);
    // winding path to the gate
    cairo_new_path(cr);
    // Down one side, along the bottom and back up the other. The path is 22 wide at the top (190
    // to 212) and 80 at the bottom (200 to 280), which makes it seem to come nearer.
    cairo_move_to(cr, 190, 172);
    cairo_curve_to(cr, 150, 220, 260, 250, 200, 320);
    cairo_line_to(cr, 280, 320);
    cairo_curve_to(cr, 310, 250, 200, 220, 212, 172);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xf2d49b), hex(0xb89058), 1.0);
    for (int k = 0; k < 30; ++k) {
        // Here t is nearness: at 0 a stone lies at y 175 with radius 1.5, at 1 at y 315 with
        // radius 4.5. The sideways spread grows from 10 to 70 units, and the sine shifts its
        // middle by up to 20.
        const double t = d.uniform();
        const double x = 200 + (d.uniform() - 0.5) * (10 + 60 * t) + 20 * std::sin(t * 5);
        cairo_new_path(cr);
        ellipsePath(cr, x, 175 + t * 140, 1.5 + 3 * t, 1 + 2 * t);
        fillOutlined(cr, hex(0xd9b886), hex(0xa88050), 0.4);
    }
    // Spans the full width after the path, so tufts also grow over it.
    grassTufts(cr, 0, W, 195, 318, hex(0x5fbf4a), 260, d);
    bush(cr, 40, 250, 60, 30, hex(0x4caf50), d);
    bush(cr, 345, 230, 70, 34, hex(0x3fa34d), d);
    flowerMeadow(cr, 0, W, 200, 318, 90, 4.5, d);
    butterfly(cr, 110, 215, 7, hex(0xffa0d8));
    butterfly(cr, 300, 180, 6, hex(0x9fe2ff));
}

// Grass and flowers are painted before the stream here, so the water covers those that fall inside
// it and no gaps have to be left for it.
void paintStream(cairo_t* cr) {
    Draws d(202);
    sky(cr, hex(0x7ccfff), hex(0xe9f8ff), 150);
    sun(cr, 60, 40, 18);
    cloud(cr, 170, 35, 55, d);
    cloud(cr, 310, 50, 62, d);
    birds(cr, d, 200, 360, 70, 110, 4);
    skyDetail(cr, d, 80, 2);
    hill(cr, -50, 180, 150, 80, 60, hex(0xa9e38a), hex(0x6cbf55));
    hill(cr, 120, 440, 150, 70, 300, hex(0x97dc78), hex(0x58b048));
    for (int k = 0; k < 8; ++k)
        pineTree(cr, 180 + k * 26 + d.range(-6, 6), 140 + d.range(0, 8), 34 + d.range(0, 14),
                 hsv(0.33, 0.55, 0.55 + 0.05 * (k % 3)));
    meadowGround(cr, 140, hex(0x8fd865), hex(0x45a33a), d);
    grassTufts(cr, 0, W, 145, 318, hex(0x5cbf48), 240, d);
    flowerMeadow(cr, 0, W, 150, 318, 70, 4.2, d);
    // the stream, widening towards us
    cairo_new_path(cr);
    // The left bank runs down, the right bank back up. The water is 20 wide at y 142 and 160 at
    // the bottom.
    cairo_move_to(cr, 215, 142);
    cairo_curve_to(cr, 170, 180, 250, 210, 150, 260);
    cairo_curve_to(cr, 110, 280, 120, 300, 90, 320);
    cairo_line_to(cr, 250, 320);
    cairo_curve_to(cr, 260, 290, 240, 275, 270, 250);
    cairo_curve_to(cr, 330, 200, 220, 180, 235, 142);
    cairo_close_path(cr);
    // Kept because the outline is needed twice more after the fill, for the bank line and for the
    // clip.
    cairo_path_t* river = cairo_copy_path(cr);
    fillVertical(cr, 140, hex(0x9fe3ff), 320, hex(0x2f8fe0));
    cairo_append_path(cr, river);
    setRgb(cr, hex(0x2a6aa8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // ripples and sparkles on the water
    cairo_save(cr);
    // Keeps ripples and fish inside the banks. A clip can only shrink, so the restore below is
    // what lifts it for the stones and reeds.
    cairo_append_path(cr, river);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 70; ++k) {
        // Ripples grow towards the viewer: w is 3.3 at y 145 and 13.8 at y 320. Since w and the
        // line width depend on y, y is drawn first.
        const double y = d.range(145, 320), x = d.range(80, 330), w = 3 + (y - 140) * 0.06;
        setRgb(cr, {1, 1, 1}, d.range(0.4, 0.85));
        cairo_set_line_width(cr, 0.6 + (y - 140) * 0.006);
        cairo_move_to(cr, x - w, y);
        cairo_curve_to(cr, x - w / 2, y - 1.2, x + w / 2, y - 1.2, x + w, y);
        cairo_stroke(cr);
    }
    // fish
    for (int k = 0; k < 3; ++k) {
        // The fish sit at (150, 230), (185, 255) and (220, 280), the middle one yellow. The tail
        // is on the right, so they face left.
        const double fx = 150 + k * 35, fy = 230 + k * 25;
        cairo_new_path(cr);
        ellipsePath(cr, fx, fy, 6, 3);
        fillOutlined(cr, k == 1 ? hex(0xffd34d) : hex(0xff8a3d), hex(0x8a3a10), 0.6);
        cairo_new_path(cr);
        cairo_move_to(cr, fx + 5, fy);
        cairo_line_to(cr, fx + 10, fy - 3);
        cairo_line_to(cr, fx + 10, fy + 3);
        cairo_close_path(cr);
        fillOutlined(cr, k == 1 ? hex(0xffd34d) : hex(0xff8a3d), hex(0x8a3a10), 0.6);
    }
    cairo_restore(cr);
    // The caller owns a copied path and has to free it.
    cairo_path_destroy(river);
    // stepping stones and pebbles along the banks
    for (int k = 0; k < 24; ++k) {
        const double t = d.uniform();
        const double y = 150 + t * 170;
        // Picks a bank. The distance from the winding middle grows with nearness: at t = 0.5 a
        // stone lies at y 235, about 50 units left or right of x 206, give or take 6.
        const double side = d.uniform() < 0.5 ? -1 : 1;
        const double x = 200 + 40 * std::sin(t * 6) + side * (15 + t * 70) + d.range(-6, 6);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, 2 + 5 * t, 1.5 + 3 * t);
        const Rgb c = hsv(0.08 + d.range(0, 0.08), 0.15, d.range(0.6, 0.85));
        fillOutlined(cr, c, darker(c, 0.4), 0.6);
    }
    // reeds
    for (int k = 0; k < 10; ++k) {
        // A toss chooses the left strip, x 60 to 120, or the right one, 270 to 330.
        const double x = d.uniform() < 0.5 ? d.range(60, 120) : d.range(270, 330), y = d.range(230, 310);
        setRgb(cr, hex(0x3d8a2e));
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 2, y - 28);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // The head reaches from y - 34 to y - 24 and so covers the tip of the stem at y - 28.
        roundedRect(cr, x, y - 34, 3.5, 10, 1.7);
        fillOutlined(cr, hex(0x8a5a2b), hex(0x4a2f14), 0.5);
    }
    roundTree(cr, 30, 200, 70, hex(0x57b84a), d);
    roundTree(cr, 355, 205, 80, hex(0x4aa04a), d);
    bush(cr, 330, 300, 80, 36, hex(0x49ad52), d);
    bush(cr, 40, 310, 70, 32, hex(0x58b845), d);
    butterfly(cr, 320, 150, 7, hex(0xffe066));
}

void paintForest(cairo_t* cr) {
    Draws d(303);
    sky(cr, hex(0x9ad7ff), hex(0xeaffef), 170);
    skyDetail(cr, d, 90, 5);
    // The clouds have their own Draws, so changing them leaves the values that d gives to the rest
    // of the scene as they are.
    Draws clouds(3031);
    cloud(cr, 90, 30, 46, clouds);
    cloud(cr, 290, 22, 52, clouds);
    // distant tree line in soft blue-green layers
    for (int layer = 0; layer < 3; ++layer) {
        // Division by 2.0 gives the weights 0, 0.5 and 1; integer division would give 0, 0, 1.
        // Each layer also stands 12 units lower, has taller trees and is shifted by 11, so the
        // trunks do not line up.
        const Rgb c = mix(hex(0x9fd8c0), hex(0x3f8f4a), layer / 2.0);
        for (int k = 0; k < 14; ++k)
            pineTree(cr, k * 30 + layer * 11 + d.range(-5, 5), 150 + layer * 12,
                     50 + d.range(0, 30) + layer * 10, c);
    }
    // light rays
    for (int k = 0; k < 5; ++k) {
        // Each ray is 20 wide at the top and 35 at the bottom, slanting right. The meadow comes
        // next and hides the lower part, so the light falls only on the distant trees.
        cairo_new_path(cr);
        const double x = 60 + k * 70;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 20, 0);
        cairo_line_to(cr, x + 70, 320);
        cairo_line_to(cr, x + 35, 320);
        cairo_close_path(cr);
        setRgb(cr, hex(0xfffbd0), 0.18);
        cairo_fill(cr);
    }
    meadowGround(cr, 175, hex(0x7ccf55), hex(0x2f8a34), d);
    // a mossy path
    cairo_new_path(cr);
    cairo_move_to(cr, 230, 180);
    cairo_curve_to(cr, 200, 230, 300, 260, 240, 320);
    cairo_line_to(cr, 320, 320);
    cairo_curve_to(cr, 340, 260, 250, 230, 250, 180);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xd8b47a), hex(0x9a7040), 1.0);
    // big trunks with round crowns
    roundTree(cr, 120, 200, 110, hex(0x3e9e3e), d);
    roundTree(cr, 330, 195, 100, hex(0x56b03a), d);
    roundTree(cr, 40, 210, 90, hex(0x6bbf3a), d);
    // mushrooms
    for (int k = 0; k < 9; ++k) {
        // Size follows nearness: s is 3.75 at y 215 and 8.5 at y 310.
        const double x = d.range(20, 370), y = d.range(215, 310), s = 3 + (y - 200) * 0.05;
        cairo_new_path(cr);
        roundedRect(cr, x - s * 0.35, y - s * 1.2, s * 0.7, s * 1.2, s * 0.2);
        fillOutlined(cr, hex(0xfff3dc), hex(0x8a6a4a), 0.6);
        cairo_new_path(cr);
        // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle, and
        // closing the path makes the flat underside. That lies at y - 1.1 s, just below the stem's
        // top, so cap and stem join without a gap.
        cairo_arc(cr, x, y - s * 1.1, s, pi, 2 * pi);
        cairo_close_path(cr);
        fillOutlined(cr, k % 3 ? hex(0xff4d4d) : hex(0xffa53d), hex(0x7a1a1a), 0.7);
        setRgb(cr, {1, 1, 1});
        for (int j = 0; j < 3; ++j) {
            cairo_new_path(cr);
            // The comparison counts as 1 for the middle spot only, which lifts it to follow the
            // dome.
            ellipsePath(cr, x + (j - 1) * s * 0.5, y - s * 1.5 - (j == 1) * s * 0.3, s * 0.15, s * 0.12);
            cairo_fill(cr);
        }
    }
    grassTufts(cr, 0, W, 180, 318, hex(0x4cae3f), 260, d);
    // ferns
    for (int k = 0; k < 8; ++k) {
        const double x = d.range(0, W), y = d.range(230, 320);
        setRgb(cr, hex(0x2f8a3a));
        cairo_set_line_width(cr, 1.0);
        // Five fronds leave one root; b = 0 stands upright and b = 2 reaches 24 units to the
        // right. The second control point is higher than the end, so the tips droop.
        for (int b = -2; b <= 2; ++b) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + b * 4, y - 10, x + b * 8, y - 14, x + b * 12, y - 12);
            cairo_stroke(cr);
        }
    }
    flowerMeadow(cr, 0, W, 185, 318, 60, 4.0, d);
    butterfly(cr, 180, 140, 7, hex(0xc18cff));
    butterfly(cr, 270, 110, 6, hex(0xffb36b));
    // a squirrel-coloured log
    cairo_new_path(cr);
    roundedRect(cr, 150, 280, 60, 14, 7);
    fillOutlined(cr, hex(0xb07a46), hex(0x5a3a1c), 1.0);
    cairo_new_path(cr);
    // The cut face is centred on the log's half height, 280 + 7, near its right end at x 210.
    ellipsePath(cr, 208, 287, 5, 7);
    fillOutlined(cr, hex(0xf0d0a0), hex(0x5a3a1c), 0.8);
}

void paintCastleClose(cairo_t* cr) {
    Draws d(404);
    sky(cr, hex(0x78c8ff), hex(0xe0f4ff), 120);
    skyDetail(cr, d, 60, 3);
    cloud(cr, 60, 30, 50, d);
    cloud(cr, 330, 22, 44, d);
    // big wall of coloured stones
    cairo_new_path(cr);
    // The plain pink base shows through the gaps between the stones as mortar.
    cairo_rectangle(cr, 0, 70, W, 200);
    setRgb(cr, hex(0xf3d3e4));
    cairo_fill(cr);
    for (int row = 0; row < 17; ++row) {
        const double y = 70 + row * 12;
        // Odd rows start at -11, half the stone pitch of 22, so the joints are staggered and the
        // left edge is still covered.
        for (double x = -((row % 2) * 11); x < W; x += 22) {
            cairo_new_path(cr);
            roundedRect(cr, x + 0.8, y + 0.8, 20.4, 10.4, 2.5);
            const Rgb c = hsv(0.88 + d.range(-0.05, 0.08), d.range(0.12, 0.3), d.range(0.88, 1.0));
            fillOutlined(cr, c, hex(0xb07a98), 0.6);
        }
    }
    // battlements
    for (int k = 0; k < 11; ++k) {
        cairo_new_path(cr);
        // Each block reaches down to y 72, two units into the wall, so no sky shows between them.
        // The gaps between blocks are 12 wide.
        cairo_rectangle(cr, 40 + k * 30, 58, 18, 14);
        fillOutlined(cr, hex(0xf7d9ea), hex(0x8a4a6a), 1.0);
    }
    // two towers at the sides
    castleTower(cr, 25, 270, 50, 210, hex(0xffe3b8), hex(0x7b5cd6), d);
    // Mirrors the tower before it: 360 is 25 units from the right edge.
    castleTower(cr, 360, 270, 50, 210, hex(0xffe3b8), hex(0x7b5cd6), d);
    // windows with flower boxes
    const double wx[] = {110, 190, 270};
    for (int k = 0; k < 3; ++k) {
        const double x = wx[k], y = 110;
        cairo_new_path(cr);
        // Here y is the level where the arch begins. The window runs from y - 16 at its crown to y
        // + 30 at the sill, and the arc starts just where the left side ends.
        cairo_move_to(cr, x - 16, y + 30);
        cairo_line_to(cr, x - 16, y);
        cairo_arc(cr, x, y, 16, pi, 2 * pi);
        cairo_line_to(cr, x + 16, y + 30);
        cairo_close_path(cr);
        fillVertical(cr, y - 16, hex(0xbfe6ff), y + 30, hex(0x4e8fd8));
        cairo_new_path(cr);
        cairo_move_to(cr, x - 16, y + 30);
        cairo_line_to(cr, x - 16, y);
        cairo_arc(cr, x, y, 16, pi, 2 * pi);
        cairo_line_to(cr, x + 16, y + 30);
        cairo_close_path(cr);
        setRgb(cr, hex(0x5a3060));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        setRgb(cr, hex(0xffffff), 0.9);
        cairo_set_line_width(cr, 1.4);
        cairo_move_to(cr, x, y - 16);
        cairo_line_to(cr, x, y + 30);
        cairo_move_to(cr, x - 16, y + 8);
        cairo_line_to(cr, x + 16, y + 8);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // Starts at the sill. The five flowers are centred two units above this edge and drawn
        // later, so they look planted in the box.
        roundedRect(cr, x - 21, y + 30, 42, 9, 2);
        fillOutlined(cr, hex(0xc0783a), hex(0x6a3a14), 1.0);
        for (int j = 0; j < 5; ++j)
            flower(cr, x - 16 + j * 8, y + 28, 3.2, hsv(0.9 + 0.15 * j, 0.7, 1), hex(0xffe066));
    }
    // pennant garland
    for (int k = 0; k < 16; ++k) {
        // The half step makes the sag symmetric, the same for k and 15 - k: about 0.8 at both ends
        // and 8 in the middle. The pennants fill x 50 to 334, the space between the towers.
        const double x0 = 50 + k * 18, sag = 8 * std::sin(pi * (k + 0.5) / 16);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, 78 + sag);
        cairo_line_to(cr, x0 + 14, 78 + sag);
        cairo_line_to(cr, x0 + 7, 92 + sag);
        cairo_close_path(cr);
        fillOutlined(cr, hsv(k / 16.0, 0.65, 1), hex(0x40304a), 0.6);
    }
    // big door
    cairo_new_path(cr);
    cairo_move_to(cr, 160, 270);
    cairo_line_to(cr, 160, 205);
    // The radius 32.5 is half the door's width of 65, so the arch meets both sides; its crown is
    // at y 172.5.
    cairo_arc(cr, 192.5, 205, 32.5, pi, 2 * pi);
    cairo_line_to(cr, 225, 270);
    cairo_close_path(cr);
    fillVertical(cr, 172, hex(0xc0803e), 270, hex(0x7a4a1e));
    setRgb(cr, hex(0x4a2a10));
    cairo_set_line_width(cr, 1.2);
    // Five lines part the door into six planks. They stop at y 190, which is below the arch even
    // for the outermost ones.
    for (int k = 1; k < 6; ++k) {
        cairo_move_to(cr, 160 + k * 65.0 / 6, 270);
        cairo_line_to(cr, 160 + k * 65.0 / 6, 190);
    }
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Left open at the bottom, so the frame has no line across the threshold.
    cairo_move_to(cr, 160, 270);
    cairo_line_to(cr, 160, 205);
    cairo_arc(cr, 192.5, 205, 32.5, pi, 2 * pi);
    cairo_line_to(cr, 225, 270);
    setRgb(cr, hex(0x6a6a80));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ellipsePath(cr, 214, 240, 3, 3);
    fillOutlined(cr, hex(0xffd34d), hex(0x8a6010), 0.6);
    // ivy on the wall
    for (int k = 0; k < 60; ++k) {
        // Two strips, x 50 to 150 and 235 to 335, keep the leaves off the door between 160 and
        // 225.
        const double x = d.uniform() < 0.5 ? d.range(50, 150) : d.range(235, 335);
        const double y = d.range(150, 268);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, 3, 2.2);
        const Rgb c = hsv(0.3 + d.range(-0.04, 0.04), 0.6, d.range(0.5, 0.8));
        fillOutlined(cr, c, darker(c, 0.4), 0.4);
    }
    // ground: flower beds and a path
    meadowGround(cr, 268, hex(0x85d85e), hex(0x3d9a34), d);
    // Begins exactly as wide as the door and widens to 135 units at the bottom.
    cairo_new_path(cr);
    cairo_move_to(cr, 160, 270);
    cairo_line_to(cr, 225, 270);
    cairo_line_to(cr, 260, 320);
    cairo_line_to(cr, 125, 320);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xe9d0a4), hex(0xa8885a), 1.0);
    for (int k = 0; k < 18; ++k) {
        // The range of x depends on y, so y is drawn first. It widens more slowly than the path,
        // from 141 to 244 at y 318, which keeps the stones inside the edges.
        const double y = d.range(272, 318), x = d.range(170 - (y - 270) * 0.6, 215 + (y - 270) * 0.6);
        cairo_new_path(cr);
        ellipsePath(cr, x, y, 3 + (y - 270) * 0.06, 1.5 + (y - 270) * 0.03);
        fillOutlined(cr, hex(0xd4b47e), hex(0x9a7a4a), 0.4);
    }
    // Split in two so that the middle of the path stays free; near the bottom the tufts reach a
    // little over its edges.
    grassTufts(cr, 0, 140, 270, 318, hex(0x56b844), 90, d);
    grassTufts(cr, 245, W, 270, 318, hex(0x56b844), 90, d);
    flowerMeadow(cr, 0, 130, 275, 318, 30, 4.5, d);
    flowerMeadow(cr, 255, W, 275, 318, 30, 4.5, d);
}

void paintRainbow(cairo_t* cr) {
    Draws d(505);
    sky(cr, hex(0x8fd3ff), hex(0xfff2fb), 230);
    // the rainbow
    static const std::uint32_t bands[] = {0xff4d5e, 0xff9a3d, 0xffe14d, 0x6fd35a,
                                          0x4db8ff, 0x7a6bff, 0xc07bff};
    for (int k = 0; k < 7; ++k) {
        cairo_new_path(cr);
        // The radii run from 185 down to 119 in steps of 11. The line is 11.5 wide, so
        // neighbouring bands overlap by half a unit and no sky shows between them. The feet stand
        // at y 250, where the hills and meadow painted later cover them.
        cairo_arc(cr, 200, 250, 185 - k * 11, pi, 2 * pi);
        setRgb(cr, hex(bands[k]));
        cairo_set_line_width(cr, 11.5);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // A thin highlight on the outer rim, which lies at 185 + 5.75 = 190.75.
    cairo_arc(cr, 200, 250, 190.5, pi, 2 * pi);
    setRgb(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // sparkles in the sky
    for (int k = 0; k < 26; ++k) {
        cairo_new_path(cr);
        starPath(cr, d.range(0, W), d.range(5, 150), d.range(2, 4), 1, 4, 0);
        setRgb(cr, hsv(d.uniform(), 0.4, 1), 0.9);
        cairo_fill(cr);
    }
    // This cloud and the next sit near the feet of the outer band, at x 15 and 385.
    cloud(cr, 30, 200, 70, d);
    cloud(cr, 370, 200, 70, d);
    cloud(cr, 200, 40, 50, d);
    skyDetail(cr, d, 150, 4);
    hill(cr, -60, 180, 250, 180, 50, hex(0xb7ec8a), hex(0x72c555));
    hill(cr, 130, 450, 250, 170, 330, hex(0xa6e47a), hex(0x5fb84a));
    // a little lake with lily pads
    meadowGround(cr, 235, hex(0x8fdc63), hex(0x45a83a), d);
    cairo_new_path(cr);
    ellipsePath(cr, 120, 280, 70, 18);
    fillOutlined(cr, hex(0x6cc6ff), hex(0x2f7ac0), 1.2);
    for (int k = 0; k < 5; ++k) {
        cairo_new_path(cr);
        // The pads lie at x 80 to 152, alternating between y 278 and 284. The flower after the
        // loop, at x 98, belongs to the second pad.
        ellipsePath(cr, 80 + k * 18, 278 + (k % 2) * 6, 5, 2.5);
        fillOutlined(cr, hex(0x4fb04a), hex(0x2a6a2a), 0.5);
    }
    flower(cr, 98, 280, 2.5, hex(0xff9ad0), hex(0xffe066));
    // Follows the lake, so blades may stand in front of the water.
    grassTufts(cr, 0, W, 238, 318, hex(0x5cc04a), 200, d);
    for (int k = 0; k < 5; ++k)
        roundTree(cr, 250 + k * 30, 250 + (k % 2) * 6, 40, hsv(0.25 + 0.05 * k, 0.6, 0.8), d);
    bush(cr, 320, 310, 90, 34, hex(0x4fb04a), d);
    flowerMeadow(cr, 0, W, 240, 318, 80, 4.6, d);
    butterfly(cr, 60, 150, 7, hex(0xff9ad0));
    butterfly(cr, 350, 120, 6, hex(0x9dffb0));
}

}  // namespace

// Compares the whole name, case included. Anything else, "castle.jpg" as well as an empty or
// unknown name, gives castle.
Scenery sceneryFromFile(std::string_view f) {
    if (f == "stream.jpg") return Scenery::stream;
    if (f == "forest.jpg") return Scenery::forest;
    if (f == "castleclose.jpg") return Scenery::castleclose;
    if (f == "rainbow.jpg") return Scenery::rainbow;
    return Scenery::castle;
}

// Returns string literals, which the caller must not free. Adding ".jpg" to the result and passing
// it to sceneryFromFile gives the same value back for each case here, castle by way of the
// fallback.
const char* sceneryBaseName(Scenery s) {
    switch (s) {
        case Scenery::castle:
            return "castle";
        case Scenery::stream:
            return "stream";
        case Scenery::forest:
            return "forest";
        case Scenery::castleclose:
            return "castleclose";
        case Scenery::rainbow:
            return "rainbow";
    }
    // Reached only by a value that has no case above.
    return "castle";
}

// A value without a case paints nothing and reports nothing, so a new scene needs a case here as
// well as an entry in both name functions.
void paintScenery(cairo_t* cr, Scenery s) {
    switch (s) {
        case Scenery::castle:
            paintCastle(cr);
            break;
        case Scenery::stream:
            paintStream(cr);
            break;
        case Scenery::forest:
            paintForest(cr);
            break;
        case Scenery::castleclose:
            paintCastleClose(cr);
            break;
        case Scenery::rainbow:
            paintRainbow(cr);
            break;
    }
}

}  // namespace assetgen
