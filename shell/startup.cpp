#include "shell/startup.hpp"

#include "engine/util/log.hpp"
#include "shell/i18n/language.hpp"
#include "shell/settings.hpp"
#include "shell/store/rating_prompt.hpp"

namespace shell {

namespace {

// The rating prompt reaches the documents folder, the alerts and the links through these.
RatingServices ratingServices(App& app) {
    RatingServices s;
    s.readFile = [&app](std::string_view name) { return app.documents().readTextFile(name); };
    s.exists = [&app](std::string_view name) { return app.documents().hasEntry(name); };
    s.writeFile = [&app](std::string_view name, std::string_view text) {
        return app.documents().writeTextFile(name, text);
    };
    s.showAlert = [&app](std::string title, std::string message, std::vector<std::string> buttons,
                         std::function<void(const RatingAnswer&)> onAnswer) {
        app.alerts().showAlert(std::move(title), std::move(message), std::move(buttons),
                               [onAnswer = std::move(onAnswer)](const eng::AlertEvent& e) {
                                   onAnswer(RatingAnswer{e.action, e.index});
                               });
    };
    s.openURL = [&app](const std::string& url) { app.links().openURL(url); };
    s.requestReview = [&app] { app.links().requestReview(); };
    return s;
}

RatingContext ratingContext(App& app) {
    RatingContext c;
    c.flags = app.flags();
    c.settings = app.storeSettings();
    c.platformIdentifier = app.device().platformIdentifier;
    c.platformVersion = app.device().platformVersion;
    c.language = app.language();
    c.table = &app.translations();
    return c;
}

}  // namespace

Startup::Startup(App& app, StartupOptions options)
    : app_(app), options_(options), backKey_(app), owner_(app.runtime()) {}

Startup::~Startup() = default;

std::string Startup::resolveLanguage() {
    const eng::DeviceInfo& d = app_.device();
    const DeviceLocale locale{d.platformName, d.platformIdentifier, d.localeLanguage, d.localeIdentifier};
    std::string language;
    shell::resolveLanguage(language, locale);
    verifyTextLang(language);
    app_.text().setLanguage(language);
    return language;
}

void Startup::buildSplash() {
    eng::Display& d = app_.display();
    splashGroup = d.newGroup();
    blinkSound = app_.audio().loadSound(kSplashBlink);

    splashPicture = d.newImage(splashGroup, kSplashPicture, 693, 360);
    splashPicture->setAnchor(0, 0);
    splashPicture->setPosition(-106.5, -20);

    eyesOpen = d.newImage(splashGroup, kSplashEyes, 41, 14);
    eyesOpen->setPosition(65, 69);
    eyesOpen->setAlpha(0);

    eyesClosed = d.newImage(splashGroup, kSplashEyesClosed, 41, 14);
    eyesClosed->setPosition(65, 70);
    eyesClosed->setVisible(false);

    splashMouth = d.newImage(splashGroup, kSplashMouth, 43, 20);
    splashMouth->setPosition(64, 91);
    splashMouth->setAlpha(0);

    eyesAreOpen = true;
}

void Startup::run() {
    // 1. The status bar: a desktop window has none.
    // 2. Debug output off for the whole run.
    if (options_.silenceLog) eng::setLogSink({});
    // 3–4. Translations and the language.
    app_.loadTranslations();
    std::string language = resolveLanguage();
    // 5–6. The splash and the face's timeline.
    if (options_.splash) {
        buildSplash();
        owner_.after(kFadeInFaceAt, [this](const eng::TimerEvent&) { fadeInFace(); });
        for (double t : kBlinkTimes) owner_.after(t, [this](const eng::TimerEvent&) { toggleBlink(); });
    }
    // 7. The scene manager, the key-value storage (opened below) and the particle library.
    app_.makeSceneManager();
    app_.makeParticles();
    // 8–9. Store flavour and the text nudge, fixed for the run with the language.
    app_.setRunValues({.language = std::move(language),
                       .flags = storeFlagsFor(app_.options().flavour),
                       .textfactor = kTextFactor});
    // 10. The scenes' random numbers: seeded with the time in whole seconds, two draws dropped.
    app_.seedRandom();
    // 11. The settings defaults, saved once. Written onto the file as it is at that moment, under the
    // folder's lock, so a second copy starting beside this one never takes the launch counter back.
    app_.openSettingsBox().update(settings::writeStartupDefaults);
    // 12–13. The back key.
    app_.setSwitchscene(false);
    const StoreFlags& f = app_.flags();
    if (f.amazonapp || f.nookapp || f.googleapp || f.otherapp || f.samsungapp || f.windowsapp) {
        owner_.addKeyListener([this](const eng::KeyEvent& e) { return backKey_.onKeyEvent(e); });
    }
    // 14. The hand-over.
    if (options_.splash) {
        owner_.after(kHandOverAt, [this](const eng::TimerEvent&) { handOver(); });
    }
}

void Startup::fadeInFace() {
    app_.runtime().to(splashMouth, {.alpha = 1.0}, kFaceFadeMs);
    app_.runtime().to(eyesOpen, {.alpha = 1.0}, kFaceFadeMs);
}

void Startup::toggleBlink() {
    if (eyesAreOpen) {
        eyesOpen->setVisible(false);
        eyesClosed->setVisible(true);
        eyesAreOpen = false;
        app_.audio().play(blinkSound);
    } else {
        eyesOpen->setVisible(true);
        eyesClosed->setVisible(false);
        eyesAreOpen = true;
    }
}

void Startup::handOver() {
    splashGroup->insert(app_.scenewright()->scenewrightView());
    checkRatingPrompt(ratingServices(app_), ratingContext(app_));
    app_.audio().stopAll();
    app_.audio().release(blinkSound);
    blinkSound = {};
    splashPicture->removeSelf();
    splashMouth->removeSelf();
    eyesOpen->removeSelf();
    eyesClosed->removeSelf();
    app_.scenewright()->changeScene(kTitleScene, kEffectCrossfade);
    // Nothing draws the splash's pictures any more: their textures go now, not at the first scene
    // change, and the pages freed with them go back to the system.
    app_.runtime().display().purgeUnused();
}

}  // namespace shell
