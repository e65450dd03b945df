#pragma once
// Keys: {keyName, phase}. "back" stands for Escape, AC_Back and the Android back key; "volumeUp",
// "volumeDown"; other keys by their lower-case name. Auto-repeat downs are dropped.
//
// Key listeners form a list: every listener gets every event, in order of registration; the event is
// handled when any returns true. An unhandled back "down" asks the runtime to exit. A listener removed
// during a dispatch is not called later in it; one added is called from the next event on.
#include <functional>
#include <string>

#include "engine/util/listener_list.hpp"

namespace eng {

enum class KeyPhase { Down, Up };
inline constexpr const char* kKeyDown = "down";
inline constexpr const char* kKeyUp = "up";
inline constexpr const char* kKeyBack = "back";
inline constexpr const char* kKeyVolumeUp = "volumeUp";
inline constexpr const char* kKeyVolumeDown = "volumeDown";
const char* keyPhaseName(KeyPhase phase);

struct KeyEvent {
    std::string keyName;
    KeyPhase phase = KeyPhase::Down;
    double time = 0.0;
};

using KeyFn = std::function<bool(const KeyEvent&)>;

using KeyListenerHandle = ListenerHandle<struct KeyListenerTag>;

class KeyInput {
  public:
    KeyListenerHandle addKeyListener(KeyFn fn) { return {listeners_.add(std::move(fn))}; }
    bool removeKeyListener(const KeyListenerHandle& handle) { return listeners_.remove(handle.id); }
    bool contains(const KeyListenerHandle& handle) const { return listeners_.contains(handle.id); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Engine use: calls every listener; true when any handled the event.
    bool dispatch(const KeyEvent& event);

  private:
    ListenerList<KeyFn> listeners_;
};

}  // namespace eng
