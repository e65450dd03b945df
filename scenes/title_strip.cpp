// The thumbnail strip: twelve thumbnails 200 apart that scroll sideways by a drag of a thumbnail (one
// to one) or of the background (a quarter faster), between two bounds that a step never crosses; a tap
// on a thumbnail opens its puzzle.
#include "scenes/title_scene.hpp"
#include "shell/press.hpp"
#include "shell/scene_names.hpp"

namespace scenes {

using namespace title;

void TitleScene::scrollStrip(double step) {
    const double first = chooser_.thumbnails[0]->x() + step;
    if (!(first < kStripUpperBound && first > kStripLowerBound)) return;  // dropped whole
    for (const auto& thumb : chooser_.thumbnails) thumb->setX(thumb->x() + step);
}

bool TitleScene::onThumbnailTouch(int i, const eng::TouchEvent& e) {
    const auto& thumb = chooser_.thumbnails[static_cast<std::size_t>(i - 1)];
    bool& active = strip_.active[static_cast<std::size_t>(i - 1)];
    eng::TouchInput& touch = app_.runtime().touch();
    if (e.phase == eng::TouchPhase::Began) {
        thumb->setAlpha(shell::kPressedAlpha);
        active = true;
        touch.setFocus(thumb);
        strip_.dragDelta = 0;
        strip_.touchStartX = e.x;
        strip_.lastTouchX = e.x;
        strip_.isDragging = true;
        return false;
    }
    if (e.phase == eng::TouchPhase::Moved && active) {
        thumb->setAlpha(shell::kPressedAlpha);
        strip_.dragDelta = e.x - strip_.lastTouchX;
        strip_.lastTouchX = e.x;
        scrollStrip(strip_.dragDelta);
        return false;
    }
    touch.clearFocus();
    if (e.phase == eng::TouchPhase::Ended && active) {
        strip_.isDragging = false;
        active = false;
        if (strip_.touchStartX > e.x - strip_.tapTolerance &&
            strip_.touchStartX < e.x + strip_.tapTolerance) {
            if (layout_.tapLeavesAtOnce) {
                leaveTitle(shell::puzzleSceneName(i), false);
                thumb->setAlpha(1);
            } else {
                leaveTitle(shell::puzzleSceneName(i), true);
            }
        } else {
            thumb->setAlpha(1);
        }
    } else if (e.phase == eng::TouchPhase::Cancelled && active) {
        // A cancelled press is over: the thumbnail is idle again and no later touch can open it.
        strip_.isDragging = false;
        active = false;
        thumb->setAlpha(1);
    }
    return false;
}

// The drag flag lasts until the touch ends, so the background drag keeps all of the finger's movement
// whatever the rate of move events.
bool TitleScene::onBackgroundTouch(const eng::TouchEvent& e) {
    const auto start = [this, &e] {
        strip_.dragDelta = 0;
        strip_.lastTouchX = e.x;
        strip_.isDragging = true;
    };
    switch (e.phase) {
        case eng::TouchPhase::Began:
            start();
            break;
        case eng::TouchPhase::Moved:
            if (!strip_.isDragging) start();
            strip_.dragDelta = (e.x - strip_.lastTouchX) * kBackgroundDragRatio;
            strip_.lastTouchX = e.x;
            scrollStrip(strip_.dragDelta);
            break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Cancelled:
            strip_.isDragging = false;
            break;
    }
    return true;
}

void TitleScene::addBackgroundHandler() {
    addTouch(chooser_.background, "onBackgroundTouch",
             [this](const eng::TouchEvent& e) { return onBackgroundTouch(e); });
}

void TitleScene::addThumbnailHandlers() {
    for (int i = 1; i <= kThumbnailCount; ++i) {
        addTouch(chooser_.thumbnails[static_cast<std::size_t>(i - 1)], "onThumbnailTouch",
                 [this, i](const eng::TouchEvent& e) { return onThumbnailTouch(i, e); });
    }
}

void TitleScene::addSettingsButtonHandler() {
    addTouch(chooser_.settingsButton, "openSettingsPanel",
             [this](const eng::TouchEvent& e) { return openSettingsPanel(e); });
}

// The chooser's handlers, which the settings panel takes away while it is open. Each is known by its
// name on its object, so registering it again never doubles it.
void TitleScene::addChooserHandlers() {
    addBackgroundHandler();
    addThumbnailHandlers();
    addSettingsButtonHandler();
}

void TitleScene::removeChooserHandlers() {
    removeTouch(chooser_.background, "onBackgroundTouch");
    for (const auto& thumb : chooser_.thumbnails) removeTouch(thumb, "onThumbnailTouch");
    removeTouch(chooser_.settingsButton, "openSettingsPanel");
}

}  // namespace scenes
