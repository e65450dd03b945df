/*
 * Keeps per-frame callbacks in registration order under ids that only grow, so comparing an id
 * with a mark tells whether a listener was registered before it. Dispatch walks a copy of the list
 * and checks each entry against the current one, which lets callbacks add and remove listeners
 * freely.
 */
#include "engine/core/time/frame_listeners.hpp"

#include <algorithm>

namespace eng {

FrameListenerHandle FrameListeners::add(FrameFn fn, std::string key) {
    if (!fn) return {};
    if (!key.empty()) {
        for (const auto& s : slots_)
            if (s.key == key) return {s.id};
    }
    const std::uint64_t id = nextId_++;
    slots_.push_back({id, std::move(key), std::make_shared<FrameFn>(std::move(fn))});
    return {id};
}

bool FrameListeners::remove(const FrameListenerHandle& handle) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == handle.id; });
    if (it == slots_.end()) return false;
    slots_.erase(it);
    return true;
}

bool FrameListeners::remove(std::string_view key) {
    if (key.empty()) return false;
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.key == key; });
    if (it == slots_.end()) return false;
    slots_.erase(it);
    return true;
}

bool FrameListeners::present(std::uint64_t id) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == id; });
}

bool FrameListeners::contains(const FrameListenerHandle& handle) const { return handle.id != 0 && present(handle.id); }

// Every id handed out so far is below nextId_, so this mark filters out nobody registered before
// the call.
void FrameListeners::dispatch(const FrameEvent& event) { dispatch(event, nextId_); }

void FrameListeners::dispatch(const FrameEvent& event, std::uint64_t mark) {
    // Fixed when the dispatch starts: added listeners wait for the next frame; removed ones are skipped.
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot) {
        // With mark 4, ids 1 to 3 run and a listener given id 4 waits.
        if (s.id >= mark || !present(s.id)) continue;
        (*s.fn)(event);
    }
}

}  // namespace eng
