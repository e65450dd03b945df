/*
 * Moves properties of display objects from the values they had at creation to their targets as
 * frames pass. The list stays in creation order; cancelling only sets a dead flag, and step() is
 * the one place that erases entries, after it has written the values and run the completions.
 * Targets are held weakly, so a tween does not keep its object alive.
 */
#include "engine/core/time/tweens.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

double ease(Easing easing, double p) {
    // Written as a negation so that NaN also gives 0.
    if (!(p > 0.0)) return 0.0;
    if (p >= 1.0) return 1.0;
    switch (easing) {
        case Easing::Linear:
            return p;
        case Easing::InOutSine:
            // Half a cosine wave, slow at both ends: p = 0.25 gives about 0.146, p = 0.5 gives
            // 0.5.
            return (1.0 - std::cos(3.14159265358979323846 * p)) / 2.0;
    }
    return p;
}

namespace {

// Fills `from` for exactly the properties set in `to`; write() dereferences both on that
// condition.
void startValues(const DisplayObject& o, const TweenProps& to, TweenProps& from) {
    if (to.x) from.x = o.x();
    if (to.y) from.y = o.y();
    if (to.alpha) from.alpha = o.alpha();
    if (to.rotation) from.rotation = o.rotation();
    if (to.xScale) from.xScale = o.xScale();
    if (to.yScale) from.yScale = o.yScale();
}

double lerp(double a, double b, double e) {
    // Returns b itself at the end, since a + (b - a) can miss it by rounding.
    return e >= 1.0 ? b : a + (b - a) * e;
}

void write(DisplayObject& o, const TweenProps& from, const TweenProps& to, double e) {
    if (to.x) o.setX(lerp(*from.x, *to.x, e));
    if (to.y) o.setY(lerp(*from.y, *to.y, e));
    if (to.alpha) o.setAlpha(lerp(*from.alpha, *to.alpha, e));
    if (to.rotation) o.setRotation(lerp(*from.rotation, *to.rotation, e));
    if (to.xScale) o.setXScale(lerp(*from.xScale, *to.xScale, e));
    if (to.yScale) o.setYScale(lerp(*from.yScale, *to.yScale, e));
}

bool targetDead(const std::weak_ptr<DisplayObject>& w) {
    std::shared_ptr<DisplayObject> p = w.lock();
    return !p || p->destroyed();
}

}  // namespace

TweenHandle Tweens::to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                       std::int64_t nowFrame, Easing easing, TweenDoneFn onComplete, bool protect) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o) return {};
    Tween t;
    t.id = nextId_++;
    t.target = o;
    t.startFrame = nowFrame;
    // A zero, negative or non-finite duration becomes 0, which makes the tween finish in the frame
    // after nowFrame.
    t.ms = std::isfinite(ms) && ms > 0.0 ? ms : 0.0;
    t.easing = easing;
    // Targets that are not numbers are left out.
    auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v) ? v : std::nullopt; };
    t.to = {finite(props.x),        finite(props.y),      finite(props.alpha),
            finite(props.rotation), finite(props.xScale), finite(props.yScale)};
    startValues(*o, t.to, t.from);
    t.onComplete = std::move(onComplete);
    t.protect = protect;
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

bool Tweens::cancel(const TweenHandle& handle) {
    for (auto& t : tweens_)
        if (t.id == handle.id && !t.dead) {
            t.dead = true;
            return true;
        }
    return false;
}

// Compares the locked objects, so it reaches protected tweens too; their completions do not run.
int Tweens::cancelFor(const Handle<DisplayObject>& obj) {
    std::shared_ptr<DisplayObject> o = obj.lock();
    if (!o) return 0;
    int n = 0;
    for (auto& t : tweens_)
        if (!t.dead && t.target.lock() == o) {
            t.dead = true;
            ++n;
        }
    return n;
}

int Tweens::cancelAll() {
    int n = 0;
    for (auto& t : tweens_) {
        if (t.dead || t.protect) continue;
        t.dead = true;
        if (!targetDead(t.target)) ++n;  // one whose object died had ended already
    }
    return n;
}

bool Tweens::running(const TweenHandle& handle) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.id == handle.id && !t.dead && !targetDead(t.target); });
}

std::size_t Tweens::size() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead && !targetDead(t.target); }));
}

void Tweens::step(std::int64_t frame) {
    // Steps: every tween made before this frame writes its values; finishing ones write exact finals.
    std::vector<std::uint64_t> finished;
    for (auto& t : tweens_) {
        // A tween made in frame n writes its first values in frame n + 1.
        if (t.dead || t.startFrame >= frame) continue;
        std::shared_ptr<DisplayObject> o = t.target.lock();
        if (!o || o->destroyed()) {
            t.dead = true;  // ends silently
            continue;
        }
        const double elapsed = frameTimeMs(frame) - frameTimeMs(t.startFrame);
        // p reaches 1 at the due frame of the duration, so 1000 ms is exactly 30 frames.
        const bool done = frame >= dueFrame(t.startFrame, t.ms);
        // Started in frame 10 with 100 ms, a tween is due in frame 13: p is about 0.33 in frame
        // 11, 0.67 in 12 and 1 in 13. With ms at 0, done is already true here, so the division is
        // not reached.
        const double p = done ? 1.0 : std::clamp(elapsed / t.ms, 0.0, 1.0);
        write(*o, t.from, t.to, done ? 1.0 : ease(t.easing, p));
        if (done) finished.push_back(t.id);
    }
    // Completions in order of creation (the list is in creation order). Each is checked just before it
    // runs: a completion may cancel or destroy what a later one would touch.
    for (std::uint64_t id : finished) {
        // Looked up again by id because a completion that starts a tween can reallocate the list
        // and invalidate iterators.
        auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
        if (it == tweens_.end() || it->dead) continue;
        // Marked before the callback runs, so inside it running() is false and cancel() returns
        // false for this tween.
        it->dead = true;
        if (targetDead(it->target)) continue;
        // Moved out first, so the callable survives if the list reallocates during its own call.
        TweenDoneFn fn = std::move(it->onComplete);
        Handle<DisplayObject> target(it->target.lock());
        if (fn) fn(target);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                  tweens_.end());
}

}  // namespace eng
