#pragma once
// When an attached particle type is born. A normal start sends `amount` a second for the duration,
// ⌊amount × duration / 1000⌋ in all, spread evenly over the duration's frames after the delay's frames;
// a single burst sends `amount` at once after the delay. Frames are 1000/30 ms; a time falls on the
// first frame at or after it.
#include <cstdint>

namespace eng {

class EmissionSchedule {
  public:
    EmissionSchedule() = default;
    EmissionSchedule(int amount, int durationMs, int delayMs);

    // Begins again from the start, dropping whatever was still due.
    void start(bool singleBurst);
    void stop() { running_ = false; }

    // One frame: how many particles are born in it.
    std::int64_t advance();

    bool running() const { return running_; }
    // Particles a normal start sends in all.
    std::int64_t total() const { return total_; }
    int delayFrames() const { return delayFrames_; }
    int durationFrames() const { return durationFrames_; }

  private:
    int amount_ = 0;
    std::int64_t total_ = 0;
    int delayFrames_ = 0;
    int durationFrames_ = 1;
    bool running_ = false;
    bool burst_ = false;
    int frame_ = 0;          // frames since the start
    std::int64_t born_ = 0;  // sent so far in this emission
};

// Frames of a time in ms: the first frame at or after it (0 ms is 0 frames, 500 ms 15, 350 ms 11).
int framesForMs(std::int64_t ms);

}  // namespace eng
