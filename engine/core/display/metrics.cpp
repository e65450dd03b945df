/*
 * Computes how the content area sits inside a drawable and which image suffix suits that scale.
 * computeMetrics fixes the scale and origin, and fitVisibleArea maps that same visible area into a
 * window of another size. The suffix helpers edit or test names as plain text and touch no file.
 */
#include "engine/core/display/metrics.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

std::string_view DisplayMetrics::imageSuffix() const {
    if (pixelsPerUnit >= kSuffix4xFrom - kScaleTolerance) return kSuffix4x;
    if (pixelsPerUnit >= kSuffix2xFrom - kScaleTolerance) return kSuffix2x;
    return "";
}

int DisplayMetrics::imageFactor() const {
    const std::string_view s = imageSuffix();
    return s == kSuffix4x ? 4 : s == kSuffix2x ? 2 : 1;
}

DisplayMetrics computeMetrics(int pixelWidth, int pixelHeight) {
    DisplayMetrics m;
    // At least one pixel each way keeps zero out of the divisions below.
    m.pixelWidth = std::max(1, pixelWidth);
    m.pixelHeight = std::max(1, pixelHeight);
    const double w = m.pixelWidth, h = m.pixelHeight;
    m.pixelsPerUnit = std::min(w / kContentWidth, h / kContentHeight);
    // A 1280×640 drawable has 2 pixels per unit and shows 640 units across, so originX is −(640 −
    // 480)/2 = −80 and originY is 0.
    m.originX = -(w / m.pixelsPerUnit - kContentWidth) / 2.0;
    m.originY = -(h / m.pixelsPerUnit - kContentHeight) / 2.0;
    // Round-off must not push the short axis' origin off zero.
    if (std::abs(m.originX) < 1e-9) m.originX = 0.0;
    if (std::abs(m.originY) < 1e-9) m.originY = 0.0;
    m.contentScale = std::max(kContentWidth / w, kContentHeight / h);
    return m;
}

ScreenMapping fitVisibleArea(const DisplayMetrics& m, int w, int h) {
    ScreenMapping s;
    w = std::max(1, w);
    h = std::max(1, h);
    const double vw = m.visibleWidth(), vh = m.visibleHeight();
    s.scale = std::min(w / vw, h / vh);
    // The visible area's top-left (originX, originY) lands at the centred letter-box corner.
    const double usedW = vw * s.scale, usedH = vh * s.scale;
    // With that originX of −80, a 640×640 window gets scale 1, and content (0, 0) lands at pixel
    // (80, 160).
    s.offsetX = (w - usedW) / 2.0 - m.originX * s.scale;
    s.offsetY = (h - usedH) / 2.0 - m.originY * s.scale;
    return s;
}

std::string withSuffix(std::string_view name, std::string_view suffix) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    std::string out;
    // A dot before the last slash belongs to a folder, so "a.b/pic" becomes "a.b/pic@2x".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        out.assign(name);
        out.append(suffix);
        return out;
    }
    out.assign(name.substr(0, dot));
    out.append(suffix);
    out.append(name.substr(dot));
    return out;
}

bool hasResolutionSuffix(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = name.size();
    const std::string_view stem = name.substr(0, dot);
    return stem.ends_with(kSuffix2x) || stem.ends_with(kSuffix4x);
}

}  // namespace eng
