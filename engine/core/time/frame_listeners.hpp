#pragma once
// Per-frame listeners: one registry, called once per iteration in order of registration.
// With a non-empty key, adding again is a no-op (the existing handle comes back); removing an unknown
// handle is a no-op. A listener removed during the dispatch is not called again, not even later in the
// same frame; one added during it runs from the next frame. So does one added earlier in the same
// iteration (by a touch or key listener of the input phase): the runtime marks where an iteration
// begins and dispatches only the listeners registered before that mark.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/time/clock.hpp"
#include "engine/util/listener_list.hpp"

namespace eng {

using FrameFn = std::function<void(const FrameEvent&)>;

using FrameListenerHandle = ListenerHandle<struct FrameListenerTag>;

class FrameListeners {
  public:
    FrameListenerHandle add(FrameFn fn, std::string key = {}) {
        return {list_.add(std::move(fn), std::move(key))};
    }
    bool remove(const FrameListenerHandle& handle) { return list_.remove(handle.id); }
    bool remove(std::string_view key) { return list_.remove(key); }
    bool contains(const FrameListenerHandle& handle) const { return list_.contains(handle.id); }
    std::size_t size() const { return list_.size(); }

    // Engine use. mark() is taken when an iteration begins; dispatch(event, mark) calls only the
    // listeners registered before it. dispatch(event) calls every listener registered so far.
    std::uint64_t mark() const { return list_.mark(); }
    void dispatch(const FrameEvent& event) { dispatch(event, mark()); }
    void dispatch(const FrameEvent& event, std::uint64_t mark) {
        list_.snapshot(mark).dispatch([&](const FrameFn& fn) { fn(event); });
    }

  private:
    ListenerList<FrameFn> list_;
};

}  // namespace eng
