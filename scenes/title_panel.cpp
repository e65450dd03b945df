// The settings panel: the settings button swaps the strip for three panels (the piece count, the
// background help and the outline) over a white label strip; the back arrow in the button's place saves
// the settings box and swaps the strip back. Each change is stored in the box at once.
//
// While the two sets of objects cross-fade, only the set that is coming in answers: a panel or the back
// arrow fading out lets a touch go on to the thumbnails and the settings button beneath, and the panel
// is never opened or closed twice over.
#include <algorithm>

#include "scenes/title_scene.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/settings.hpp"

namespace scenes {

using namespace title;

eng::Handle<eng::Image> TitleScene::gridOverlay(int count) const {
    const auto it = std::find(kPieceCounts.begin(), kPieceCounts.end(), count);
    if (it == kPieceCounts.end()) return {};
    return panel_.gridOverlays[static_cast<std::size_t>(it - kPieceCounts.begin())];
}

void TitleScene::showPanel(bool open) {
    Panel& p = panel_;
    p.open = open;
    const double in = open ? 1 : 0, out = open ? 0 : 1;
    for (const auto& thumb : chooser_.thumbnails) fade(thumb, out, kPanelFadeMs);
    fade(chooser_.settingsButton, out, kPanelFadeMs);
    fade(chooser_.settingsLabel, out, kPanelFadeMs);
    for (const eng::Handle<eng::DisplayObject>& obj : std::vector<eng::Handle<eng::DisplayObject>>{
             p.saveLabel, p.outlineState, p.backHelpState, p.piecesPanel, p.backHelpPanel, p.outlinePanel,
             p.piecesLabel, p.piecesCount, p.backHelpLabel, p.outlineLabel, p.settingsBackArrow})
        fade(obj, in, kPanelFadeMs);
    if (p.labelStrip) fade(p.labelStrip, open ? kLabelStripAlpha : 0, kPanelFadeMs);
    fade(gridOverlay(read_.numberOfPieces), in, kPanelFadeMs);
    if (read_.backHelp) fade(p.backHelpPreview, open ? kBackHelpPreviewAlpha : 0, kPanelFadeMs);
    if (read_.showOutline) fade(p.outlinePreview, in, kPanelFadeMs);
}

bool TitleScene::openSettingsPanel(const eng::TouchEvent& e) {
    shell::PressSteps steps;
    steps.control = chooser_.settingsButton;
    steps.dim = [this](double a) { chooser_.settingsButton->setAlpha(a); };
    steps.release = [this](bool, bool) {
        if (!panel_.open) {
            showPanel(true);
            removeChooserHandlers();
        }
        chooser_.settingsButton->setAlpha(1);
    };
    return pressSequence(e, chooser_.settingsActive, steps);
}

bool TitleScene::closeSettingsPanel(const eng::TouchEvent& e) {
    if (!panel_.open) return false;
    shell::PressSteps steps;
    steps.control = panel_.settingsBackArrow;
    steps.dim = [this](double a) { panel_.settingsBackArrow->setAlpha(a); };
    steps.release = [this](bool, bool) {
        settingsBox_->save();
        showPanel(false);
        addChooserHandlers();
        panel_.settingsBackArrow->setAlpha(1);
    };
    return pressSequence(e, panel_.arrowActive, steps);
}

bool TitleScene::panelTouch(const eng::TouchEvent& e, const eng::Handle<eng::Image>& panel, bool& active,
                            const std::function<void()>& action) {
    if (!panel_.open) return false;
    shell::PressSteps steps;
    steps.control = panel;
    steps.release = [panel, &action](bool, bool) {
        action();
        panel->setAlpha(1);
    };
    return pressSequence(e, active, steps);
}

bool TitleScene::onPiecesPanelTouch(const eng::TouchEvent& e) {
    return panelTouch(e, panel_.piecesPanel, panel_.piecesActive, [this] {
        const auto it = std::find(kPieceCounts.begin(), kPieceCounts.end(), read_.numberOfPieces);
        if (it == kPieceCounts.end()) return;
        const int next = std::next(it) == kPieceCounts.end() ? kPieceCounts.front() : *std::next(it);
        setAtOnce(gridOverlay(read_.numberOfPieces), 0);
        setAtOnce(gridOverlay(next), 1);
        read_.numberOfPieces = next;
        panel_.piecesCount->setText(std::to_string(next));
        settingsBox_->set(shell::settings::kNumberOfPieces, next);
    });
}

bool TitleScene::onBackHelpPanelTouch(const eng::TouchEvent& e) {
    return panelTouch(e, panel_.backHelpPanel, panel_.backHelpActive, [this] {
        read_.backHelp = !read_.backHelp;
        setAtOnce(panel_.backHelpPreview, read_.backHelp ? kBackHelpPreviewAlpha : 0);
        panel_.backHelpState->setText(app_.tr(read_.backHelp ? shell::keyOn : shell::keyOff));
        settingsBox_->set(shell::settings::kBackHelp, read_.backHelp);
    });
}

bool TitleScene::onOutlinePanelTouch(const eng::TouchEvent& e) {
    return panelTouch(e, panel_.outlinePanel, panel_.outlineActive, [this] {
        read_.showOutline = !read_.showOutline;
        panel_.outlineState->setText(app_.tr(read_.showOutline ? shell::keyOn : shell::keyOff));
        setAtOnce(panel_.outlinePreview, read_.showOutline ? 1 : 0);
        settingsBox_->set(shell::settings::kOutline, read_.showOutline);
    });
}

}  // namespace scenes
