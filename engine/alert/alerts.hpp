#pragma once
// Alerts: a modal box with a title, a message and one to three buttons, drawn above everything, outside
// the stage (no sweep, scene destruction or tween cancel reaches it).
//
// showAlert() returns at once; the loop, timers and tweens go on while it shows. Its callback runs
// once, on the loop, with {"clicked", index 1..3} when a button is tapped, or {"cancelled"} when the
// back key dismisses it. One alert shows at a time; later ones wait in order and come up as soon as the
// shown one is answered. While one shows it takes every touch (a touch in progress is cancelled), and a
// back press dismisses it: neither that press's "down" nor its "up" reaches the key listeners. Other
// keys go to the listeners as usual.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/alert/alert_view.hpp"
#include "engine/core/owner.hpp"
#include "engine/core/runtime.hpp"
#include "engine/text/text_object.hpp"

namespace eng {

inline constexpr std::string_view alertClicked = "clicked";
inline constexpr std::string_view alertCancelled = "cancelled";
// The button an alert gets when it is given none.
inline constexpr std::string_view alertDefaultButton = "OK";
inline constexpr std::size_t alertMaxButtons = 3;

struct AlertEvent {
    std::string action;  // "clicked" or "cancelled"
    int index = 0;       // 1..3 when clicked, 0 when cancelled
};

using AlertCallback = std::function<void(const AlertEvent&)>;

struct AlertHandle {
    std::uint64_t id = 0;
};

// What an alert says, as tests read it.
struct AlertInfo {
    std::uint64_t id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

class Alerts : public Overlay, public std::enable_shared_from_this<Alerts> {
  public:
    Alerts(Runtime& runtime, TextSystem& text);

    // Makes the alerts and installs them as the runtime's overlay.
    // When the loop ends (the runtime's Exiting notice) every alert is dropped unanswered.
    static std::shared_ptr<Alerts> install(Runtime& runtime, TextSystem& text);

    // Drops the shown alert and every waiting one without calling back, with their pictures.
    void dropAll();

    // Shows the alert now, or after those already waiting. No buttons gives one "OK"; more than three
    // keeps the first three.
    AlertHandle showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                          AlertCallback callback);
    // The same, with the answer belonging to `owner`: once the owner is released the alert still shows
    // (or waits its turn) and is answered as any other, but its callback no longer runs (alerts made by
    // install(), which the owner can reach however long it lives).
    AlertHandle showAlert(Owner& owner, std::string title, std::string message,
                          std::vector<std::string> buttons, AlertCallback callback);

    bool isShowing() const { return current_.has_value(); }
    // Alerts waiting behind the shown one.
    std::size_t waiting() const { return queue_.size(); }
    // The shown alert, if any.
    std::optional<AlertInfo> shown() const;
    // Every alert that came up, in order (the headless recorder reads it).
    const std::vector<AlertInfo>& history() const { return history_; }
    const AlertView& view() const { return view_; }

    // Script answers, carried out in the next input phase like a user's: a tap on button `index`
    // (1-based) of the shown alert, or a back press. False when no alert shows or there is no such button.
    bool pressButton(int index);
    bool pressBack();
    // The centre of button `index` (1-based) of the shown alert, in content units.
    bool buttonCentre(int index, double& x, double& y) const;

    // Overlay.
    bool active() const override;
    void touch(const TouchEvent& event) override;
    bool key(const KeyEvent& event) override;
    void draw(RenderContext& ctx) override;

  private:
    struct Pending {
        AlertInfo info;
        AlertCallback callback;
    };
    void bringUp(Pending p);
    // The alert's entry, shown or waiting, or null once it was answered or dropped.
    Pending* find(std::uint64_t id);
    void answer(AlertEvent event);

    Runtime& runtime_;
    TextSystem text_;  // a copy: shares the fonts, so the game's text system may go first
    std::optional<Pending> current_;
    std::deque<Pending> queue_;
    std::vector<AlertInfo> history_;
    AlertView view_;
    std::uint64_t nextId_ = 1;
    int pressed_ = 0;        // button held down, 1-based, 0 for none
    int pressedOver_ = 0;    // button under the finger while it is held
    bool backDown_ = false;  // a back "down" dismissed an alert; its "up" is still to come
};

}  // namespace eng
