#include "shell/back_key.hpp"

namespace shell {

BackKey::~BackKey() {
    *alive_ = false;
    for (const auto& t : flagTimers_) app_.runtime().cancelTimer(t);
}

bool BackKey::titleScreenLoaded() const {
    if (!app_.scenewright) return false;
    for (const char* name : kTitleScreens)
        if (app_.scenewright->isLoaded(name)) return true;
    return false;
}

bool BackKey::onKeyEvent(const eng::KeyEvent& event) {
    if (event.keyName != eng::kKeyBack || event.phase != eng::KeyPhase::Down) return false;
    if (titleScreenLoaded()) {
        if (!exitDialogShown_) {
            exitDialogShown_ = true;
            std::weak_ptr<bool> alive = alive_;
            app_.alerts().showAlert(kExitTitle, kExitMessage, {kExitNo, kExitYes},
                                    [this, alive](const eng::AlertEvent& e) {
                                        if (!alive.expired()) onExitChoice(e);
                                    });
        }
        return true;
    }
    app_.switchscene = true;
    // Each press lowers the flag 350 ms after itself, whatever presses came in between.
    eng::Timers& timers = app_.runtime().timers();
    std::erase_if(flagTimers_, [&](const eng::TimerHandle& t) { return !timers.pending(t); });
    flagTimers_.push_back(
        app_.runtime().after(kSwitchsceneMs, [this](const eng::TimerEvent&) { resetSwitchscene(); }));
    return true;
}

void BackKey::onExitChoice(const eng::AlertEvent& event) {
    exitDialogShown_ = false;
    if (event.action == eng::alertClicked && event.index == kExitYesButton) app_.runtime().requestExit(0);
}

}  // namespace shell
