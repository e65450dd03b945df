#pragma once
// The device's back key. On the title screen (and its sea forms) it asks whether to leave the app; on every
// other screen it raises `switchscene` for 350 ms, which the current scene's per-frame poll notices and
// leaves for the title by itself.
#include "engine/alert/alerts.hpp"
#include "engine/core/input/keys.hpp"
#include "engine/core/owner.hpp"
#include "shell/app.hpp"
#include "shell/scene_names.hpp"

namespace shell {

inline constexpr const char* kExitTitle = "Exit App";
inline constexpr const char* kExitMessage = "Would you like to leave the app?";
inline constexpr const char* kExitNo = "NO";
inline constexpr const char* kExitYes = "YES";
inline constexpr double kSwitchsceneMs = 350.0;
inline constexpr int kExitYesButton = 2;

class BackKey {
  public:
    explicit BackKey(App& app) : app_(app), owner_(app.runtime()) {}
    BackKey(const BackKey&) = delete;
    BackKey& operator=(const BackKey&) = delete;

    // The app-wide key listener: true when it handled the event.
    bool onKeyEvent(const eng::KeyEvent& event);
    // The exit dialog's answer: "YES" ends the app, anything else leaves it as it was.
    void onExitChoice(const eng::AlertEvent& event);
    void resetSwitchscene() { app_.setSwitchscene(false); }

    bool exitDialogShown() const { return exitDialogShown_; }

  private:
    bool titleScreenLoaded() const;

    App& app_;
    // One exit dialog at a time: presses while it shows do not stack more.
    bool exitDialogShown_ = false;
    // Its pending flag timers go with it, and an exit dialog still shown then answers to no one.
    eng::Owner owner_;
};

}  // namespace shell
