#pragma once
// Property tweens on the virtual clock.
//
// to(obj, props, ms, easing, onComplete): start values are taken when it is made; each iteration from
// the next one writes start + (target − start) · ease(p), p = (t − t0)/ms clamped to [0, 1], so a tween
// overrides direct sets of its properties. The last step writes each target exactly. In one iteration
// every finishing tween writes its final values first, then completions run in order of creation; a
// completion may start tweens (from the current time), cancel tweens or destroy objects.
//
// cancel(handle), cancelFor(obj): stop where they stand, no completion. cancelAll(): every running
// tween that is not protected stops, and no completion of it comes (even one that finished this
// iteration and had not run yet); returns the number stopped. Protected tweens (toProtected, for the
// scene manager's effects) are only reached by cancel(handle) and cancelFor(obj).
// A tween whose object is destroyed ends silently, without completion.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/display/display_object.hpp"
#include "engine/core/time/clock.hpp"

namespace eng {

enum class Easing { Linear, InOutSine };
// The eased value of p in [0, 1]: linear p; in-out sine (1 − cos πp)/2.
double ease(Easing easing, double p);

struct TweenProps {
    std::optional<double> x, y, alpha, rotation, xScale, yScale;
};

struct TweenHandle {
    std::uint64_t id = 0;
};

using TweenDoneFn = std::function<void(const Handle<DisplayObject>& target)>;

class Tweens {
  public:
    TweenHandle to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                   std::int64_t nowFrame, Easing easing = Easing::Linear, TweenDoneFn onComplete = {},
                   bool protect = false);
    bool cancel(const TweenHandle& handle);
    // Number stopped.
    int cancelFor(const Handle<DisplayObject>& obj);
    int cancelAll();
    bool running(const TweenHandle& handle) const;
    std::size_t size() const;

    // Engine use: steps every tween made before `frame`, then runs the completions.
    void step(std::int64_t frame);

  private:
    struct Tween {
        std::uint64_t id;
        std::weak_ptr<DisplayObject> target;
        std::int64_t startFrame;
        double ms;
        Easing easing;
        TweenProps from, to;
        TweenDoneFn onComplete;
        bool protect;
        bool dead = false;
    };
    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace eng
