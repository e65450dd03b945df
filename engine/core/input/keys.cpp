#include "engine/core/input/keys.hpp"

namespace eng {

const char* keyPhaseName(KeyPhase phase) {
    return phase == KeyPhase::Down ? kKeyDown : kKeyUp;
}

bool KeyInput::dispatch(const KeyEvent& event) {
    // Every listener gets the event, whichever of them handles it.
    bool handled = false;
    listeners_.dispatch([&](const KeyFn& fn) {
        if (fn(event)) handled = true;
    });
    return handled;
}

}  // namespace eng
