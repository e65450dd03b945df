#include "dormant/sea_title_scene.hpp"

#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "shell/store/store_links.hpp"

namespace dormant {

namespace {

// The cream of the parents' hint and of the panel texts.
constexpr eng::Color kCream{0.98, 0.945, 0.867};

// pickedad 1 to 4: creative 3; 5: creative 1.
constexpr scenes::Creative kCreative3{"ad3pic.jpg", "ad3-"};
constexpr scenes::Creative kCreative1{"ad1pic.jpg", "ad1-"};

}  // namespace

scenes::TitleLayout seaTitleLayout() {
    scenes::TitleLayout l;
    l.background = "titlepage.jpg";
    l.backgroundW = 600;
    l.backgroundLeft = -60;
    // The logo reaches down to y 92, just above the thumbnails.
    l.logo = "piratesprites/titletext.png";
    l.logoW = 439;
    l.logoX = 258;
    l.logoScale = 1;
    l.thumbnailY = 161;
    l.bannerShift = -2;
    l.promoTextTint = {0, 0.471, 0};
    l.parentsHintColour = kCream;
    l.panelY = 150;
    l.panelTextY = 220;
    l.panelTextColour = kCream;
    l.labelStrip = false;
    l.tapLeavesAtOnce = true;
    return l;
}

SeaTitleScene::SeaTitleScene(shell::App& app, OceanLoop loop)
    : TitleScene(app, loop == OceanLoop::perLaunch ? shell::kSeaTitleScene : shell::kSeaTitle2Scene,
                 seaTitleLayout()),
      loop_(loop),
      sea_(app, scope()) {}

void SeaTitleScene::readSettings() {
    TitleScene::readSettings();
    const eng::Box& box = app_.settingsBox();
    if (loop_ == OceanLoop::perLaunch) oceanPending_ = box.getBool(shell::settings::kStarted) == true;
    pickedAd_ = shell::settings::pickedAd(box);
}

scenes::Creative SeaTitleScene::creative() const {
    return pickedAd_ >= shell::settings::kPickedAdLimit ? kCreative1 : kCreative3;
}

void SeaTitleScene::insertBackdrop(const eng::Handle<eng::Group>& sceneGroup) {
    sea_.make(sceneGroup);
    sea_.bobUp();
    scope().after(startThisUpMs, startthisup, "startthisup");
    if (loop_ == OceanLoop::perVisit || oceanPending_) {
        oceanStream_ =
            loop_ == OceanLoop::perVisit ? scope().loadStream(oceanFile) : app_.audio().loadStream(oceanFile);
        oceanStart_ = scope().after(
            oceanStartMs, [this](const eng::TimerEvent&) { startOcean(); }, "startOcean");
    }
    sea_.insertInto(sceneGroup);
}

void SeaTitleScene::startOcean() {
    playOcean(app_.audio(), oceanStream_);
    if (loop_ == OceanLoop::perVisit) return;
    // Once a launch: every later visit of this launch finds "started" false.
    oceanPending_ = false;
    eng::Box& box = app_.settingsBox();
    box.set(shell::settings::kStarted, false);
    box.save();
}

void SeaTitleScene::restackEachFrame() {
    sea_.drift();
    TitleScene::restackEachFrame();
}

void SeaTitleScene::openPromotion() {
    const shell::StoreFlags& f = app_.flags();
    const shell::StoreSettings& s = app_.storeSettings();
    if (f.nookapp) {
        if (pickedAd_ == 1 || pickedAd_ == 2)
            app_.links().showStoreProduct(s.nookBannerProducts[static_cast<std::size_t>(pickedAd_ - 1)]);
        return;
    }
    // The maker's apps in the store rather than the promoted app's page.
    if (f.googleapp) {
        if (auto link = shell::moreAppsLink(f, s)) app_.links().openURL(*link);
        return;
    }
    TitleScene::openPromotion();
}

void SeaTitleScene::releaseTitleSounds() {
    if (loop_ == OceanLoop::perLaunch) {
        // Into the parents' screen the loop plays on.
        if (!leavingToParents_) app_.audio().fadeOut(oceanChannel, oceanFadeMs);
    } else {
        app_.audio().stopAll();
        scope().release(oceanStream_);
        oceanStream_ = {};
    }
    TitleScene::disposeButtonSound();
}

void SeaTitleScene::removeTitleListeners() {
    // The pending start of the loop: on "titlesounds" while it is still due, on "titlesounds2" in any
    // case (cancelling a timer that has fired changes nothing).
    if (loop_ == OceanLoop::perVisit || oceanPending_) scope().cancelTimer(oceanStart_);
    app_.runtime().cancelAllTweens();
    TitleScene::removeTitleListeners();
}

void SeaTitleScene::openParentsScreen() {
    if (loop_ == OceanLoop::perLaunch) leavingToParents_ = true;
    TitleScene::openParentsScreen();
}

}  // namespace dormant
