#include "shell/back_key.hpp"

namespace shell {

bool BackKey::onKeyEvent(const eng::KeyEvent& event) {
    if (event.keyName != eng::kKeyBack || event.phase != eng::KeyPhase::Down) return false;
    if (app_.scenewright && app_.scenewright->isLoaded(kTitleScene)) {
        if (!exitDialogShown_) {
            exitDialogShown_ = true;
            app_.alerts().showAlert(kExitTitle, kExitMessage, {kExitNo, kExitYes},
                                    [this](const eng::AlertEvent& e) { onExitChoice(e); });
        }
        return true;
    }
    app_.switchscene = true;
    // Each press lowers the flag 350 ms after itself, whatever presses came in between.
    app_.runtime().after(kSwitchsceneMs, [this](const eng::TimerEvent&) { resetSwitchscene(); });
    return true;
}

void BackKey::onExitChoice(const eng::AlertEvent& event) {
    exitDialogShown_ = false;
    if (event.action == eng::alertClicked && event.index == kExitYesButton) app_.runtime().requestExit(0);
}

}  // namespace shell
