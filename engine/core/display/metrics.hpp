#pragma once
// The content area and how it is letter-boxed into the window.
//
// Content is 480×320 units, landscape. For a drawable of W×H pixels: s = min(W/480, H/320) pixels per
// unit, content centred, screen origin (−(W/s − 480)/2, −(H/s − 320)/2) (negative on the long axis),
// content scale = max(480/W, 320/H) units per pixel. Image files: "@4x" when s ≥ 3, "@2x" when
// s ≥ 1.5, else plain (with kScaleTolerance so a bound is not lost to rounding).
//
// The metrics are fixed for the run (read when the window is made). A later resize only changes the
// ScreenMapping: the same visible area fitted uniformly into the new window, black beyond.
#include <string>
#include <string_view>

#include "engine/core/geometry.hpp"

namespace eng {

inline constexpr double kContentWidth = 480.0;
inline constexpr double kContentHeight = 320.0;
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 320;
inline constexpr int kDefaultWindowWidth = 960;
inline constexpr int kDefaultWindowHeight = 640;
inline constexpr double kScaleTolerance = 1e-9;
inline constexpr double kSuffix2xFrom = 1.5;
inline constexpr double kSuffix4xFrom = 3.0;
inline constexpr const char* kSuffix2x = "@2x";
inline constexpr const char* kSuffix4x = "@4x";

struct DisplayMetrics {
    int pixelWidth = 480, pixelHeight = 320;
    double contentWidth = kContentWidth, contentHeight = kContentHeight;
    double pixelsPerUnit = 1.0;           // s
    double originX = 0.0, originY = 0.0;  // content position of the visible top-left corner
    double contentScale = 1.0;            // units per device pixel, x and y alike

    double visibleWidth() const { return contentWidth - 2.0 * originX; }
    double visibleHeight() const { return contentHeight - 2.0 * originY; }
    // "", "@2x" or "@4x": the file suffix this display loads first.
    std::string_view imageSuffix() const;
    // 1, 2 or 4: the pixel factor of that suffix.
    int imageFactor() const;
};

DisplayMetrics computeMetrics(int pixelWidth, int pixelHeight);

// Content units → window pixels for the current window size.
struct ScreenMapping {
    double scale = 1.0;                   // pixels per unit
    double offsetX = 0.0, offsetY = 0.0;  // pixel position of content (0, 0)

    Affine toPixels() const { return {scale, 0.0, 0.0, scale, offsetX, offsetY}; }
    void pixelsToContent(double px, double py, double& cx, double& cy) const {
        cx = (px - offsetX) / scale;
        cy = (py - offsetY) / scale;
    }
};

// Fits the fixed visible area of `m` uniformly into a window of w×h pixels, centred.
ScreenMapping fitVisibleArea(const DisplayMetrics& m, int w, int h);

// "name.png" with a suffix before the extension: "name@2x.png".
std::string withSuffix(std::string_view name, std::string_view suffix);
// True when the stem (name without extension) already ends in "@2x" or "@4x".
bool hasResolutionSuffix(std::string_view name);

}  // namespace eng
