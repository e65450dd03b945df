/*
 * Turns a stream of single-touch events into calls on the listeners that display objects keep. The
 * add, remove and contains methods lock the object and forward to its touch or tap list. deliver()
 * is the entry for events: it opens a touch if needed, fills in the event, and hands it to the
 * sink or to dispatchScene(), then on a normal end to deliverTaps(). Hit-tested dispatch gathers
 * its targets through collectCandidates() before calling anything, so callbacks may change the
 * scene while the loop runs. Focus and tap starts are weak references and keep no object alive.
 */
#include "engine/core/input/touch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"

namespace eng {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return kPhaseBegan;
        case TouchPhase::Moved:
            return kPhaseMoved;
        case TouchPhase::Ended:
            return kPhaseEnded;
        case TouchPhase::Cancelled:
            return kPhaseCancelled;
    }
    return kPhaseCancelled;
}

TouchListenerHandle TouchInput::addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn,
                                                 std::string key) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    // A dead object or an empty function gives the default handle, whose id 0 Owner reads as
    // nothing registered.
    if (!o || !fn) return {};
    return {o->touchSlots().add(std::move(fn), std::move(key)), o, false};
}

TouchListenerHandle TouchInput::addTapListener(const Handle<DisplayObject>& obj, TapFn fn, std::string key) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o || !fn) return {};
    return {o->tapSlots().add(std::move(fn), std::move(key)), o, true};
}

bool TouchInput::removeListener(const TouchListenerHandle& handle) {
    std::shared_ptr<DisplayObject> o = handle.object.lock();
    if (!o) return false;
    // An id has meaning only within one list, so the tap flag must pick the list it came from.
    return handle.tap ? o->tapSlots().remove(handle.id) : o->touchSlots().remove(handle.id);
}

bool TouchInput::contains(const TouchListenerHandle& handle) const {
    std::shared_ptr<DisplayObject> o = handle.object.lock();
    if (!o || o->destroyed()) return false;
    return handle.tap ? o->tapSlots().contains(handle.id) : o->touchSlots().contains(handle.id);
}

bool TouchInput::removeTouchListener(const Handle<DisplayObject>& obj, std::string_view key) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    return o && o->touchSlots().remove(key);
}

bool TouchInput::removeTapListener(const Handle<DisplayObject>& obj, std::string_view key) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    return o && o->tapSlots().remove(key);
}

void TouchInput::removeAllListeners(const Handle<DisplayObject>& obj) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o) return;
    o->touchSlots().clear();
    o->tapSlots().clear();
}

void TouchInput::setFocus(const Handle<DisplayObject>& obj) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o) {
        clearFocus();
        return;
    }
    focus_ = o;
    focusSet_ = true;
    focusBound_ = false;
    focusId_ = 0;
}

void TouchInput::setFocus(const Handle<DisplayObject>& obj, int touchId) {
    setFocus(obj);
    // With a dead object the call above has cleared the focus, and the id must not be bound to
    // nothing.
    if (focusSet_) {
        focusBound_ = true;
        focusId_ = touchId;
    }
}

void TouchInput::clearFocus() {
    focus_.reset();
    focusSet_ = false;
    focusBound_ = false;
    focusId_ = 0;
}

Handle<DisplayObject> TouchInput::focus() const {
    if (!focusSet_) return {};
    return Handle<DisplayObject>(focus_.lock());
}

void TouchInput::deliver(TouchPhase phase, double x, double y, double timeMs) {
    // A NaN or infinite point is dropped before any state changes, so the last position stays
    // usable for cancelActive().
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (phase == TouchPhase::Began || !active_) {
        active_ = true;
        touchId_ = nextTouchId_++;
        xStart_ = x;
        yStart_ = y;
        tapStarts_.clear();
        // Objects with tap listeners under the start point are noted before any listener runs;
        // deliverTaps() accepts only these.
        std::vector<Candidate> taps;
        collectCandidates(runtime_.display().stage().shared_from_this(), x, y, 1.0, true, taps);
        for (auto& c : taps) tapStarts_.push_back(c.obj);
    }
    lastX_ = x;
    lastY_ = y;
    TouchEvent event;
    event.phase = phase;
    event.x = x;
    event.y = y;
    event.xStart = xStart_;
    event.yStart = yStart_;
    event.id = touchId_;
    event.time = timeMs;
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (sink_) {
        sink_(event);
    } else {
        dispatchScene(event);
        // Runs whether or not a listener claimed the end, so claiming a touch does not suppress
        // its tap. A cancelled touch gives none.
        if (phase == TouchPhase::Ended) deliverTaps(event);
    }
    if (ends) {
        // Reset after the dispatch, so listeners called for the end still see touchActive() true
        // and the touch's id.
        active_ = false;
        tapStarts_.clear();
    }
}

void TouchInput::cancelActive(double timeMs) {
    if (!active_) return;
    // A cancel has no point of its own, so it repeats the last one delivered.
    deliver(TouchPhase::Cancelled, lastX_, lastY_, timeMs);
}

bool TouchInput::callListeners(const std::shared_ptr<DisplayObject>& obj,
                               const ListenerList<TouchFn>::Snapshot& listeners, TouchEvent event) {
    // The event is a by-value copy, so setting the target here does not leak into the next
    // candidate's event.
    event.target = Handle<DisplayObject>(obj);
    // Destroying the object drops its listeners, so none of them is called after that.
    return listeners.dispatch([&](const TouchFn& fn) { return fn(event); });
}

void TouchInput::dispatchScene(const TouchEvent& event) {
    const bool ends = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
    // A focus bound to another touch is kept but passed over: with focusId_ 3, an event of touch 4
    // goes on to the hit test below. So does the event that finds its focus object destroyed.
    if (focusSet_) {
        std::shared_ptr<DisplayObject> f = focus_.lock();
        if (!f || f->destroyed()) {
            clearFocus();  // a focus on a destroyed object ends at once
        } else if (!focusBound_ || focusId_ == event.id) {
            if (!f->hasTouchListeners()) {
                // Swallowed: the object lost its listener; the focus ends with this touch.
                if (ends && focus_.lock() == f) clearFocus();
                return;
            }
            // The result is ignored: under focus an unclaimed event does not fall to objects
            // beneath. The focus also outlasts the touch's end here, until it is cleared or
            // replaced.
            callListeners(f, f->touchSlots().snapshot(), event);
            return;
        }
    }
    std::vector<Candidate> candidates;
    collectCandidates(runtime_.display().stage().shared_from_this(), event.x, event.y, 1.0, false,
                      candidates);
    for (auto& c : candidates) {
        // Checked again because a listener called earlier in this loop may have destroyed or
        // hidden the object.
        if (c.obj->destroyed() || !c.obj->effectivelyVisible()) continue;
        if (callListeners(c.obj, c.touch, event)) return;
    }
}

void TouchInput::deliverTaps(const TouchEvent& ended) {
    if (tapStarts_.empty()) return;
    // Measures start to end only, not the path between. A shift of (6, 8) is exactly 10 and gives
    // no tap; (6, 7) is about 9.2 and does.
    if (std::hypot(ended.x - ended.xStart, ended.y - ended.yStart) >= kTapMaxDistance) return;
    std::vector<Candidate> candidates;
    collectCandidates(runtime_.display().stage().shared_from_this(), ended.x, ended.y, 1.0, true, candidates);
    // A copy, because a tap listener that calls cancelActive() gets back into deliver(), which
    // clears tapStarts_ while this loop still needs it.
    const std::vector<std::weak_ptr<DisplayObject>> starts = tapStarts_;
    for (auto& c : candidates) {
        if (c.obj->destroyed() || !c.obj->effectivelyVisible()) continue;
        const bool began =
            std::any_of(starts.begin(), starts.end(),
                        [&](const std::weak_ptr<DisplayObject>& w) { return w.lock() == c.obj; });
        if (!began) continue;
        TapEvent tap;
        tap.x = ended.x;
        tap.y = ended.y;
        tap.time = ended.time;
        tap.target = Handle<DisplayObject>(c.obj);
        if (c.tap.dispatch([&](const TapFn& fn) { return fn(tap); })) return;
    }
}

void TouchInput::collectCandidates(const std::shared_ptr<DisplayObject>& node, double x, double y,
                                   double parentAlpha, bool taps, std::vector<Candidate>& out) const {
    if (!node || node->destroyed() || !node->isVisible()) return;
    // Alpha multiplies down the tree: a child at 0.02 in a group at 0.5 has 0.01 and can still be
    // hit.
    const double a = parentAlpha * node->alpha();
    if (node->isDisplayGroup()) {
        const auto& kids = static_cast<Group&>(*node).children();
        // Later children are drawn on top, so walking backwards, and adding the group after them,
        // yields topmost-first order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectCandidates(*it, x, y, a, taps, out);
    }
    const bool listens = taps ? node->hasTapListeners() : node->hasTouchListeners();
    // Written as a negated comparison so that a NaN alpha is rejected too.
    if (!listens || !(a > 0.0)) return;
    if (!node->hitTestContent(x, y)) return;
    // The candidate's shared_ptr keeps the object in memory until the dispatch is over, even if a
    // listener removes it.
    Candidate c{node, {}, {}};
    if (taps)
        c.tap = node->tapSlots().snapshot();
    else
        c.touch = node->touchSlots().snapshot();
    out.push_back(std::move(c));
}

}  // namespace eng
