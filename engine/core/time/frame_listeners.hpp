#pragma once
// Per-frame listeners: one registry, called once per iteration in order of registration.
// With a non-empty key, adding again is a no-op (the existing handle comes back); removing an unknown
// handle is a no-op. A listener removed during the dispatch is not called again, not even later in the
// same frame; one added during it runs from the next frame. So does one added earlier in the same
// iteration (by a touch or key listener of the input phase): the runtime marks where an iteration
// begins and dispatches only the listeners registered before that mark.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time/clock.hpp"

namespace eng {

using FrameFn = std::function<void(const FrameEvent&)>;

struct FrameListenerHandle {
    std::uint64_t id = 0;
};

class FrameListeners {
public:
    FrameListenerHandle add(FrameFn fn, std::string key = {});
    bool remove(const FrameListenerHandle& handle);
    bool remove(std::string_view key);
    bool contains(const FrameListenerHandle& handle) const;
    std::size_t size() const { return slots_.size(); }

    // Engine use. mark() is taken when an iteration begins; dispatch(event, mark) calls only the
    // listeners registered before it. dispatch(event) calls every listener registered so far.
    std::uint64_t mark() const { return nextId_; }
    void dispatch(const FrameEvent& event);
    void dispatch(const FrameEvent& event, std::uint64_t mark);

private:
    struct Slot {
        std::uint64_t id;
        std::string key;
        std::shared_ptr<FrameFn> fn;
    };
    bool present(std::uint64_t id) const;
    std::vector<Slot> slots_;
    std::uint64_t nextId_ = 1;
};

}  // namespace eng
