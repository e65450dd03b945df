#pragma once
// One-shot timers on the virtual clock. after(ms, fn) is due at the first iteration at or after its
// start + ms; due timers run by due frame, then creation. cancel() before firing: it never runs; on a
// fired or unknown handle: no-op. Timers belong to no scene.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/time/clock.hpp"

namespace eng {

struct TimerHandle {
    std::uint64_t id = 0;
};

struct TimerEvent {
    double time = 0.0;  // virtual ms when it runs
    int count = 1;
    TimerHandle source;
};

using TimerFn = std::function<void(const TimerEvent&)>;

class Timers {
  public:
    // `nowFrame` is the frame the timer is made in.
    TimerHandle after(std::int64_t nowFrame, double ms, TimerFn fn);
    // True when a pending timer was cancelled.
    bool cancel(const TimerHandle& handle);
    bool pending(const TimerHandle& handle) const;
    std::size_t size() const { return timers_.size(); }

    // Engine use: runs every timer due at `frame`.
    void runDue(std::int64_t frame);

  private:
    struct Entry {
        std::uint64_t id;
        std::int64_t due;
        TimerFn fn;
    };
    std::vector<Entry> timers_;  // kept sorted by (due, id)
    std::uint64_t nextId_ = 1;
};

}  // namespace eng
