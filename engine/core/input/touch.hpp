#pragma once
// Touch: one touch at a time (a finger, or the left mouse button), in content units.
//
// Listeners: addTouchListener(obj, fn [, key]) → handle; fn returns true to claim the event. With a
// non-empty key, adding a listener with the same key to the same object again is a no-op (it returns
// the existing handle); removing an unknown handle is a no-op.
//
// Dispatch of an event without focus: the candidates are the objects with a touch listener that are
// effectively visible, have effective alpha above 0 (0.01 counts, 0 never) and whose area holds the
// point (the transformed box; a masked image only where its mask shows; a group: the union of its
// visible descendants). They are called topmost first in drawing order (a group after its children);
// a claimed event stops, an unclaimed one goes on to the next beneath. Every phase is hit-tested on
// its own, so a finger sliding onto an object gives it "moved" without "began".
//
// The candidate list is fixed when a dispatch starts: a listener removed, or an object destroyed or
// hidden meanwhile, is not called later in it; a listener added is not called for this event. A
// listener may remove itself: its callable stays alive until it returns.
//
// Focus: setFocus(obj) takes every touch, setFocus(obj, id) only that touch, clearFocus() ends it; the
// last call wins. While a focus holds, events go to the focus object's listeners alone, wherever the
// finger is, whatever its alpha. A focus on a destroyed object ends at once; a focus on an object that
// has lost its listeners swallows the rest of its touch and ends with that touch's end or cancel.
//
// Taps: addTapListener(obj, fn) — a touch that ends on an object it began on, under 10 units from its
// start, is offered to the tap listeners under the end point, topmost first, until one claims it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/display/display_object.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

inline constexpr const char* kPhaseBegan = "began";
inline constexpr const char* kPhaseMoved = "moved";
inline constexpr const char* kPhaseEnded = "ended";
inline constexpr const char* kPhaseCancelled = "cancelled";
// "began", "moved", "ended" or "cancelled".
const char* phaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0.0, y = 0.0;
    double xStart = 0.0, yStart = 0.0;
    int id = 0;                    // new for every touch, from 1
    double time = 0.0;             // virtual ms
    Handle<DisplayObject> target;  // the object whose listener is called
};

struct TapEvent {
    double x = 0.0, y = 0.0;
    int numTaps = 1;
    double time = 0.0;
    Handle<DisplayObject> target;
};

// TouchFn and TapFn are declared with the display object, which keeps the lists.
struct TouchListenerHandle {
    std::uint64_t id = 0;  // in the object's touch list, or its tap list
    std::weak_ptr<DisplayObject> object;
    bool tap = false;
};

inline constexpr double kTapMaxDistance = 10.0;

class Runtime;

class TouchInput {
  public:
    explicit TouchInput(Runtime& runtime) : runtime_(runtime) {}

    TouchListenerHandle addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn, std::string key = {});
    TouchListenerHandle addTapListener(const Handle<DisplayObject>& obj, TapFn fn, std::string key = {});
    // Removes one listener (touch or tap); false when it was not registered.
    bool removeListener(const TouchListenerHandle& handle);
    // Is that listener still registered (its object alive, not destroyed, and the listener not removed)?
    bool contains(const TouchListenerHandle& handle) const;
    // Removes the listener with that key from the object; false when there is none.
    bool removeTouchListener(const Handle<DisplayObject>& obj, std::string_view key);
    bool removeTapListener(const Handle<DisplayObject>& obj, std::string_view key);
    // Removes every touch and tap listener of the object.
    void removeAllListeners(const Handle<DisplayObject>& obj);

    void setFocus(const Handle<DisplayObject>& obj);
    void setFocus(const Handle<DisplayObject>& obj, int touchId);
    void clearFocus();
    Handle<DisplayObject> focus() const;

    // Is a touch under way (between its first event and its end)?
    bool touchActive() const { return active_; }
    int currentTouchId() const { return active_ ? touchId_ : 0; }

    // Engine use: delivers one event in content units (called by the runtime's input phase). A phase
    // other than Began with no touch under way starts a touch there.
    void deliver(TouchPhase phase, double x, double y, double timeMs);
    // Sends "cancelled" for the touch under way, if any (focus loss, background, overlay).
    void cancelActive(double timeMs);
    // When `sink` is set, every event goes to it instead of the scene (an active overlay).
    void setSink(std::function<void(const TouchEvent&)> sink) { sink_ = std::move(sink); }

  private:
    // An object under the point with the listeners it had when the dispatch started (touch or tap).
    struct Candidate {
        std::shared_ptr<DisplayObject> obj;
        ListenerList<TouchFn>::Snapshot touch;
        ListenerList<TapFn>::Snapshot tap;
    };
    void dispatchScene(const TouchEvent& event);
    void collectCandidates(const std::shared_ptr<DisplayObject>& node, double x, double y, double parentAlpha,
                           bool taps, std::vector<Candidate>& out) const;
    static bool callListeners(const std::shared_ptr<DisplayObject>& obj,
                              const ListenerList<TouchFn>::Snapshot& listeners, TouchEvent event);
    void deliverTaps(const TouchEvent& ended);

    Runtime& runtime_;
    bool active_ = false;
    int touchId_ = 0;
    int nextTouchId_ = 1;
    double xStart_ = 0.0, yStart_ = 0.0;
    double lastX_ = 0.0, lastY_ = 0.0;
    std::weak_ptr<DisplayObject> focus_;
    bool focusSet_ = false;
    bool focusBound_ = false;
    int focusId_ = 0;
    std::vector<std::weak_ptr<DisplayObject>> tapStarts_;  // tap listeners hit by the touch's start
    std::function<void(const TouchEvent&)> sink_;
};

}  // namespace eng
