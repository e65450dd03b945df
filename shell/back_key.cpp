/*
 * Answers a back press by what is loaded: a title screen gets an exit dialog whose answer comes
 * back through onExitChoice(), otherwise the switchscene flag goes up and a timer lowers it.
 */
#include "shell/back_key.hpp"

namespace shell {

bool BackKey::titleScreenLoaded() const {
    if (!app_.scenewright()) return false;
    for (const char* name : kTitleScreens)
        if (app_.scenewright()->isLoaded(name)) return true;
    return false;
}

bool BackKey::onKeyEvent(const eng::KeyEvent& event) {
    if (event.keyName != eng::kKeyBack || event.phase != eng::KeyPhase::Down) return false;
    if (titleScreenLoaded()) {
        // A repeat press is still reported as handled.
        if (!exitDialogShown_) {
            exitDialogShown_ = true;
            app_.alerts().showAlert(owner_, kExitTitle, kExitMessage, {kExitNo, kExitYes},
                                    [this](const eng::AlertEvent& e) { onExitChoice(e); });
        }
        return true;
    }
    app_.setSwitchscene(true);
    // Each press lowers the flag 350 ms after itself, whatever presses came in between.
    owner_.after(kSwitchsceneMs, [this](const eng::TimerEvent&) { resetSwitchscene(); });
    return true;
}

void BackKey::onExitChoice(const eng::AlertEvent& event) {
    // Cleared for every answer, so a later press can ask again.
    exitDialogShown_ = false;
    if (event.action == eng::alertClicked && event.index == kExitYesButton) app_.runtime().requestExit(0);
}

}  // namespace shell
