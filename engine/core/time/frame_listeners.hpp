#pragma once
// Per-frame listeners: one registry, called once per iteration in order of registration.
// With a non-empty key, adding again is a no-op (the existing handle comes back); removing an unknown
// handle is a no-op. A listener removed during the dispatch is not called again, not even later in the
// same frame; one added during it runs from the next frame.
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

    // Engine use.
    void dispatch(const FrameEvent& event);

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
