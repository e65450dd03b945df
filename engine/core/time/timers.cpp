#include "engine/core/time/timers.hpp"

#include <algorithm>

namespace eng {

TimerHandle Timers::after(std::int64_t nowFrame, double ms, TimerFn fn) {
    if (!fn) return {};
    Entry e{nextId_++, dueFrame(nowFrame, ms), std::move(fn)};
    const TimerHandle h{e.id};
    auto pos = std::upper_bound(timers_.begin(), timers_.end(), e, [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.id < b.id;
    });
    timers_.insert(pos, std::move(e));
    return h;
}

bool Timers::cancel(const TimerHandle& handle) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == handle.id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

bool Timers::pending(const TimerHandle& handle) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == handle.id; });
}

void Timers::runDue(std::int64_t frame) {
    // Timers made while these run are due in a later frame at the earliest, so taking the front one at a
    // time is enough; a cancel from inside a timer removes its target at once.
    while (!timers_.empty() && timers_.front().due <= frame) {
        Entry e = std::move(timers_.front());
        timers_.erase(timers_.begin());
        TimerEvent ev;
        ev.time = frameTimeMs(frame);
        ev.source = {e.id};
        e.fn(ev);
    }
}

}  // namespace eng
