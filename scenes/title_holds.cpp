// The title's three hold gates: the parents' button, which opens the parents' screen, and the banner's
// picture and close button, which open the store and remove the banner. A press dims the control,
// shows its hint and arms a count of frames; the control acts on the frame on which the count passes
// 100. Sliding off the box disarms the hold, and so does any end of the pressing touch, so a gate never
// acts with no finger down.
#include "scenes/title_scene.hpp"
#include "shell/hit_box.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "shell/store/store_links.hpp"

namespace scenes {

using namespace title;

// --- Parents' gate ---

bool TitleScene::onParentsTouch(const eng::TouchEvent& e) {
    shell::PressSteps steps;
    steps.control = chooser_.parentsButton;
    steps.inside = shell::pointInObject;
    steps.dim = [this](double a) {
        chooser_.parentsButton->setAlpha(a);
        chooser_.parentsLabel->setAlpha(a);
    };
    steps.start = [this] {
        gate_.parentsHoldActive = true;
        fade(gate_.parentsHint, 1, kHintFadeMs);
    };
    steps.slideOff = [this] { stopParentsHold(); };
    steps.release = [this](bool inside, bool wasPressed) {
        if (inside || wasPressed) stopParentsHold();
    };
    return pressSequence(e, chooser_.parentsActive, steps);
}

void TitleScene::stopParentsHold() {
    gate_.parentsHoldActive = false;
    gate_.parentsHoldFrames = 0;
    fade(gate_.parentsHint, 0, kHintFadeMs);
    chooser_.parentsButton->setAlpha(1);
    chooser_.parentsLabel->setAlpha(1);
}

void TitleScene::onParentsHoldFrame() {
    if (!gate_.parentsHoldActive) return;
    ++gate_.parentsHoldFrames;
    if (gate_.parentsHoldFrames > kHoldFrames) openParentsScreen();
}

// The button, its label and the hint stay as they are while the title fades out.
void TitleScene::openParentsScreen() {
    leaveTitle(shell::kCreditsScene, false);
}

// --- The banner's holds ---

// Both banner holds: a press registers the hold's counter, which runs until the hold acts or stops.
bool TitleScene::bannerHoldTouch(const eng::TouchEvent& e, const eng::Handle<eng::Image>& control,
                                 const eng::Handle<eng::Text>& hint, const char* counter,
                                 void (TitleScene::*onFrame)(), void (TitleScene::*cancel)(), bool& active) {
    shell::PressSteps steps;
    steps.control = control;
    steps.inside = shell::pointInObject;
    steps.dim = [control](double a) { control->setAlpha(a); };
    steps.start = [this, hint, counter, onFrame] {
        fade(hint, 1, kHintFadeMs);
        scope().addFrameListener(counter, [this, onFrame](const eng::FrameEvent&) { (this->*onFrame)(); });
    };
    steps.slideOff = [this, cancel] { (this->*cancel)(); };
    steps.release = [this, cancel](bool inside, bool wasPressed) {
        if (inside || wasPressed) (this->*cancel)();
    };
    return pressSequence(e, active, steps);
}

bool TitleScene::onPromoTouch(const eng::TouchEvent& e) {
    return bannerHoldTouch(e, banner_.promoPicture, banner_.promoHint, "onPromoHoldFrame",
                           &TitleScene::onPromoHoldFrame, &TitleScene::cancelPromoHold, banner_.promoActive);
}

bool TitleScene::onCloseTouch(const eng::TouchEvent& e) {
    return bannerHoldTouch(e, banner_.bannerClose, banner_.closeHint, "onCloseHoldFrame",
                           &TitleScene::onCloseHoldFrame, &TitleScene::cancelCloseHold, banner_.closeActive);
}

void TitleScene::cancelPromoHold() {
    scope().removeFrameListener("onPromoHoldFrame");
    fade(banner_.promoHint, 0, kHintFadeMs);
    banner_.promoHoldFrames = 0;
    banner_.promoPicture->setAlpha(1);
}

// A removed banner's close button is left to its fade-out.
void TitleScene::cancelCloseHold() {
    scope().removeFrameListener("onCloseHoldFrame");
    fade(banner_.closeHint, 0, kHintFadeMs);
    banner_.closeHoldFrames = 0;
    if (read_.adsActive) banner_.bannerClose->setAlpha(1);
}

void TitleScene::onPromoHoldFrame() {
    if (++banner_.promoHoldFrames <= kHoldFrames) return;
    banner_.promoHoldFrames = 0;
    scope().removeFrameListener("onPromoHoldFrame");
    fade(banner_.promoHint, 0, kHintFadeMs);
    banner_.promoPicture->setAlpha(1);
    app_.runtime().touch().clearFocus();
    openPromotion();
}

void TitleScene::openPromotion() {
    if (auto link = shell::promotionLink(app_.flags(), app_.storeSettings())) app_.links().openURL(*link);
}

// Removes the banner for good: the box is saved at once, so every later title is built without it.
void TitleScene::onCloseHoldFrame() {
    if (++banner_.closeHoldFrames <= kHoldFrames) return;
    app_.runtime().touch().clearFocus();
    for (const eng::Handle<eng::DisplayObject>& obj : {eng::Handle<eng::DisplayObject>(banner_.promoPicture),
                                                       eng::Handle<eng::DisplayObject>(banner_.promoText),
                                                       eng::Handle<eng::DisplayObject>(banner_.bannerPlate),
                                                       eng::Handle<eng::DisplayObject>(banner_.bannerClose),
                                                       eng::Handle<eng::DisplayObject>(banner_.closeHint)})
        fade(obj, 0, kBannerFadeMs);
    settingsBox_->set(shell::settings::kAdsActive, false);
    settingsBox_->save();
    read_.adsActive = shell::settings::adsActive(*settingsBox_);
    banner_.closeHoldFrames = 0;
    scope().removeFrameListener("onCloseHoldFrame");
}

}  // namespace scenes
