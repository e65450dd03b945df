#pragma once
// The virtual clock: iteration n happens at exactly n × 1000/30 ms. Due times are compared in whole
// frames, never summed from deltas.
#include <cstdint>

namespace eng {

inline constexpr int kFramesPerSecond = 30;

inline double frameTimeMs(std::int64_t frame) {
    return static_cast<double>(frame) * 1000.0 / kFramesPerSecond;
}

// The first frame at or after `startFrame`'s time plus `ms` (at least startFrame + 1: what is made during
// an iteration takes part from the next one). A negative or NaN ms counts as 0.
std::int64_t dueFrame(std::int64_t startFrame, double ms);

struct FrameEvent {
    std::int64_t frame = 0;
    double time = 0.0;  // virtual ms
};

}  // namespace eng
