#include "engine/core/input/keys.hpp"

#include <algorithm>

namespace eng {

const char* keyPhaseName(KeyPhase phase) {
    return phase == KeyPhase::Down ? kKeyDown : kKeyUp;
}

KeyListenerHandle KeyInput::addKeyListener(KeyFn fn) {
    if (!fn) return {};
    const std::uint64_t id = nextId_++;
    listeners_.push_back({id, std::make_shared<KeyFn>(std::move(fn))});
    return {id};
}

bool KeyInput::removeKeyListener(const KeyListenerHandle& handle) {
    auto it =
        std::find_if(listeners_.begin(), listeners_.end(), [&](const Slot& s) { return s.id == handle.id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool KeyInput::contains(const KeyListenerHandle& handle) const {
    return handle.id != 0 && std::any_of(listeners_.begin(), listeners_.end(),
                                         [&](const Slot& s) { return s.id == handle.id; });
}

bool KeyInput::dispatch(const KeyEvent& event) {
    const std::vector<Slot> snapshot = listeners_;
    bool handled = false;
    for (const Slot& s : snapshot) {
        const bool present =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Slot& l) { return l.id == s.id; });
        if (!present) continue;
        if ((*s.fn)(event)) handled = true;
    }
    return handled;
}

}  // namespace eng
