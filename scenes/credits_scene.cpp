/*
 * Builds a credits screen of pictures, texts and buttons in one display group, wires the controls
 * to touch handlers and takes it all down again on leaving. The set-up loads the button sound,
 * builds the objects and then registers the listeners, because each listener is attached to an
 * object the build has made. The button presses share one handler routine, which tracks the press,
 * plays the sound and runs the button's own action. The store flags decide which controls get a
 * handler and under which key, and leaving reads the same flags to remove the same set, so the two
 * sides must change together.
 */
#include "scenes/credits_scene.hpp"

#include <initializer_list>
#include <utility>

#include "shell/hit_box.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/press.hpp"
#include "shell/scene_names.hpp"
#include "shell/store/store_links.hpp"

namespace scenes {

using namespace credits;

namespace {

constexpr const char* kButtonSound = "button.wav";
constexpr const char* kMoreBannerFile = "morebanners.png";
constexpr double kMoreBannerW = 345;
constexpr const char* kRateImage = "ratebutton.png";

constexpr const char* kPrintBold = "PrintBold";
constexpr const char* kCoolvetica = "CoolveticaRg-Regular";

// Compares whole codes, so "pt" does not cover "pt-PT"; a list that means both has to name both.
bool among(std::string_view language, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (language == c) return true;
    return false;
}

}  // namespace

// Starts from the defaults of CreditsTextSizes and overwrites a field only for the languages
// named, so "fr" gets moreApps 19 and rate 26 but keeps the default website and moreArt sizes. No
// language is named twice for one field; if one were, the later line would win.
CreditsTextSizes creditsTextSizes(std::string_view language) {
    CreditsTextSizes s;
    if (among(language, {"zh-Hans", "zh-Hant", "fr", "es"})) s.moreApps = 19;
    if (language == "ja") s.moreApps = 18;
    if (language == "ru") s.moreApps = 16;
    if (among(language, {"fi", "pt", "pt-PT"})) s.moreApps = 20;

    if (among(language, {"nl", "fr", "sv", "de", "es", "ko", "nb", "pt", "pt-PT"})) s.rate = 26;
    if (among(language, {"ja", "it"})) s.rate = 24;
    if (language == "ru") s.rate = 18;

    if (language == "ja") s.website = 15;
    if (language == "de") s.website = 19;
    if (language == "ru") s.website = 13;
    if (among(language, {"fi", "ko"})) s.website = 18;

    if (language == "ru") s.moreArt = 18;
    return s;
}

CreditsScene::CreditsScene(shell::App& app) : CreditsScene(app, shell::kCreditsScene, CreditsLayout{}) {}

// Lets the same scene code run under another scene name and layout; the shorter constructor passes
// the credits name and a default layout.
CreditsScene::CreditsScene(shell::App& app, std::string sceneName, const CreditsLayout& layout)
    : GameScene(app, std::move(sceneName)), translations(app.translations()), layout_(layout) {}

// The store's about-page address is part of the translation key, so changing that setting also
// changes which text entry is looked up.
std::string CreditsScene::fullCreditsKey() const {
    return std::string(shell::fullCreditsKeyPrefix) + std::string(app_.storeSettings().aboutPageAddress);
}

std::string CreditsScene::text(std::string_view key) const {
    return translations.text(key, app_.language());
}

shell::SceneScreen CreditsScene::create(const shell::SceneParams*) {
    buttonSound_ = scope().loadSound(kButtonSound);
    o_.sceneGroup = app_.display().newGroup();
    build();
    registerListeners();
    return {o_.sceneGroup, {}, {}};
}

void CreditsScene::build() {
    eng::Display& d = app_.display();
    eng::TextSystem& t = app_.text();
    const shell::StoreFlags& f = app_.flags();
    const std::string& language = app_.language();
    const CreditsTextSizes sizes = creditsTextSizes(language);
    // Vertical correction added to the y of some of the texts and of the rate button; the layout
    // decides whether the moreApps text gets it too.
    const double nudge = app_.textfactor();
    const eng::Handle<eng::Group>& g = o_.sceneGroup;
    const CreditsLayout& l = layout_;

    // Made in stacking order, each on top of the group.
    o_.background = d.newImage(g, l.background, l.backgroundW, l.backgroundH);
    o_.background->setAnchor(0, 0);
    o_.background->setPosition(l.backgroundLeft, l.backgroundTop);
    o_.background->setName("background");

    // Called at this point so that what it adds on top of the group lies over the background but
    // under the banners, texts and buttons made below.
    buildBackdrop(g);

    morebanner = d.newImage(g, kMoreBannerFile, kMoreBannerW, l.moreBannerH);
    morebanner->setPosition(kMoreBannerX, kMoreBannerY);
    morebanner->setName("morebanner");

    // Made before the credit texts so that it lies behind them.
    if (l.whiteBanner) {
        whitebanner = d.newRect(g, kCreditsX, kWhiteBannerY, kWhiteBannerW, kWhiteBannerH);
        whitebanner->setFillColor(1, 1, 1);
        whitebanner->setAlpha(kWhiteBannerAlpha);
        whitebanner->setName("whitebanner");
    }

    o_.illustratedByText = t.newText(g, text(shell::keyIllustratedBy), kPrintBold, sizes.credits);
    o_.illustratedByText->setPosition(kCreditsX, l.illustratedByY);
    o_.illustratedByText->setAlpha(l.illustratedByAlpha);
    o_.illustratedByText->setFillColor(l.creditsColor);
    o_.illustratedByText->setName("illustratedByText");

    o_.fullCreditsText = t.newText(g, text(fullCreditsKey()), kPrintBold, sizes.credits);
    o_.fullCreditsText->setPosition(kCreditsX, l.fullCreditsY);
    o_.fullCreditsText->setFillColor(l.creditsColor);
    o_.fullCreditsText->setName("fullCreditsText");

    o_.textObject3 = t.newText(g, text(shell::keyMoreArt), kCoolvetica, sizes.moreArt);
    o_.textObject3->setPosition(kMoreArtX, kMoreArtY + nudge);
    o_.textObject3->setAlpha(l.moreArtAlpha);
    o_.textObject3->setName("textObject3");

    o_.webbutton = t.newText(g, text(shell::keyVisitWebsite), kPrintBold, sizes.website);
    o_.webbutton->setPosition(kWebsiteX, kWebsiteY);
    o_.webbutton->setFillColor(l.websiteColor);
    // The text is still made, just fully transparent, so the handle exists for the listener that
    // is attached and removed whatever the flags are.
    if (f.otherapp) o_.webbutton->setAlpha(0);
    o_.webbutton->setName("webbutton");

    // English shows a picture and every other language a text, so sizes.rate has no effect for
    // "en". Both go into the same handle, which lets the placing, the press handler and the
    // removal treat them alike.
    if (language == "en") {
        auto image = d.newImage(g, kRateImage, kRateImageW, kRateImageH);
        image->setScale(kRateImageScale, kRateImageScale);
        o_.ratebutton = image;
    } else {
        o_.ratebutton = t.newText(g, text(shell::keyPleaseRate), kCoolvetica, sizes.rate);
    }
    o_.ratebutton->setPosition(kRateX, (f.nookapp ? kRateNookY : kRateY) + nudge);
    o_.ratebutton->setName("ratebutton");

    o_.producedByText = t.newText(g, text(shell::keyProducedBy), kPrintBold, sizes.credits);
    o_.producedByText->setPosition(kCreditsX, l.producedByY);
    o_.producedByText->setFillColor(l.creditsColor);
    o_.producedByText->setName("producedByText");

    o_.moretolvern = t.newText(g, text(shell::keyMoreApps), kCoolvetica, sizes.moreApps);
    o_.moretolvern->setPosition(kMoreAppsX, l.moreAppsY + (l.moreAppsNudged ? nudge : 0));
    o_.moretolvern->setFillColor(l.moreAppsColor);
    o_.moretolvern->setName("moretolvern");

    // The icons are made whatever the flags are and start transparent; revealIcons fades them in.
    // Names count from 1, so index 0 is "tolvern1". The file and place tables need an entry for
    // each icon.
    for (std::size_t k = 0; k < o_.tolvern.size(); ++k) {
        auto& icon = o_.tolvern[k];
        icon = d.newImage(g, kIconFiles[k], kIconW, kIconH);
        icon->setScale(kIconScale, kIconScale);
        icon->setPosition(kIconPlaces[k][0], kIconPlaces[k][1]);
        icon->setAlpha(0);
        icon->setName("tolvern" + std::to_string(k + 1));
    }

    o_.back = d.newImage(g, l.back, l.backW, l.backH);
    const bool low = f.nookapp || f.otherapp;
    o_.back->setPosition(kBackX, low ? l.backLowY : l.backY);
    o_.back->setName("back");
}

// Each press gets its control before its handler is added, because addPressHandler reads the
// control to attach the listener. Every key used here is repeated in leave().
void CreditsScene::registerListeners() {
    const shell::StoreFlags& f = app_.flags();

    scope().addFrameListener("listenforback", [this](const eng::FrameEvent&) { listenforback(); });
    scope().addFrameListener("moveeverything", [this](const eng::FrameEvent&) { moveeverything(); });

    backPress_.control = o_.back;
    addPressHandler(backPress_, "backtomain", false, layout_.backStaysDimmed ? Keep::dimmed : Keep::restore,
                    [this] { leave(); });

    if (!f.otherapp) {
        rate_.control = o_.ratebutton;
        // The one handler here that returns true to the touch system; the others return false.
        // When rateTarget() is empty, the press still gives its feedback but opens nothing.
        addPressHandler(rate_, "ratelink", true, Keep::restore, [this] {
            if (auto link = rateTarget()) openLink(*link);
        });
    }

    website_.control = o_.webbutton;
    addPressHandler(website_, "weblink", false, Keep::restore,
                    [this] { openLink(shell::websiteLink(app_.storeSettings())); });

    moreApps_.control = o_.moretolvern;
    moreArt_.control = o_.textObject3;
    const auto openIllustrator = [this] { openLink(shell::illustratorLink(app_.storeSettings())); };
    if (f.nookapp) {
        for (std::size_t k = 0; k < icons_.size(); ++k) {
            icons_[k].control = o_.tolvern[k];
            const std::string key = "tolvern" + std::to_string(k + 1) + "touched";
            addPressHandler(icons_[k], key.c_str(), false, Keep::restore, [this, k] {
                app_.links().showStoreProduct(app_.storeSettings().nookIconProducts[k]);
            });
        }
    }
    // The moreApps text reveals the icons under either flag and otherwise opens a link, if the
    // store has one. The two cases use different keys, so leave() has to branch on the same
    // condition.
    if (f.nookapp || f.otherapp) {
        addPressHandler(moreApps_, "appslinknook", false, Keep::restore, [this] { revealIcons(); });
        addPressHandler(moreArt_, "appslinknook2", false, Keep::restore, openIllustrator);
    } else {
        addPressHandler(moreApps_, "appslink", false, Keep::restore, [this] {
            if (auto link = shell::moreAppsLink(app_.flags(), app_.storeSettings())) openLink(*link);
        });
        addPressHandler(moreArt_, "appslink2", false, Keep::restore, openIllustrator);
    }
}

// The handler keeps a reference to the press, not a copy, because the active flag must survive
// from one touch event to the next. The press must therefore outlive its listener, which is why
// the callers pass members of the scene and not locals.
void CreditsScene::addPressHandler(Press& press, const char* key, bool claims, Keep keep,
                                   std::function<void()> action) {
    auto handler = [this, &press, claims, keep, action = std::move(action)](const eng::TouchEvent& e) {
        const eng::Handle<eng::DisplayObject>& c = press.control;
        shell::PressSteps steps;
        steps.control = c;
        steps.inside = shell::pointInObject;
        steps.dim = [&c](double alpha) { c->setAlpha(alpha); };
        steps.sound = [this] { app_.audio().play(buttonSound_); };
        steps.release = [&](bool inside, bool) {
            // A release outside the control cancels the press: the action does not run.
            if (!inside) return;
            // Done before the action, since the action may leave the scene. With Keep::dimmed the
            // control stays as the press left it.
            if (keep == Keep::restore) c->setAlpha(1.0);
            action();
        };
        shell::trackPress(app_.runtime().touch(), e, press.active, steps);
        return claims;
    };
    scope().addTouchListener(press.control, key, std::move(handler));
}

void CreditsScene::removeHandler(const eng::Handle<eng::DisplayObject>& control, const char* key) {
    app_.runtime().touch().removeTouchListener(control, key);
}

void CreditsScene::openLink(const std::string& link) {
    app_.links().openURL(link);
}

// All icons fade in together, each under its own tween name, such as "tolvern1fade" for index 0.
void CreditsScene::revealIcons() {
    for (std::size_t k = 0; k < o_.tolvern.size(); ++k)
        scope().to(o_.tolvern[k], {.alpha = 1.0}, kIconFadeMs, eng::Easing::Linear, {},
                   "tolvern" + std::to_string(k + 1) + "fade");
}

// Polls the app's switch flag once a frame. leave() removes this listener, so a flag that stays
// set does not start a second exit.
void CreditsScene::listenforback() {
    if (app_.switchscene()) leave();
}

std::optional<std::string> CreditsScene::rateTarget() const {
    return shell::rateLink(app_.flags(), app_.storeSettings());
}

void CreditsScene::cleanSounds() {
    scope().release(buttonSound_);
}

// Stops the frame listeners and touch handlers before the scene change is asked for, so that no
// further tap or frame starts another action during a delayed exit. A handler added in
// registerListeners needs its removal here, under the same flag and key.
void CreditsScene::leave() {
    const shell::StoreFlags& f = app_.flags();
    scope().removeFrameListener("moveeverything");
    removeHandler(o_.back, "backtomain");
    scope().removeFrameListener("listenforback");
    // Stops every tween of the runtime, not just this scene's, including icon fades still under
    // way.
    app_.runtime().cancelAllTweens();
    removeHandler(o_.webbutton, "weblink");
    if (!f.otherapp) removeHandler(o_.ratebutton, "ratelink");
    if (f.nookapp) {
        for (std::size_t k = 0; k < o_.tolvern.size(); ++k)
            removeHandler(o_.tolvern[k], ("tolvern" + std::to_string(k + 1) + "touched").c_str());
    }
    if (f.nookapp || f.otherapp) {
        removeHandler(o_.moretolvern, "appslinknook");
        removeHandler(o_.textObject3, "appslinknook2");
    } else {
        removeHandler(o_.moretolvern, "appslink");
        removeHandler(o_.textObject3, "appslink2");
    }
    // Comes after the removals because the press handlers play this sound.
    cleanSounds();
    // Without a scenewright no scene change is requested.
    const auto backToTitle = [this] {
        if (app_.scenewright()) app_.scenewright()->changeScene(shell::kTitleScene, shell::kEffectCrossfade);
    };
    // A delay of 0 or less changes the scene within this call; a delay of 500 would leave the
    // screen up for half a second with its handlers already gone.
    if (layout_.leaveDelayMs <= 0) {
        backToTitle();
        return;
    }
    scope().after(
        layout_.leaveDelayMs, [backToTitle](const eng::TimerEvent&) { backToTitle(); }, "backtotitle");
}

}  // namespace scenes
