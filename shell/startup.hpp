#pragma once
// Start-up: run once at launch. It prepares what every scene shares (translations and language, store
// flavour, text nudge, settings defaults, back-key flag and listener, particle library), shows the
// animated splash screen, and 4500 ms later hands over to the title through the scene manager. The
// splash group stays on the stage for the whole run as the home of the scene manager's root view.
#include <string>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/owner.hpp"
#include "shell/app.hpp"
#include "shell/back_key.hpp"

namespace shell {

inline constexpr const char* kSplashPicture = "splashscreen.jpg";
inline constexpr const char* kSplashEyes = "splasheyes.png";
inline constexpr const char* kSplashEyesClosed = "splasheyesclosed.png";
inline constexpr const char* kSplashMouth = "splashmouth.png";
inline constexpr const char* kSplashBlink = "splashblink.wav";
// The splash's pictures, which the entry point decodes while the window opens.
inline constexpr const char* kSplashImages[] = {kSplashPicture, kSplashEyes, kSplashEyesClosed, kSplashMouth};
inline constexpr double kFadeInFaceAt = 500.0;
inline constexpr double kFaceFadeMs = 1500.0;
inline constexpr double kBlinkTimes[] = {2700.0, 2800.0, 3100.0, 3250.0};
inline constexpr double kHandOverAt = 4500.0;
inline constexpr int kTextFactor = 5;

struct StartupOptions {
    // Start-up switches the engine's log off for the whole run; tests keep theirs.
    bool silenceLog = true;
    // Without the splash (tests that go straight to a scene) start-up prepares everything the scenes
    // share, and the scene manager's root view stays on the stage; no rating check, no hand-over.
    bool splash = true;
};

class Startup {
  public:
    explicit Startup(App& app, StartupOptions options = {});
    ~Startup();

    // The start-up sequence, in one go.
    void run();

    void fadeInFace();
    void toggleBlink();
    void handOver();

    BackKey& backKey() { return backKey_; }

    // The splash, for tests.
    eng::Handle<eng::Group> splashGroup;
    eng::Handle<eng::Image> splashPicture, eyesOpen, eyesClosed, splashMouth;
    eng::SoundHandle blinkSound;
    bool eyesAreOpen = true;

  private:
    // The language of the run, as the device's locale gives it; the text system takes it at once.
    std::string resolveLanguage();
    void buildSplash();

    App& app_;
    StartupOptions options_;
    BackKey backKey_;
    // The splash's timeline, the hand-over and the back-key listener: they end with start-up.
    eng::Owner owner_;
};

}  // namespace shell
