/*
 * Builds the title screen and, on leaving, takes it apart again. The build copies the settings box
 * into `read_`, makes the objects with places that depend on those values, inserts them into one
 * group and only then registers the listeners, so handlers find their objects made. From then on a
 * frame listener re-stacks the group every frame, while touches reach the handlers through
 * `pressSequence` and alpha changes go through `fade` or `setAtOnce`, which share one record of
 * running tweens per object. Leaving goes through `leaveTitle`, which removes the listeners and
 * saves the strip's place before the scene changes.
 */
#include "scenes/title_scene.hpp"

#include <string>
#include <vector>

#include "engine/text/font_library.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "shell/textutil.hpp"

namespace scenes {

using namespace title;

// Uses the default `TitleLayout`; the other constructor takes a scene name and a layout, so that a
// different form can reuse the whole build.
TitleScene::TitleScene(shell::App& app) : TitleScene(app, shell::kTitleScene, TitleLayout{}) {}

TitleScene::TitleScene(shell::App& app, std::string sceneName, const TitleLayout& layout)
    : GameScene(app, std::move(sceneName)), layout_(layout) {}

// Makes a picture with no parent. It joins the scene only when it is inserted into `sceneGroup_`,
// so the order in which objects are made does not decide how they stack. The name pointer may come
// from a temporary string, as with the thumbnails, which lives until this call returns.
eng::Handle<eng::Image> TitleScene::image(const std::string& file, double w, double h, const char* name) {
    auto img = app_.display().newImage(nullptr, file, w, h);
    img->setName(name);
    return img;
}

eng::Handle<eng::Text> TitleScene::text(std::string_view content, std::string_view font, double size,
                                        const char* name) {
    auto t = app_.text().newText(nullptr, content, font, size);
    t->setName(name);
    return t;
}

// Has to run before anything is made: `adsActive` chooses the places of the parents' and settings
// buttons, and `puzzlePlace` those of the thumbnails. The box stays reachable through
// `settingsBox_`, since the panel and the leaving steps write to it, while `read_` holds the
// working values.
void TitleScene::readSettings() {
    settingsBox_ = &app_.settingsBox();
    const eng::Box& box = *settingsBox_;
    read_.puzzlePlace = shell::settings::puzzlePlace(box);
    read_.adsActive = shell::settings::adsActive(box);
    read_.numberOfPieces = shell::settings::numberOfPieces(box);
    read_.backHelp = shell::settings::backHelp(box);
    read_.showOutline = shell::settings::outline(box);
    // Overrides only the working copy. The box keeps its stored value, and the layout without the
    // banner is used for this visit.
    if (app_.flags().otherapp) read_.adsActive = false;
    strip_ = Strip{};
}

// The order matters: settings first, then the objects, their insertion, the shifts for `otherapp`,
// and the listeners last. `makeRestackOrder`, called from `registerListeners`, copies the handles
// of the two banner hints, so they must exist by then.
shell::SceneScreen TitleScene::create(const shell::SceneParams*) {
    sceneGroup_ = app_.display().newGroup();
    sceneGroup_->setName("titleGroup");
    readSettings();

    makeChooser();
    insertInBuildOrder();
    // The banner's pieces are made with alpha 0 whether or not the banner is wanted; this fade is
    // what brings them in. With `adsActive` false they stay at 0, yet the handles are still valid
    // for the listeners and the re-stacking.
    if (read_.adsActive) {
        for (const eng::Handle<eng::DisplayObject>& obj :
             {eng::Handle<eng::DisplayObject>(banner_.promoPicture),
              eng::Handle<eng::DisplayObject>(banner_.promoText),
              eng::Handle<eng::DisplayObject>(banner_.bannerPlate),
              eng::Handle<eng::DisplayObject>(banner_.bannerClose)})
            fade(obj, 1, kBannerFadeMs);
    }
    const eng::Color hintColour{kBannerHintColour[0], kBannerHintColour[1], kBannerHintColour[2], 1};
    banner_.promoHint = text(app_.tr(shell::keyHoldForThreeSeconds), eng::systemFont, kHintSize, "promoHint");
    banner_.promoHint->setPosition(kPromoHintX, kBannerHintY);
    banner_.closeHint = text(app_.tr(shell::keyHoldToRemoveNotices), eng::systemFont, kHintSize, "closeHint");
    banner_.closeHint->setPosition(kCloseHintX, kBannerHintY);
    for (const auto& hint : {banner_.promoHint, banner_.closeHint}) {
        hint->setFillColor(hintColour);
        hint->setAlpha(0);
        sceneGroup_->insert(hint);
    }
    // Runs on every frame from here on, but `onParentsHoldFrame` returns at once unless a press
    // has set `parentsHoldActive`. The banner's counters differ: they are registered by the press
    // itself.
    scope().addFrameListener("onParentsHoldFrame", [this](const eng::FrameEvent&) { onParentsHoldFrame(); });
    // Whatever is inserted here, and the logo after it, lies on top only until the first frame.
    // `restackEachFrame` then lifts its own list above them, while the background, inserted first
    // of all and not in that list, stays at the bottom.
    insertBackdrop(sceneGroup_);
    sceneGroup_->insert(chooser_.titleLogo);

    // These moves come after `makeChooser` because the back arrow and the save label took their x
    // from the settings button's earlier place and do not follow it. All four are set to x 240
    // exactly, without the one-unit shifts used elsewhere.
    if (app_.flags().otherapp) {
        chooser_.parentsButton->setVisible(false);
        chooser_.parentsLabel->setVisible(false);
        chooser_.settingsButton->setX(kCentredX);
        chooser_.settingsLabel->setX(kCentredX);
        panel_.settingsBackArrow->setX(kCentredX);
        panel_.saveLabel->setX(kCentredX);
    }
    registerListeners();
    return {sceneGroup_, {}, {}};
}

// Makes the objects in the order of the build: the parents' button and label, the thumbnails, the logo,
// the banner, the background, the button sound, the parents' hint, the settings button, its back arrow,
// its label, then the rest of the settings panel.
void TitleScene::makeChooser() {
    const std::string& language = app_.language();
    const bool english = language == kEnglish;
    Chooser& c = chooser_;

    // With the banner the button stands at x 407, to the right of it; without the banner it moves
    // to 185. The label and the hint are placed from the same value, so the three keep together.
    const double parentsX = read_.adsActive ? kParentsButtonXWithBanner : kParentsButtonXWithoutBanner;
    c.parentsButton = image(kParentsButtonFile, kParentsButtonW, kParentsButtonH, "parentsButton");
    c.parentsButton->setScale(kParentsButtonScale, kParentsButtonScale);
    c.parentsButton->setPosition(parentsX, kParentsButtonY);
    if (english) {
        // For "en" the name comes out as "parents-button-en.png". Other languages get a text
        // object instead, so no picture is needed for them.
        c.parentsLabel = image(kParentsLabelFilePrefix + language + kPngSuffix, kParentsLabelImageW,
                               kParentsLabelImageH, "parentsLabel");
        c.parentsLabel->setPosition(parentsX + kParentsLabelShift, kParentsButtonY);
    } else {
        auto label = text(app_.tr(shell::keyParents), eng::fontCoolvetica, parentsLabelTextSize(language),
                          "parentsLabel");
        label->setFillColor(kParentsLabelColour[0], kParentsLabelColour[1], kParentsLabelColour[2]);
        // The y is 278 - 7 = 271 plus the text nudge. The picture used for English needs neither
        // correction and stands at 278.
        label->setPosition(parentsX + kParentsLabelShift,
                           kParentsButtonY - kParentsLabelRaise + app_.textfactor());
        c.parentsLabel = label;
    }
    c.parentsLabel->setScale(kParentsLabelScale, kParentsLabelScale);

    for (int i = 1; i <= kThumbnailCount; ++i) {
        const std::string name = "thumbnail" + std::to_string(i);
        auto thumb = image(kThumbnailFilePrefix + std::to_string(i) + kJpgSuffix, kThumbnailW, kThumbnailH,
                           name.c_str());
        // `puzzlePlace` is the x of thumbnail 1, and the others follow at 200 units each. With a
        // place of 40, thumbnail 2 stands at 240 and thumbnail 12 at 40 + 200 * 11 = 2240.
        // `runLeavingSteps` stores the same x, so the strip returns to where it was left.
        thumb->setPosition(read_.puzzlePlace + kThumbnailSpacing * (i - 1), layout_.thumbnailY);
        c.thumbnails[static_cast<std::size_t>(i - 1)] = thumb;
    }

    const TitleLayout& l = layout_;
    c.titleLogo = image(std::string(l.logo), l.logoW, l.logoH, "titleLogo");
    c.titleLogo->setScale(l.logoScale, l.logoScale);
    c.titleLogo->setPosition(l.logoX, l.logoY);

    makeBanner();

    c.background = image(std::string(l.background), l.backgroundW, l.backgroundH, "background");
    // Anchored at its top left corner, because the layout gives the background's left and top
    // edges rather than its centre.
    c.background->setAnchor(0, 0);
    c.background->setPosition(l.backgroundLeft, l.backgroundTop);

    buttonSound_ = scope().loadSound(kButtonSoundFile);

    gate_.parentsHint =
        text(app_.tr(shell::keyHoldForThreeSeconds), eng::systemFont, kHintSize, "parentsHint");
    // The hint stands above the button at y 278 - 42 = 236. Its x is 2 units to the right of the
    // button's centre, or 5 to the left for "ru" and "pt".
    gate_.parentsHint->setPosition(parentsX + parentsHintShift(language),
                                   kParentsButtonY - kParentsHintRaise);
    gate_.parentsHint->setFillColor(l.parentsHintColour);
    gate_.parentsHint->setAlpha(0);

    // The back arrow takes its place from this x too, one unit left and up: with the banner the
    // button is at (35, 270) and the arrow at (34, 269). The panel's fade can therefore exchange
    // the two on the same spot.
    const double settingsX = read_.adsActive ? kSettingsButtonXWithBanner : kSettingsButtonXWithoutBanner;
    c.settingsButton = image(kSettingsButtonFile, kSettingsButtonW, kSettingsButtonH, "settingsButton");
    c.settingsButton->setScale(kSettingsButtonScale, kSettingsButtonScale);
    c.settingsButton->setPosition(settingsX, kSettingsButtonY);

    panel_.settingsBackArrow = image(kBackArrowFile, kBackArrowW, kBackArrowH, "settingsBackArrow");
    panel_.settingsBackArrow->setScale(kBackArrowScale, kBackArrowScale);
    panel_.settingsBackArrow->setPosition(settingsX + kBackArrowShift, kSettingsButtonY + kBackArrowShift);
    panel_.settingsBackArrow->setAlpha(0);

    c.settingsLabel = shell::textutil::newCenteredMultilineText(
        app_.text(), {app_.tr(shell::keyPuzzle), app_.tr(shell::keySettings)},
        std::string(eng::fontPrintBold), kSettingsLabelSize);
    c.settingsLabel->setName("settingsLabel");
    // Changes the lines after the group has been made at size 12: "es" goes to 10 and "ru" to 11.
    // For the other languages the function returns 0 and the loop is skipped. The cast relies on
    // every child of the group being a text.
    if (const double size = settingsLabelLineSize(language); size > 0) {
        shell::textutil::loopGroup(c.settingsLabel, [size](eng::Handle<eng::DisplayObject> line) {
            eng::handleCast<eng::Text>(line)->setFontSize(size);
        });
    }
    c.settingsLabel->setPosition(
        settingsX + kSettingsLabelShift,
        kSettingsButtonY + (english ? kSettingsLabelDropEnglish : kSettingsLabelDropOther));

    // Must follow the settings button, whose position `makePanel` reads for the save label.
    makePanel();
}

// Makes the banner in full even when it will not be shown, so that the code which inserts,
// re-stacks and listens to its pieces needs no separate case. `creative` supplies the picture and
// the prefix of the text's file name, to which the language and ".png" are added.
void TitleScene::makeBanner() {
    Banner& b = banner_;
    const double shift = layout_.bannerShift;
    const Creative ad = creative();
    b.bannerPlate = image(kBannerPlateFile, kBannerPlateW, kBannerPlateH, "bannerPlate");
    b.bannerPlate->setScale(kBannerPlateXScale, kBannerPlateYScale);
    b.bannerPlate->setPosition(kBannerPlateX + shift, kBannerPlateY);
    b.promoPicture = image(std::string(ad.picture), kPromoPictureW, kPromoPictureH, "promoPicture");
    b.promoPicture->setScale(kPromoPictureScale, kPromoPictureScale);
    b.promoPicture->setPosition(kPromoPictureX + shift, kPromoPictureY);
    b.promoText = image(std::string(ad.textPrefix) + app_.language() + kPngSuffix, kPromoTextW, kPromoTextH,
                        "promoText");
    b.promoText->setScale(kPromoTextScale, kPromoTextScale);
    b.promoText->setPosition(kPromoTextX + shift, kPromoTextY);
    b.promoText->setFillColor(layout_.promoTextTint);
    b.bannerClose = image(kBannerCloseFile, kBannerCloseW, kBannerCloseH, "bannerClose");
    b.bannerClose->setScale(kBannerCloseScale, kBannerCloseScale);
    b.bannerClose->setPosition(kBannerCloseX + shift, kBannerCloseY);
    for (const auto& obj : {b.bannerPlate, b.promoPicture, b.promoText, b.bannerClose}) obj->setAlpha(0);
}

// Makes the panel with everything at alpha 0, and from the values in `read_`, so the count and the
// on/off words are already right when `showPanel` fades them in. A language without a row of its
// own takes the places and sizes of the English one.
void TitleScene::makePanel() {
    const std::string& language = app_.language();
    const PanelTextRow& row = panelTextRow(language);
    Panel& p = panel_;
    auto panel = [this](const char* file, double x, const char* name) {
        auto img = image(file, kPanelW, kPanelH, name);
        img->setScale(kPanelScale, kPanelScale);
        img->setPosition(x, layout_.panelY);
        return img;
    };
    auto outline = [this](int count, double x, const std::string& name) {
        auto img = image(std::to_string(count) + kOutlineFileSuffix, kOutlineW, kOutlineH, name.c_str());
        img->setScale(kOutlineScale, kOutlineScale);
        img->setPosition(x, layout_.panelY);
        return img;
    };
    p.piecesPanel = panel(kPiecesPanelFile, kPiecesPanelX, "piecesPanel");
    p.backHelpPanel = panel(kBlankPanelFile, kBackHelpPanelX, "backHelpPanel");
    p.outlinePanel = panel(kBlankPanelFile, kOutlinePanelX, "outlinePanel");
    // Overlay i must belong to `kPieceCounts[i]`, as `gridOverlay` finds an overlay by the
    // position of its count in that array: 16 is at index 2 and gives `gridOverlays[2]`, the
    // picture "16outline.png". All five share the place of the pieces panel, and `showPanel` fades
    // in only the one for the current count.
    for (std::size_t i = 0; i < kPieceCounts.size(); ++i)
        p.gridOverlays[i] =
            outline(kPieceCounts[i], kPiecesPanelX, "gridOverlay" + std::to_string(kPieceCounts[i]));
    p.backHelpPreview = panel(kPiecesPanelFile, kBackHelpPanelX, "backHelpPreview");
    p.outlinePreview = outline(kPreviewOutlineCount, kOutlinePanelX, "outlinePreview");
    if (layout_.labelStrip) {
        p.labelStrip =
            app_.display().newRect(nullptr, kLabelStripX, kLabelStripY, kLabelStripW, kLabelStripH);
        p.labelStrip->setName("labelStrip");
    }

    auto panelText = [&](std::string_view content, PanelTextPlace place, bool byLeftEdge, const char* name) {
        auto t = text(content, eng::fontCoolvetica, place.size, name);
        t->setFillColor(layout_.panelTextColour);
        // Anchoring at the left edge keeps the start of the number fixed when its width changes,
        // for instance from "9" to "12", so it does not shift about its centre on a tap.
        if (byLeftEdge) t->setAnchorX(0);
        t->setPosition(place.x, layout_.panelTextY);
        return t;
    };
    p.piecesCount = panelText(std::to_string(read_.numberOfPieces), row.piecesCount, true, "piecesCount");
    p.piecesLabel = panelText(app_.tr(shell::keyPieces), row.piecesLabel, true, "piecesLabel");
    p.backHelpLabel = panelText(app_.tr(shell::keyBackground), row.backHelpLabel, false, "backHelpLabel");
    p.backHelpState = panelText(app_.tr(read_.backHelp ? shell::keyOn : shell::keyOff), row.backHelpState,
                                false, "backHelpState");
    p.outlineLabel = panelText(app_.tr(shell::keyOutline), row.outlineLabel, false, "outlineLabel");
    p.outlineState = panelText(app_.tr(read_.showOutline ? shell::keyOn : shell::keyOff), row.outlineState,
                               false, "outlineState");

    p.saveLabel = text(app_.tr(shell::keySave), eng::fontPrintBold, saveLabelSize(language), "saveLabel");
    // Taken from the button's actual position, so it suits both layouts: with the banner the label
    // stands at (34, 300), without it at (319, 300).
    p.saveLabel->setPosition(chooser_.settingsButton->x() + kSaveLabelShift,
                             chooser_.settingsButton->y() + kSaveLabelDrop);

    for (const eng::Handle<eng::DisplayObject>& obj : std::vector<eng::Handle<eng::DisplayObject>>{
             p.piecesPanel, p.backHelpPanel, p.outlinePanel, p.gridOverlays[0], p.gridOverlays[1],
             p.gridOverlays[2], p.gridOverlays[3], p.gridOverlays[4], p.backHelpPreview, p.outlinePreview,
             p.labelStrip, p.piecesCount, p.piecesLabel, p.backHelpLabel, p.backHelpState, p.outlineLabel,
             p.outlineState, p.saveLabel})
        obj->setAlpha(0);
}

// A later insert stands above an earlier one, so this list reads from bottom to top. The logo and
// the two banner hints are left out, as `create` inserts them itself.
void TitleScene::insertInBuildOrder() {
    const Chooser& c = chooser_;
    const Panel& p = panel_;
    const Banner& b = banner_;
    std::vector<eng::Handle<eng::DisplayObject>> order{c.background,   b.bannerPlate,   b.promoText,
                                                       b.promoPicture, c.parentsButton, c.parentsLabel};
    order.insert(order.end(), c.thumbnails.begin(), c.thumbnails.end());
    order.insert(order.end(), {c.settingsButton, p.piecesPanel, p.backHelpPanel, p.outlinePanel});
    order.insert(order.end(), p.gridOverlays.begin(), p.gridOverlays.end());
    order.insert(order.end(),
                 {p.backHelpPreview, p.outlinePreview, p.labelStrip, gate_.parentsHint, c.settingsLabel,
                  p.saveLabel, p.backHelpState, p.outlineState, p.piecesLabel, p.piecesCount, p.backHelpLabel,
                  p.outlineLabel, p.settingsBackArrow, b.bannerClose});
    for (const auto& obj : order) sceneGroup_->insert(obj);
}

// The key is the name under which the listener is removed later. Each key used here has to match
// the one in `removeTitleListeners`, or the handler would outlive the leaving steps.
void TitleScene::addTouch(const eng::Handle<eng::DisplayObject>& obj, const char* key,
                          std::function<bool(const eng::TouchEvent&)> fn) {
    scope().addTouchListener(obj, key, std::move(fn));
}

void TitleScene::removeTouch(const eng::Handle<eng::DisplayObject>& obj, const char* key) {
    app_.runtime().touch().removeTouchListener(obj, key);
}

// The listeners of the end of the build, in their order; the parents' counter came first, mid-build.
void TitleScene::registerListeners() {
    makeRestackOrder();
    addTouch(banner_.bannerClose, "onCloseTouch",
             [this](const eng::TouchEvent& e) { return onCloseTouch(e); });
    addTouch(banner_.promoPicture, "onPromoTouch",
             [this](const eng::TouchEvent& e) { return onPromoTouch(e); });
    addThumbnailHandlers();
    addSettingsButtonHandler();
    addTouch(panel_.settingsBackArrow, "closeSettingsPanel",
             [this](const eng::TouchEvent& e) { return closeSettingsPanel(e); });
    addTouch(panel_.piecesPanel, "onPiecesPanelTouch",
             [this](const eng::TouchEvent& e) { return onPiecesPanelTouch(e); });
    addTouch(panel_.backHelpPanel, "onBackHelpPanelTouch",
             [this](const eng::TouchEvent& e) { return onBackHelpPanelTouch(e); });
    addTouch(panel_.outlinePanel, "onOutlinePanelTouch",
             [this](const eng::TouchEvent& e) { return onOutlinePanelTouch(e); });
    addTouch(chooser_.parentsButton, "onParentsTouch",
             [this](const eng::TouchEvent& e) { return onParentsTouch(e); });
    scope().addFrameListener("restackEachFrame", [this](const eng::FrameEvent&) { restackEachFrame(); });
    addBackgroundHandler();
}

// The order of every frame: the label strip lowest, the hints under the panel's texts.
void TitleScene::makeRestackOrder() {
    const Chooser& c = chooser_;
    const Panel& p = panel_;
    const Banner& b = banner_;
    // The background, the logo and the backdrop are missing on purpose: each object listed is
    // raised above everything that is not, which keeps those three below the controls.
    restackOrder_ = {p.labelStrip,   b.bannerPlate,   b.promoText,
                     b.promoPicture, c.parentsButton, c.parentsLabel};
    restackOrder_.insert(restackOrder_.end(), c.thumbnails.begin(), c.thumbnails.end());
    restackOrder_.insert(restackOrder_.end(),
                         {c.settingsButton, p.piecesPanel, p.backHelpPanel, p.outlinePanel});
    restackOrder_.insert(restackOrder_.end(), p.gridOverlays.begin(), p.gridOverlays.end());
    restackOrder_.insert(
        restackOrder_.end(),
        {p.backHelpPreview, p.outlinePreview, gate_.parentsHint, c.settingsLabel, p.saveLabel, b.promoHint,
         b.closeHint, p.backHelpState, p.outlineState, p.piecesLabel, p.piecesCount, p.backHelpLabel,
         p.outlineLabel, p.settingsBackArrow, b.bannerClose});
    // A form without the label strip re-stacks the others in the same order.
    std::erase_if(restackOrder_, [](const eng::Handle<eng::DisplayObject>& obj) { return !obj; });
}

// Inserting an object that is already in the group raises it to the top. Going through the whole
// list in order thus leaves the last entry, the banner's close button, highest, whatever was
// inserted since the last frame.
void TitleScene::restackEachFrame() {
    for (const auto& obj : restackOrder_) sceneGroup_->insert(obj);
}

// Keeps at most one fade per object, found by its address. A request for the alpha already being
// approached leaves the running tween alone, so repeating it does not start the time again. A
// request for another alpha cancels the tween first, since two would both write the alpha: a
// settings button fading to 0 turns back towards 1 from where it is when the panel closes.
void TitleScene::fade(const eng::Handle<eng::DisplayObject>& obj, double alpha, double ms) {
    Fade& f = fades_[obj.get()];
    if (app_.runtime().tweens().running(f.tween)) {
        if (f.alpha == alpha) return;
        app_.runtime().cancelTween(f.tween);
    }
    f = {scope().to(obj, {.alpha = alpha}, ms), alpha};
}

// The running fade has to be cancelled before the alpha is set, or its next step would overwrite
// the value. This matters when a panel is tapped while it is still fading in.
void TitleScene::setAtOnce(const eng::Handle<eng::DisplayObject>& obj, double alpha) {
    app_.runtime().cancelTween(fades_[obj.get()].tween);
    obj->setAlpha(alpha);
}

// The press sequence of every control but the thumbnails. The title's controls all sound and take
// every touch while pressed; they act on a cancel of their press as on its end, and on an end they did
// not see begin.
bool TitleScene::pressSequence(const eng::TouchEvent& e, bool& active, shell::PressSteps steps) {
    steps.focusOnTouch = false;
    steps.sound = [this] { app_.audio().play(buttonSound_); };
    steps.cancel = shell::PressSteps::Cancel::release;
    steps.releasesUnseenEnds = true;
    shell::trackPress(app_.runtime().touch(), e, active, steps);
    return false;
}

// The handle is emptied after the release so that no handle to a released sound is left behind.
void TitleScene::disposeButtonSound() {
    scope().release(buttonSound_);
    buttonSound_ = {};
}

// Removes by the keys given at registration. The banner's hold counters are not in this list
// because they exist only during a press; `runLeavingSteps` takes them off.
void TitleScene::removeTitleListeners() {
    removeTouch(banner_.promoPicture, "onPromoTouch");
    removeTouch(banner_.bannerClose, "onCloseTouch");
    // When the parents' gate opens its screen, `parentsHoldActive` is still true. Without this
    // removal the counter would go on during the crossfade and could ask for the scene change
    // again.
    scope().removeFrameListener("onParentsHoldFrame");
    removeTouch(chooser_.parentsButton, "onParentsTouch");
    scope().removeFrameListener("restackEachFrame");
    removeTouch(chooser_.background, "onBackgroundTouch");
    for (const auto& thumb : chooser_.thumbnails) removeTouch(thumb, "onThumbnailTouch");
    removeTouch(chooser_.settingsButton, "openSettingsPanel");
    removeTouch(panel_.settingsBackArrow, "closeSettingsPanel");
    removeTouch(panel_.piecesPanel, "onPiecesPanelTouch");
    removeTouch(panel_.backHelpPanel, "onBackHelpPanelTouch");
    removeTouch(panel_.outlinePanel, "onOutlinePanelTouch");
}

// A banner hold still counting is stopped too, so that it never acts on a title that is gone.
void TitleScene::runLeavingSteps() {
    disposeButtonSound();
    removeTitleListeners();
    scope().removeFrameListener("onPromoHoldFrame");
    scope().removeFrameListener("onCloseHoldFrame");
    // Thumbnail 1 stands for the whole strip, as the others are placed from its x. The save also
    // writes any panel choice that was set in the box but not yet saved with the back arrow.
    settingsBox_->set(shell::settings::kPuzzlePlace, chooser_.thumbnails[0]->x());
    settingsBox_->save();
}

// The leaving steps run at once even when the change is delayed, so in the 100 ms before it no
// control of the title can start a second change.
void TitleScene::leaveTitle(const std::string& next, bool afterDelay) {
    runLeavingSteps();
    // Holds its own copy of `next`, because with a delay it runs after this call has returned and
    // the caller's string may be gone.
    auto change = [this, next] { app_.scenewright()->changeScene(next.c_str(), shell::kEffectCrossfade); };
    if (afterDelay) {
        scope().after(
            kPuzzleChangeDelayMs, [change](const eng::TimerEvent&) { change(); }, "changeScene");
    } else {
        // On this path the finger may still be down, since a hold acts before the release.
        // Clearing the focus frees that touch from the title's control before the next scene comes
        // in.
        gate_.parentsHoldFrames = 0;
        app_.runtime().touch().clearFocus();
        change();
    }
}

}  // namespace scenes
