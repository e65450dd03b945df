#include "engine/core/time/clock.hpp"

#include <cmath>

namespace eng {

std::int64_t dueFrame(std::int64_t startFrame, double ms) {
    if (!(ms > 0.0)) return startFrame + 1;
    if (ms > 1e12) ms = 1e12;
    // Frames needed: ms · 30 / 1000, rounded up; the tolerance keeps whole frames whole.
    const double frames = std::ceil(ms * kFramesPerSecond / 1000.0 - 1e-9);
    const std::int64_t n = static_cast<std::int64_t>(frames);
    return startFrame + (n < 1 ? 1 : n);
}

}  // namespace eng
