/*
 * Shows one modal alert at a time and turns touches and the back key into a single answer for it.
 * A new alert goes straight to the view when nothing shows, otherwise to the back of a queue.
 * Touch and key input end in the same answering step, which empties the current slot, brings up
 * the next waiting alert and only then runs the callback. Scripted presses go through the
 * runtime's input queue, so they take the same path as real ones.
 */
#include "engine/alert/alerts.hpp"

#include <exception>

#include "engine/util/log.hpp"

namespace eng {

Alerts::Alerts(Runtime& runtime, TextSystem& text) : runtime_(runtime), text_(text) {}

std::shared_ptr<Alerts> Alerts::install(Runtime& runtime, TextSystem& text) {
    auto alerts = std::make_shared<Alerts>(runtime, text);
    runtime.setOverlay(alerts);
    // When the loop ends nothing more is answered, and the text pictures go before the renderer does.
    std::weak_ptr<Alerts> weak = alerts;
    // The listener holds only a weak pointer, so it does not keep the alerts alive by itself.
    runtime.addLifecycleListener([weak](LifecycleEvent e) {
        if (e != LifecycleEvent::Exiting) return;
        if (auto a = weak.lock()) a->dropAll();
    });
    return alerts;
}

AlertHandle Alerts::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                              AlertCallback callback) {
    if (buttons.empty()) buttons.emplace_back(alertDefaultButton);
    if (buttons.size() > alertMaxButtons) {
        logWarning("alert: " + std::to_string(buttons.size()) + " buttons given, the first three are kept");
        buttons.resize(alertMaxButtons);
    }
    // Ids start at 1 and only grow, so a default handle with id 0 matches no alert.
    Pending p{AlertInfo{nextId_++, std::move(title), std::move(message), std::move(buttons)},
              std::move(callback)};
    // The id is read here because p is moved away just below.
    const AlertHandle handle{p.info.id};
    if (current_) {
        queue_.push_back(std::move(p));
    } else {
        bringUp(std::move(p));
    }
    return handle;
}

AlertHandle Alerts::showAlert(Owner& owner, std::string title, std::string message,
                              std::vector<std::string> buttons, AlertCallback callback) {
    const AlertHandle handle =
        showAlert(std::move(title), std::move(message), std::move(buttons), std::move(callback));
    std::weak_ptr<Alerts> weak = weak_from_this();
    // Both callables look the alert up by id each time, since its entry moves from the queue to
    // the current slot. The second empties only the callback and leaves the entry, so the order of
    // the queue is unchanged.
    owner.adopt(
        [weak, id = handle.id] {
            std::shared_ptr<Alerts> a = weak.lock();
            Pending* p = a ? a->find(id) : nullptr;
            return p && p->callback;
        },
        [weak, id = handle.id] {
            std::shared_ptr<Alerts> a = weak.lock();
            if (Pending* p = a ? a->find(id) : nullptr) p->callback = {};
        },
        "alert answer");
    return handle;
}

// The pointer is good only until the current alert or the queue changes, so use it at once and
// don't store it.
Alerts::Pending* Alerts::find(std::uint64_t id) {
    if (current_ && current_->info.id == id) return &*current_;
    for (Pending& p : queue_)
        if (p.info.id == id) return &p;
    return nullptr;
}

void Alerts::bringUp(Pending p) {
    // Layout and history read the info before the move below empties it.
    view_.layOut(text_, p.info.title, p.info.message, p.info.buttons);
    history_.push_back(p.info);
    pressed_ = 0;
    pressedOver_ = 0;
    current_ = std::move(p);
}

void Alerts::answer(AlertEvent event) {
    if (!current_) return;
    // The entry moves to a local first, so the callback may show or drop alerts without destroying
    // the function that is running.
    Pending done = std::move(*current_);
    current_.reset();
    view_.clear();
    pressed_ = 0;
    pressedOver_ = 0;
    // The next one in line comes up first, so an alert that the callback shows waits behind it.
    if (!queue_.empty()) {
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        bringUp(std::move(next));
    }
    if (done.callback) {
        // An exception ends here and is logged; the next alert is already up by then.
        try {
            done.callback(event);
        } catch (const std::exception& e) {
            logError(std::string("alert: callback failed: ") + e.what());
        } catch (...) {
            logError("alert: callback failed");
        }
    }
}

// backDown_ is left alone, so the release of a back press that dismissed an alert is still claimed
// afterwards.
void Alerts::dropAll() {
    current_.reset();
    queue_.clear();
    view_.clear();
    pressed_ = 0;
    pressedOver_ = 0;
}

std::optional<AlertInfo> Alerts::shown() const {
    if (!current_) return std::nullopt;
    return current_->info;
}

bool Alerts::buttonCentre(int index, double& x, double& y) const {
    if (!current_ || index < 1 || index > static_cast<int>(view_.buttons().size())) return false;
    const FRect& b = view_.buttons()[static_cast<std::size_t>(index - 1)].box;
    x = b.x + b.w / 2;
    y = b.y + b.h / 2;
    return true;
}

bool Alerts::pressButton(int index) {
    double x = 0;
    double y = 0;
    if (!buttonCentre(index, x, y)) return false;
    // Both events use the same point, so touch() finds the same button at press and release. True
    // means the tap was queued, not yet answered.
    runtime_.queueTouch(TouchPhase::Began, x, y);
    runtime_.queueTouch(TouchPhase::Ended, x, y);
    return true;
}

bool Alerts::pressBack() {
    if (!current_) return false;
    runtime_.queueKey(kKeyBack, KeyPhase::Down);
    runtime_.queueKey(kKeyBack, KeyPhase::Up);
    return true;
}

bool Alerts::active() const {
    return current_.has_value();
}

void Alerts::touch(const TouchEvent& event) {
    if (!current_) return;
    const int over = view_.buttonAt(event.x, event.y);
    switch (event.phase) {
        case TouchPhase::Began:
            pressed_ = over;
            pressedOver_ = over;
            break;
        case TouchPhase::Moved:
            // Press button 2 and slide to button 1: pressedOver_ becomes 0 while pressed_ stays 2,
            // so sliding back lights button 2 again. A touch that began off the buttons never
            // picks one up.
            if (pressed_ != 0) pressedOver_ = over == pressed_ ? over : 0;
            break;
        case TouchPhase::Ended: {
            // A click needs press and release on the same button; lifting elsewhere leaves the
            // alert up.
            const int hit = pressed_ != 0 && over == pressed_ ? pressed_ : 0;
            pressed_ = 0;
            pressedOver_ = 0;
            if (hit != 0) answer(AlertEvent{std::string(alertClicked), hit});
            break;
        }
        case TouchPhase::Cancelled:
            pressed_ = 0;
            pressedOver_ = 0;
            break;
    }
}

bool Alerts::key(const KeyEvent& event) {
    if (event.keyName != kKeyBack) return false;
    if (event.phase == KeyPhase::Down) {
        if (!current_) return false;
        // Set before answering, because afterwards no alert may be showing and the release must
        // still be claimed.
        backDown_ = true;
        answer(AlertEvent{std::string(alertCancelled), 0});
        return true;
    }
    // The release of a press that dismissed an alert stays with the alerts too (the runtime hands a key's
    // "up" to the overlay that took its "down", shown or not).
    if (backDown_) {
        backDown_ = false;
        return true;
    }
    return false;
}

void Alerts::draw(RenderContext& ctx) {
    if (!current_) return;
    view_.draw(ctx, pressedOver_);
}

}  // namespace eng
