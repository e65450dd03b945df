#include "engine/particles/emission_schedule.hpp"

#include <algorithm>

namespace eng {

int framesForMs(std::int64_t ms) {
    if (ms <= 0) return 0;
    // ceil(ms * 30 / 1000) in whole numbers, so 500 ms is exactly 15 frames.
    const std::int64_t f = (ms * 30 + 999) / 1000;
    return static_cast<int>(std::min<std::int64_t>(f, 1'000'000'000));
}

namespace {
// Bounds that keep the arithmetic below in 64 bits whatever the caller passes.
constexpr int kMaxAmount = 100'000;        // particles a second
constexpr int kMaxTimeMs = 1'000'000'000;  // about eleven days
}  // namespace

EmissionSchedule::EmissionSchedule(int amount, int durationMs, int delayMs)
    : amount_(std::clamp(amount, 0, kMaxAmount)),
      total_(static_cast<std::int64_t>(amount_) * std::clamp(durationMs, 0, kMaxTimeMs) / 1000),
      delayFrames_(framesForMs(std::clamp(delayMs, 0, kMaxTimeMs))),
      durationFrames_(std::max(1, framesForMs(std::clamp(durationMs, 0, kMaxTimeMs)))) {}

void EmissionSchedule::start(bool singleBurst) {
    running_ = true;
    burst_ = singleBurst;
    frame_ = 0;
    born_ = 0;
}

std::int64_t EmissionSchedule::advance() {
    if (!running_) return 0;
    ++frame_;
    if (frame_ <= delayFrames_) return 0;
    const int k = frame_ - delayFrames_;
    if (burst_) {
        running_ = false;
        return amount_;
    }
    // Particle i of n is born in frame 1 + ⌊i·(F−1)/(n−1)⌋, so the first comes in the first frame and
    // the last in the last; by the end of frame k that makes ⌈k·(n−1)/(F−1)⌉ of them.
    const std::int64_t f = durationFrames_;
    std::int64_t due = total_;
    if (f > 1 && total_ > 1 && k < f) due = std::min(total_, (k * (total_ - 1) + f - 2) / (f - 1));
    const std::int64_t n = std::max<std::int64_t>(0, due - born_);
    born_ += n;
    if (k >= durationFrames_) running_ = false;
    return n;
}

}  // namespace eng
