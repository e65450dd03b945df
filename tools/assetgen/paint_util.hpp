#pragma once
// Small drawing kit shared by the painters: colours, seeded draws, and shapes that come back again
// and again in the art (clouds, flowers, grass, trees, stars, outlined blobs). Everything draws in
// content units on a context that is already scaled.
#include <cairo.h>

#include <cstdint>

#include "engine/util/rng.hpp"

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(std::uint32_t v) {
    return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // toward white
Rgb darker(Rgb c, double t);   // toward black
Rgb hsv(double h, double s, double v);

void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

// Seeded uniform draws (never std:: distributions, so every library gives the same art).
class Draws {
  public:
    explicit Draws(std::uint32_t seed) : rng_(seed) {}
    double uniform() { return rng_.random(); }
    double range(double lo, double hi) { return lo + (hi - lo) * rng_.random(); }
    int pick(int n) { return static_cast<int>(rng_.random() * n) % n; }

  private:
    eng::Random rng_;
};

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation);
// Fill the current path with a vertical gradient from top colour to bottom colour.
void fillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom);
// Fill, then stroke the current path with a darker outline of the given width.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb line, double width);

void cloud(cairo_t* cr, double cx, double cy, double size, Draws& d);
void flower(cairo_t* cr, double cx, double cy, double size, Rgb petals, Rgb centre, int petalsCount = 5);
void grassTufts(cairo_t* cr, double x0, double x1, double yTop, double yBottom, Rgb base, int count,
                Draws& d);
void flowerMeadow(cairo_t* cr, double x0, double x1, double yTop, double yBottom, int count, double size,
                  Draws& d);
void roundTree(cairo_t* cr, double x, double groundY, double height, Rgb leaves, Draws& d);
void pineTree(cairo_t* cr, double x, double groundY, double height, Rgb leaves);
void sun(cairo_t* cr, double cx, double cy, double r);
void butterfly(cairo_t* cr, double cx, double cy, double size, Rgb wings);
void bush(cairo_t* cr, double cx, double groundY, double w, double h, Rgb c, Draws& d);
void hill(cairo_t* cr, double x0, double x1, double baseY, double peakY, double peakX, Rgb top, Rgb bottom);
void softDot(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

}  // namespace assetgen
