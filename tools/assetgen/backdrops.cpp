// The large backdrops: the title pages, the splash and the puzzle frame.
#include <cmath>
#include <numbers>

#include "tools/assetgen/paint_util.hpp"
#include "tools/assetgen/scenery.hpp"
#include "tools/assetgen/text.hpp"
#include "tools/assetgen/ui.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
}

void paintTitlePage(cairo_t* cr) {
    // 693 x 360; content (0, 0) lies at image (106.5, 20); the strip band (content y 86-224) stays calm
    Draws d(1101);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 693, 360);
    fillVertical(cr, 0, hex(0x6cc4ff), 360, hex(0xfff0fa));
    // a soft rainbow behind the logo
    static const std::uint32_t bands[] = {0xff8a9a, 0xffc07a, 0xfff08a, 0xa8ec8a, 0x8ad4ff, 0xc0a8ff};
    for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 346.5, 300, 300 - k * 10, pi, 2 * pi);
        setRgb(cr, hex(bands[k]), 0.55);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 40; ++k) {
        cairo_new_path(cr);
        starPath(cr, d.range(0, 693), d.range(0, 100), d.range(2, 4), 1, 4, 0);
        setRgb(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    }
    cloud(cr, 60, 60, 80, d);
    cloud(cr, 640, 50, 90, d);
    cloud(cr, 250, 30, 50, d);
    cloud(cr, 470, 40, 55, d);
    hill(cr, -50, 300, 330, 250, 120, hex(0xb0ea8a), hex(0x6cc455));
    hill(cr, 380, 760, 330, 240, 600, hex(0xa4e47e), hex(0x5fb84a));
    // castles at both sides, outside the calm band's middle
    castleFar(cr, 55, 305, 0.9, d);
    castleFar(cr, 640, 305, 0.9, d);
    for (double x : {150.0, 540.0}) roundTree(cr, x, 310, 55, hex(0x5cb84a), d);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 300, 693, 60);
    fillVertical(cr, 300, hex(0x8ad86a), 360, hex(0x4aa83a));
    grassTufts(cr, 0, 693, 300, 358, hex(0x5cbf4a), 300, d);
    flowerMeadow(cr, 0, 693, 305, 356, 90, 4, d);
}

void paintSeaTitlePage(cairo_t* cr) {
    // 600 x 360: sky above, the open sea below
    Draws d(1202);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 600, 230);
    fillVertical(cr, 0, hex(0x4ab0ff), 230, hex(0xd8f2ff));
    sun(cr, 520, 60, 26);
    cloud(cr, 100, 50, 90, d);
    cloud(cr, 330, 40, 70, d);
    // distant island
    hill(cr, 20, 200, 232, 190, 110, hex(0x8ad86a), hex(0x3f9a36));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 230, 600, 130);
    fillVertical(cr, 230, hex(0x5ac0f0), 360, hex(0x1a5aa8));
    setRgb(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 1.2);
    for (int k = 0; k < 60; ++k) {
        const double x = d.range(0, 600), y = d.range(235, 355), w = 4 + (y - 230) * 0.06;
        cairo_move_to(cr, x - w, y);
        cairo_curve_to(cr, x - w / 2, y - 2, x + w / 2, y - 2, x + w, y);
        cairo_stroke(cr);
    }
}

void paintSplash(cairo_t* cr) {
    // 693 x 360: a smiling child's face on a starry backdrop; the eye and mouth areas stay plain skin
    // (eyes centred at (171.5, 89), mouth at (170.5, 111)) for the blinking overlays
    Draws d(1303);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 693, 360);
    cairo_pattern_t* g = cairo_pattern_create_radial(250, 130, 20, 346, 180, 420);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.97, 0.86);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.72, 0.84);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int k = 0; k < 50; ++k) {
        cairo_new_path(cr);
        const double x = d.range(0, 693), y = d.range(0, 360);
        if (std::hypot(x - 171, y - 100) < 70) continue;
        starPath(cr, x, y, d.range(3, 7), d.range(1.2, 2.5), 5, d.range(0, 1));
        setRgb(cr, hsv(d.uniform(), 0.45, 1), 0.8);
        cairo_fill(cr);
    }
    // body under the head
    cairo_new_path(cr);
    cairo_move_to(cr, 120, 215);
    cairo_curve_to(cr, 118, 110, 224, 110, 222, 215);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x6ac0ff), hex(0x2a5a9a), 2);
    cairo_new_path(cr);
    ellipsePath(cr, 171, 137, 12, 6);
    setRgb(cr, hex(0xffd9b8));
    cairo_fill(cr);
    // the studio's name beside her, with a rainbow over it
    static const std::uint32_t bands[] = {0xff6f8a, 0xffb04a, 0xffe45a, 0x7ad86a, 0x5ab8ff, 0xa07aff};
    for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 400, 190, 120 - k * 7, pi, 2 * pi);
        setRgb(cr, hex(bands[k]), 0.8);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }
    drawFittedText(cr, "Sablewing", "DejaVu Sans", "en", true, 270, 150, 260, 70, 56, 1, 0.45, 0.65, 3, 0.45,
                   0.1, 0.3);
    drawFittedText(cr, "games for little ones", "DejaVu Sans", "en", false, 290, 215, 220, 26, 18, 0.45, 0.25,
                   0.45, 0, 0, 0, 0);
    // hair behind
    cairo_new_path(cr);
    ellipsePath(cr, 171, 92, 44, 44);
    fillOutlined(cr, hex(0xb0602a), hex(0x5a2a10), 2);
    // face
    cairo_new_path(cr);
    ellipsePath(cr, 171, 100, 36, 34);
    fillOutlined(cr, hex(0xffd9b8), hex(0xb07a5a), 1.8);
    // fringe
    cairo_new_path(cr);
    cairo_move_to(cr, 135, 92);
    cairo_curve_to(cr, 140, 55, 200, 55, 207, 92);
    cairo_curve_to(cr, 195, 72, 175, 70, 171, 78);
    cairo_curve_to(cr, 165, 70, 145, 72, 135, 92);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xc0703a), hex(0x5a2a10), 1.5);
    // cheeks, away from the overlays
    cairo_new_path(cr);
    ellipsePath(cr, 146, 104, 6, 4);
    ellipsePath(cr, 197, 104, 6, 4);
    setRgb(cr, hex(0xff8a8a), 0.5);
    cairo_fill(cr);
    // a bow in the hair
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 205, 62);
        cairo_curve_to(cr, 205 + side * 8, 50, 205 + side * 18, 56, 205 + side * 15, 62);
        cairo_curve_to(cr, 205 + side * 18, 68, 205 + side * 8, 74, 205, 62);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xff4f9a), hex(0x8a1040), 1.2);
    }
}

void paintFrame(cairo_t* cr) {
    // 693 x 360, opaque but for the window over the board (image x 201.5-586.5, y 20-340)
    Draws d(1404);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 693, 360);
    cairo_rectangle(cr, 586.5, 20, -385, 320);  // counter-wound: a hole
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_path_t* outer = cairo_copy_path(cr);
    fillVertical(cr, 0, hex(0xb884e8), 360, hex(0x7a4ac8));
    // a pattern of little hearts and stars on the border
    cairo_save(cr);
    cairo_append_path(cr, outer);
    cairo_clip(cr);
    for (int k = 0; k < 140; ++k) {
        const double x = d.range(0, 693), y = d.range(0, 360);
        cairo_new_path(cr);
        starPath(cr, x, y, d.range(2.5, 5), 1.4, 5, d.range(0, 1));
        setRgb(cr, hsv(d.uniform(), 0.35, 1), 0.55);
        cairo_fill(cr);
    }
    // the tray panel left of the board (content x 0-95 = image 106.5-201.5)
    cairo_new_path(cr);
    roundedRect(cr, 110.5, 24, 87, 312, 14);
    fillVertical(cr, 24, hex(0xfff4d8), 336, hex(0xffe0a8));
    cairo_new_path(cr);
    roundedRect(cr, 110.5, 24, 87, 312, 14);
    setRgb(cr, hex(0x8a5a20));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // slot marks (content slots at x 22-64, y 32-278)
    const double sx[] = {24, 64, 22, 62, 22, 60, 22, 62, 22, 62, 22, 62};
    const double sy[] = {32, 32, 82, 82, 128, 128, 178, 178, 228, 228, 278, 278};
    for (int k = 0; k < 12; ++k) {
        cairo_new_path(cr);
        ellipsePath(cr, sx[k] + 106.5, sy[k] + 20, 17, 17);
        setRgb(cr, hex(0xf5cf86), 0.8);
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0xd0a050));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // a gold rim around the window
    cairo_new_path(cr);
    cairo_rectangle(cr, 199.5, 18, 389, 324);
    setRgb(cr, hex(0xffd24a));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 197.5, 16, 393, 328);
    setRgb(cr, hex(0x7a4a00));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_path_destroy(outer);
}

}  // namespace assetgen
