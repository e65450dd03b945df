#include "dormant/sea_credits_scene.hpp"

#include "shell/scene_names.hpp"
#include "shell/store/store_links.hpp"

namespace dormant {

scenes::CreditsLayout seaCreditsLayout() {
    scenes::CreditsLayout l;
    l.background = "titlepage.jpg";
    l.backgroundW = 600;
    l.backgroundLeft = -60;
    // The banner stands behind both the more-apps and the more-art texts.
    l.moreBannerH = 81;
    // No white strip: the website text stands on the sea, in white like the credits lines.
    l.whiteBanner = false;
    l.websiteColor = {1, 1, 1, 1};
    l.moreAppsColor = {1, 1, 1, 1};
    l.creditsColor = {1, 1, 1, 1};
    l.moreAppsY = 130;
    l.moreAppsNudged = true;
    l.moreArtAlpha = 1;
    // Three credits lines 15 apart, the producer's on top.
    l.illustratedByAlpha = 1;
    l.producedByY = 255;
    l.illustratedByY = 270;
    l.fullCreditsY = 285;
    l.back = "backbutton.png";
    l.backH = 63;
    l.backY = 155;
    l.backLowY = 154;
    l.backStaysDimmed = false;
    l.leaveDelayMs = 0;
    return l;
}

SeaCreditsScene::SeaCreditsScene(shell::App& app)
    : CreditsScene(app, shell::kSeaCreditsScene, seaCreditsLayout()), sea_(app, scope()) {}

void SeaCreditsScene::buildBackdrop(const eng::Handle<eng::Group>& sceneGroup) {
    sea_.make(sceneGroup);
    sea_.bobUp();
    oceanStream_ = scope().loadStream(oceanFile);
    oceanStart_ = scope().after(
        oceanStartMs, [this](const eng::TimerEvent&) { startOcean(); }, "startOcean");
    sea_.insertInto(sceneGroup);
}

void SeaCreditsScene::startOcean() {
    playOcean(app_.audio(), oceanStream_);
}

std::optional<std::string> SeaCreditsScene::rateTarget() const {
    // The rated app is another of ours; it has no Windows store identifier here, so under the Windows
    // store the control opens nothing.
    shell::StoreFlags flags = app_.flags();
    flags.windowsapp = false;
    shell::StoreSettings settings = app_.storeSettings();
    settings.gamePackageId = settings.altRatedAppPackageId;
    settings.gameAppleShortLink = settings.altRatedAppAppleShortLink;
    return shell::rateLink(flags, settings);
}

void SeaCreditsScene::cleanSounds() {
    scope().cancelTimer(oceanStart_);
    app_.audio().stopAll();
    CreditsScene::cleanSounds();
    scope().release(oceanStream_);
}

}  // namespace dormant
