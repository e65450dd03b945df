#pragma once
// Small value types shared by the engine: 2D affine transforms, rectangles, bounds and colours.
#include <algorithm>
#include <cmath>

namespace eng {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static Affine translate(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
    // Clockwise on screen (y grows downwards), in degrees.
    static Affine rotateDegrees(double degrees) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0.0, 0.0};
    }

    // (*this) · o: o is applied first.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void apply(double x, double y, double& outX, double& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    double determinant() const { return a * d - b * c; }
    // False (and identity in `out`) when the transform is singular (a zero scale).
    bool inverse(Affine& out) const {
        const double det = determinant();
        if (std::abs(det) < 1e-300 || !std::isfinite(det)) {
            out = Affine{};
            return false;
        }
        const double id = 1.0 / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
};

// Axis-aligned rectangle by corner and size.
struct FRect {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
};

// Axis-aligned bounds, as the scene graph reports them (content units).
struct Bounds {
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
    bool empty = true;

    void include(double x, double y) {
        if (empty) {
            xMin = xMax = x;
            yMin = yMax = y;
            empty = false;
            return;
        }
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    void include(const Bounds& o) {
        if (o.empty) return;
        include(o.xMin, o.yMin);
        include(o.xMax, o.yMax);
    }
    double width() const { return empty ? 0.0 : xMax - xMin; }
    double height() const { return empty ? 0.0 : yMax - yMin; }
};

// Colour channels 0..1; for textured objects it multiplies the texture.
struct Color {
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
};

}  // namespace eng
