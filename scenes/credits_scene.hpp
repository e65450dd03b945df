#pragma once
// The parents' screen "credits2": who made the game, a control to rate it, the maker's other apps and
// website, and a back arrow to the title. Under the Nook store the more-apps text reveals a row of six
// app icons instead, each opening that app's page in the store. The device's back key leaves too,
// through the back-key poll `listenforback`.
//
// Every entry builds the screen afresh: the scene manager unloads the module after each visit, so
// icons revealed on one visit are hidden again on the next. The screen reads and writes no settings.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/display/display.hpp"
#include "engine/text/text_object.hpp"
#include "shell/game_scene.hpp"
#include "shell/i18n/translations.hpp"

namespace scenes {

// The text sizes of the screen in one language.
struct CreditsTextSizes {
    double moreApps = 22;  // "More apps from Hollentor"
    double rate = 32;      // "Please Rate this App" (every language but "en", which shows a picture)
    double website = 22;   // "Visit our website for support or suggestions"
    double moreArt = 22;   // "More art from Marrowick"
    double credits = 16;   // the producer, illustrator and full-credits lines
};
CreditsTextSizes creditsTextSizes(std::string_view language);

// Where the screen's objects stand, and where the store flavour moves them.
namespace credits {
inline constexpr double kMoreBannerX = 244, kMoreBannerY = 156;
inline constexpr double kWhiteBannerY = 222, kWhiteBannerW = 480, kWhiteBannerH = 30, kWhiteBannerAlpha = 0.9;
inline constexpr double kCreditsX = 240;
inline constexpr double kIllustratedByY = 252, kProducedByY = 270, kFullCreditsY = 290;
inline constexpr double kMoreArtX = 245, kMoreArtY = 169;  // plus the text nudge
inline constexpr double kWebsiteX = 243, kWebsiteY = 220;
inline constexpr double kRateX = 253, kRateY = 80, kRateNookY = 20;  // plus the text nudge
inline constexpr double kRateImageW = 355, kRateImageH = 58, kRateImageScale = 0.95;
inline constexpr double kMoreAppsX = 245, kMoreAppsY = 155;
inline constexpr double kIconW = 105, kIconH = 88, kIconScale = 0.8;
inline constexpr std::array<std::array<double, 2>, 6> kIconPlaces = {
    {{38, 83}, {138, 83}, {238, 83}, {338, 83}, {438, 83}, {458, 160}}};
inline constexpr std::array<const char*, 6> kIconFiles = {"ad1pic2.png", "ad3pic2.png", "ad5pic2.png",
                                                          "ad6pic2.png", "ad7pic2.png", "ad8pic2.png"};
inline constexpr double kBackX = 38, kBackY = 40, kBackLowY = 154;  // low: Nook and the generic store
inline constexpr double kIconFadeMs = 600;
inline constexpr double kLeaveDelayMs = 200;
}  // namespace credits

// What another form of the parents' screen changes of its pictures and places (the dormant sea form);
// the defaults are this screen's own.
struct CreditsLayout {
    std::string_view background = "ponysprites/titlepage.jpg";
    double backgroundW = 693, backgroundH = 360, backgroundLeft = -106.5, backgroundTop = -20;
    double moreBannerH = 41;
    bool whiteBanner = true;
    // The website text stands on the white strip, the more-apps text on the yellow banner and the
    // credits lines on the light hills: dark, so that they read there.
    eng::Color websiteColor{0.15, 0.2, 0.45, 1.0};
    eng::Color moreAppsColor{0.42, 0.24, 0.04, 1.0};
    eng::Color creditsColor{0.15, 0.2, 0.45, 1.0};
    double moreAppsY = credits::kMoreAppsY;
    bool moreAppsNudged = false;  // the text nudge is added to moreAppsY
    double moreArtAlpha = 0;
    double illustratedByAlpha = 0;
    double illustratedByY = credits::kIllustratedByY, producedByY = credits::kProducedByY;
    double fullCreditsY = credits::kFullCreditsY;
    std::string_view back = "arrowwhite.png";
    double backW = 63, backH = 64, backY = credits::kBackY, backLowY = credits::kBackLowY;
    bool backStaysDimmed = true;  // the back control keeps its pressed look while the screen is left
    double leaveDelayMs = credits::kLeaveDelayMs;  // 0: the title is asked for at once
};

class CreditsScene : public shell::GameScene {
  public:
    explicit CreditsScene(shell::App& app);

    shell::SceneScreen create(const shell::SceneParams* params) override;

    // The back-key poll, once a frame: leaves for the title once the back key has been pressed.
    void listenforback();
    // Releases the sounds of the screen, on leaving (by default `buttonSound`; another form may release
    // more).
    virtual void cleanSounds();

    // --- Fields of the module ---
    eng::Handle<eng::Image> morebanner;
    eng::Handle<eng::Rect> whitebanner;
    // The translation table, taken when the module is loaded; every text of the screen comes from it.
    const shell::TranslationTable& translations;

    // The objects of the screen, in stacking order from the bottom (the two banners above stand
    // second and third).
    struct Objects {
        eng::Handle<eng::Group> sceneGroup;
        eng::Handle<eng::Image> background;
        eng::Handle<eng::Text> illustratedByText, fullCreditsText, textObject3, webbutton;
        eng::Handle<eng::DisplayObject> ratebutton;  // the picture in "en", the translated text otherwise
        eng::Handle<eng::Text> producedByText, moretolvern;
        std::array<eng::Handle<eng::Image>, 6> tolvern;
        eng::Handle<eng::Image> back;
    };
    const Objects& objects() const { return o_; }

    // The key of the last credits line: "Full credits at: " and the maker's about-page address.
    std::string fullCreditsKey() const;

  protected:
    // Another form of the screen, under its own scene name.
    CreditsScene(shell::App& app, std::string sceneName, const CreditsLayout& layout);

    // What another form adds or changes: what stands between the background and the banner, the
    // per-frame listener `moveeverything`, the page the rate control opens, and (above) the sounds
    // released on leaving.
    virtual void buildBackdrop(const eng::Handle<eng::Group>& sceneGroup) { (void)sceneGroup; }
    virtual void moveeverything() {}
    virtual std::optional<std::string> rateTarget() const;

  private:
    // A control's press: true from a press on it until its release.
    struct Press {
        eng::Handle<eng::DisplayObject> control;
        bool active = false;
    };
    enum class Keep { restore, dimmed };

    std::string text(std::string_view key) const;
    void build();
    void registerListeners();
    // The press of this screen's controls: `action` runs on a release inside the control's box.
    void addPressHandler(Press& press, const char* key, bool claims, Keep keep, std::function<void()> action);
    void removeHandler(const eng::Handle<eng::DisplayObject>& control, const char* key);
    void openLink(const std::string& link);
    void revealIcons();
    void leave();

    CreditsLayout layout_;
    Objects o_;
    eng::SoundHandle buttonSound_;
    Press rate_, moreApps_, website_, moreArt_, backPress_;
    std::array<Press, 6> icons_;
};

}  // namespace scenes
