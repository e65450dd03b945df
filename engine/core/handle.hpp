#pragma once
// Handles to display objects.
//
// Ownership: every display object is owned by its parent group (std::shared_ptr); the stage is owned by
// the runtime. The game never owns objects: it holds Handle<T>, a weak reference. When an object is
// destroyed (removeSelf, or its group's destruction) every handle to it goes dead at once, even while
// the engine still keeps the object in memory for a running dispatch.
//
// A dead handle is safe to use:
//   - `h->setX(5)` on a dead handle does nothing: `operator->` then points at an inert stand-in object
//     of the same type whose mutators ignore every call;
//   - reads through a dead handle give the defaults of a new object (x 0, alpha 1, no name…);
//   - `h.alive()` / `if (h)` tell whether the object still exists; `h.get()` is null when dead.
// Handles compare equal when they name the same object (two dead handles of different objects are not
// equal; two empty handles are).
//
// Subclasses written elsewhere (texts, an emitter's display object) need a public default constructor:
// the stand-in is made from it. Their own mutators begin with `if (!alive()) return;`.
#include <memory>
#include <type_traits>

namespace eng {

class DisplayObject;

namespace detail {
void markStandIn(DisplayObject& obj);
}

// The inert object a dead Handle<T> points at. Made once per type and never freed.
template <class T>
T* deadStandIn() {
    static T* const standIn = [] {
        T* p = new T();
        detail::markStandIn(*p);
        return p;
    }();
    return standIn;
}

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const std::shared_ptr<T>& p) : weak_(p), bound_(p != nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : weak_(o.weak()), bound_(!o.isNull()) {}

    // The object, or null when dead or empty.
    T* get() const {
        if (!bound_) return nullptr;
        std::shared_ptr<T> p = weak_.lock();
        if (!p || !isLive(*p)) return nullptr;
        return p.get();
    }
    std::shared_ptr<T> lock() const {
        if (!bound_) return nullptr;
        std::shared_ptr<T> p = weak_.lock();
        if (!p || !isLive(*p)) return nullptr;
        return p;
    }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }

    // Never dead: a dead handle gives the inert stand-in.
    T* operator->() const {
        T* p = get();
        return p ? p : deadStandIn<T>();
    }
    T& operator*() const { return *operator->(); }

    // True for a handle that never named an object (as opposed to one whose object died).
    bool isNull() const { return !bound_; }

    const std::weak_ptr<T>& weak() const { return weak_; }

    template <class U>
    bool operator==(const Handle<U>& o) const {
        if (isNull() || o.isNull()) return isNull() == o.isNull();
        return !weak_.owner_before(o.weak()) && !o.weak().owner_before(weak_);
    }

  private:
    static bool isLive(const T& obj);
    std::weak_ptr<T> weak_;
    bool bound_ = false;
};

// Type test and cast: the handle of `from` as a To, empty when it is not a To (or dead).
template <class To, class From>
Handle<To> handleCast(const Handle<From>& from) {
    return Handle<To>(std::dynamic_pointer_cast<To>(from.lock()));
}

}  // namespace eng
