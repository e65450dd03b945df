#pragma once
// Keys: {keyName, phase}. "back" stands for Escape, AC_Back and the Android back key; "volumeUp",
// "volumeDown"; other keys by their lower-case name. Auto-repeat downs are dropped.
//
// Key listeners form a list: every listener gets every event, in order of registration; the event is
// handled when any returns true. An unhandled back "down" asks the runtime to exit. A listener removed
// during a dispatch is not called later in it; one added is called from the next event on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

struct KeyListenerHandle {
    std::uint64_t id = 0;
};

class KeyInput {
  public:
    KeyListenerHandle addKeyListener(KeyFn fn);
    bool removeKeyListener(const KeyListenerHandle& handle);
    bool contains(const KeyListenerHandle& handle) const;
    std::size_t listenerCount() const { return listeners_.size(); }

    // Engine use: calls every listener; true when any handled the event.
    bool dispatch(const KeyEvent& event);

  private:
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<KeyFn> fn;
    };
    std::vector<Slot> listeners_;
    std::uint64_t nextId_ = 1;
};

}  // namespace eng
