#include "engine/core/runtime.hpp"

#include <algorithm>

#include "engine/util/log.hpp"

namespace eng {

const char* lifecycleName(LifecycleEvent e) {
    switch (e) {
        case LifecycleEvent::Suspend:
            return "suspend";
        case LifecycleEvent::Resume:
            return "resume";
        case LifecycleEvent::QuitRequested:
            return "quitRequested";
        case LifecycleEvent::Exiting:
            return "exiting";
    }
    return "exiting";
}

namespace {

DisplayMetrics metricsOf(Backend& backend) {
    int w = 0, h = 0;
    backend.drawableSize(w, h);
    return computeMetrics(w, h);
}

}  // namespace

Runtime::Runtime(std::unique_ptr<Backend> backend, RuntimeSettings settings)
    : backend_(std::move(backend)), settings_(std::move(settings)), touch_(*this) {
    display_ =
        std::make_unique<Display>(*this, backend_->renderer(), metricsOf(*backend_), settings_.assetRoot);
    backend_->setDisplayLostHandler([this] { return displayLost(); });
}

Runtime::~Runtime() {
    // From here on a lost display reaches nothing of a runtime that is going.
    backend_->setDisplayLostHandler({});
    // The scene graph goes before the renderer that owns its textures.
    overlay_.reset();
    display_.reset();
}

void Runtime::step() {
    ++frame_;
    const FrameEvent fe{frame_, timeMs()};
    // A frame listener that the input phase registers takes part from the next iteration.
    const std::uint64_t listenersBefore = frames_.mark();
    inputPhase();
    frames_.dispatch(fe, listenersBefore);
    timers_.runDue(frame_);
    tweens_.step(frame_);
    systemHooks_.dispatch([&](const SystemHookFn& fn) { fn(fe); });
    display_->advanceSprites(timeMs());
    if (settings_.drawEveryFrame) render();
    display_->endIteration();
}

void Runtime::render() {
    SDL_Renderer* r = backend_->renderer();
    if (!r) return;
    display_->drawStage(r);
    if (overlayActive()) {
        RenderContext ctx = display_->rootContext(r);
        overlay_->draw(ctx);
    }
    backend_->present();
}

void Runtime::syncOverlay() {
    const bool active = overlayActive();
    if (active && !overlayWasActive_) {
        // The overlay appears: a touch in progress on the scene ends as cancelled.
        touch_.setSink({});
        touch_.cancelActive(timeMs());
    }
    if (active) {
        std::weak_ptr<Overlay> weak = overlay_;
        touch_.setSink([weak](const TouchEvent& e) {
            if (auto o = weak.lock()) o->touch(e);
        });
    } else {
        touch_.setSink({});
    }
    overlayWasActive_ = active;
}

void Runtime::inputPhase() {
    polled_.clear();
    backend_->poll(polled_);
    for (const RawInput& r : polled_) queue_.push_back({r, false});
    // Events queued while these are handled wait for the next iteration.
    std::vector<Queued> batch;
    batch.swap(queue_);
    syncOverlay();
    for (const Queued& q : batch) {
        syncOverlay();
        handle(q);
    }
    syncOverlay();
}

void Runtime::handle(const Queued& q) {
    const RawInput& r = q.raw;
    switch (r.kind) {
        case RawInput::Kind::Pointer: {
            double x = r.px, y = r.py;
            if (!q.content) display_->screenMapping().pixelsToContent(r.px, r.py, x, y);
            touch_.deliver(r.phase, x, y, timeMs());
            break;
        }
        case RawInput::Kind::Key: {
            KeyEvent e{r.keyName, r.keyPhase, timeMs()};
            handleKey(e);
            break;
        }
        case RawInput::Kind::FocusLost:
            touch_.cancelActive(timeMs());
            break;
        case RawInput::Kind::Background:
            touch_.cancelActive(timeMs());
            notifyLifecycle(LifecycleEvent::Suspend);
            break;
        case RawInput::Kind::Foreground:
            notifyLifecycle(LifecycleEvent::Resume);
            break;
        case RawInput::Kind::QuitRequested:
            quit(0);
            break;
        case RawInput::Kind::Resized:
            display_->setWindowSize(r.w, r.h);
            break;
    }
}

void Runtime::quit(int status) {
    touch_.cancelActive(timeMs());
    notifyLifecycle(LifecycleEvent::QuitRequested);
    requestExit(status);
}

int Runtime::displayLost() {
    // What a closed window gets, and the end of the loop after it, without returning to the loop.
    quit(kDisplayLostStatus);
    notifyLifecycle(LifecycleEvent::Exiting);
    return exitStatus_;
}

void Runtime::handleKey(const KeyEvent& e) {
    if (e.keyName.empty()) return;
    // A key whose "down" the overlay consumed sends its "up" there too, even if the overlay has gone
    // meanwhile (a back press that dismissed an alert reaches no listener at all).
    auto held = std::find(keysHeldByOverlay_.begin(), keysHeldByOverlay_.end(), e.keyName);
    if (e.phase == KeyPhase::Up && held != keysHeldByOverlay_.end()) {
        keysHeldByOverlay_.erase(held);
        if (overlay_) overlay_->key(e);
        return;
    }
    if (overlayActive() && overlay_->key(e)) {
        if (e.phase == KeyPhase::Down && held == keysHeldByOverlay_.end())
            keysHeldByOverlay_.push_back(e.keyName);
        return;
    }
    const bool handled = keys_.dispatch(e);
    if (!handled && e.phase == KeyPhase::Down && e.keyName == kKeyBack) requestExit(0);
}

void Runtime::setOverlay(std::shared_ptr<Overlay> overlay) {
    overlay_ = std::move(overlay);
    syncOverlay();
}

void Runtime::notifyLifecycle(LifecycleEvent e) {
    if (e == LifecycleEvent::Exiting) {
        if (exitingSent_) return;
        exitingSent_ = true;
    }
    lifecycle_.dispatch([&](const LifecycleFn& fn) { fn(e); });
}

void Runtime::requestExit(int status) {
    if (exitRequested_) return;
    exitRequested_ = true;
    exitStatus_ = status;
}

void Runtime::queueTouch(TouchPhase phase, double x, double y) {
    RawInput r;
    r.kind = RawInput::Kind::Pointer;
    r.phase = phase;
    r.px = x;
    r.py = y;
    queue_.push_back({r, true});
}

void Runtime::queueKey(std::string keyName, KeyPhase phase) {
    RawInput r;
    r.kind = RawInput::Kind::Key;
    r.keyName = std::move(keyName);
    r.keyPhase = phase;
    queue_.push_back({r, true});
}

void Runtime::queueRaw(const RawInput& raw) {
    queue_.push_back({raw, false});
}

}  // namespace eng
