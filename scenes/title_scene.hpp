#pragma once
// The title screen, scene "title": the painted background and logo, the strip of twelve thumbnails that
// opens the puzzles, the parents' button with its hold gate to the parents' screen, the settings button
// that swaps the strip for the settings panel, and the promotion banner with its two holds.
//
// Every entry builds the scene afresh (the module is unloaded after each visit). Each frame the scene
// re-stacks its objects in one fixed order; every control follows the title's press sequence.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/display/image.hpp"
#include "engine/storage/box_store.hpp"
#include "engine/text/text_object.hpp"
#include "scenes/title_layout.hpp"
#include "shell/game_scene.hpp"
#include "shell/press.hpp"

namespace scenes {

// What another form of the title changes of its pictures, places and colours (the dormant sea titles);
// the defaults are the title's own.
struct TitleLayout {
    std::string_view background = title::kBackgroundFile;
    double backgroundW = title::kBackgroundW, backgroundH = title::kBackgroundH;
    double backgroundLeft = title::kBackgroundLeft, backgroundTop = title::kBackgroundTop;
    std::string_view logo = title::kLogoFile;
    double logoW = title::kLogoW, logoH = title::kLogoH, logoX = title::kLogoX, logoY = title::kLogoY;
    double logoScale = title::kLogoScale;
    double thumbnailY = title::kThumbnailY;
    // The banner's plate, picture, text image and close button move this far to the right together.
    double bannerShift = 0;
    eng::Color promoTextTint{title::kPromoTextTint[0], title::kPromoTextTint[1], title::kPromoTextTint[2]};
    eng::Color parentsHintColour{1, 1, 1};
    // The three panels, the grid overlays and the two previews; the six panel texts.
    double panelY = title::kPanelY, panelTextY = title::kPanelTextY;
    eng::Color panelTextColour{title::kPanelTextColour[0], title::kPanelTextColour[1],
                               title::kPanelTextColour[2]};
    bool labelStrip = true;
    // A tap asks for its puzzle at once, and the thumbnail returns to full opacity.
    bool tapLeavesAtOnce = false;
};

// The banner's creative: its picture and the first part of its per-language text image's name.
struct Creative {
    std::string_view picture = title::kPromoPictureFile;
    std::string_view textPrefix = title::kPromoTextFilePrefix;
};

class TitleScene : public shell::GameScene {
  public:
    explicit TitleScene(shell::App& app);

    // The constructor `new`: builds the scene and returns its group.
    shell::SceneScreen create(const shell::SceneParams* params) override;

    // The steps of every way out of the title but the change itself: the button sound released, the
    // listeners removed, the strip's place stored and the box saved. The scene tests' fixture runs
    // them when it takes the game from the title straight to another scene.
    void runLeavingSteps();

    // --- For tests ---
    bool settingsPanelOpen() const { return panel_.open; }
    bool isDragging() const { return strip_.isDragging; }
    int parentsHoldFrames() const { return gate_.parentsHoldFrames; }
    bool parentsHoldActive() const { return gate_.parentsHoldActive; }
    int promoHoldFrames() const { return banner_.promoHoldFrames; }
    int closeHoldFrames() const { return banner_.closeHoldFrames; }
    bool adsActive() const { return read_.adsActive; }
    // The objects that restackEachFrame raises, in its order.
    const std::vector<eng::Handle<eng::DisplayObject>>& restackOrder() const { return restackOrder_; }

  protected:
    // Another form of the title, under its own scene name.
    TitleScene(shell::App& app, std::string sceneName, const TitleLayout& layout);

    // What another form adds or changes. It may read more of the box, choose the banner's creative, put
    // its own objects between the first insertion and the logo, do more each frame before the re-stack,
    // open another page from the promotion hold, release more sounds and stop more when it is left, and
    // note that the parents' hold opened the parents' screen.
    virtual void readSettings();
    virtual Creative creative() const { return {}; }
    virtual void insertBackdrop(const eng::Handle<eng::Group>& sceneGroup) { (void)sceneGroup; }
    virtual void restackEachFrame();
    virtual void openPromotion();
    virtual void disposeButtonSound();
    virtual void removeTitleListeners();
    virtual void openParentsScreen();

  private:
    // The settings that the build reads, and the copies the panel changes.
    struct Read {
        double puzzlePlace = title::kStripUpperBound;
        bool adsActive = true;
        int numberOfPieces = 9;
        bool backHelp = true;
        bool showOutline = true;
    };

    // The chooser's own objects.
    struct Chooser {
        eng::Handle<eng::Image> background, titleLogo, parentsButton, settingsButton;
        eng::Handle<eng::DisplayObject> parentsLabel;  // the picture in "en", a text otherwise
        std::array<eng::Handle<eng::Image>, title::kThumbnailCount> thumbnails;
        eng::Handle<eng::Group> settingsLabel;
        bool parentsActive = false, settingsActive = false;
    };

    struct Strip {
        double lastTouchX = 0, dragDelta = 0, touchStartX = 0;
        double tapTolerance = title::kTapTolerance;
        bool isDragging = false;
        std::array<bool, title::kThumbnailCount> active{};
    };

    struct Gate {
        eng::Handle<eng::Text> parentsHint;
        bool parentsHoldActive = false;
        int parentsHoldFrames = 0;
    };

    struct Banner {
        eng::Handle<eng::Image> bannerPlate, promoPicture, promoText, bannerClose;
        eng::Handle<eng::Text> promoHint, closeHint;
        int promoHoldFrames = 0, closeHoldFrames = 0;
        bool promoActive = false, closeActive = false;
    };

    struct Panel {
        eng::Handle<eng::Image> piecesPanel, backHelpPanel, outlinePanel, settingsBackArrow;
        std::array<eng::Handle<eng::Image>, title::kPieceCounts.size()> gridOverlays;
        eng::Handle<eng::Image> backHelpPreview, outlinePreview;
        eng::Handle<eng::Rect> labelStrip;
        eng::Handle<eng::Text> saveLabel, piecesLabel, piecesCount, backHelpLabel, backHelpState,
            outlineLabel, outlineState;
        bool open = false;
        bool arrowActive = false, piecesActive = false, backHelpActive = false, outlineActive = false;
    };

    // --- Build (title_scene.cpp) ---
    void makeChooser();
    void makeBanner();
    void makePanel();
    void insertInBuildOrder();
    void makeRestackOrder();
    void registerListeners();
    eng::Handle<eng::Image> image(const std::string& file, double w, double h, const char* name);
    eng::Handle<eng::Text> text(std::string_view content, std::string_view font, double size,
                                const char* name);

    // --- Shared by every control ---
    bool pressSequence(const eng::TouchEvent& e, bool& active, shell::PressSteps steps);
    // A linear fade of the opacity. It replaces a fade of the object toward another opacity, so the later
    // of two actions decides where the opacity ends; a fade toward the same opacity runs on.
    void fade(const eng::Handle<eng::DisplayObject>& obj, double alpha, double ms);
    // Sets the opacity at once, ending a fade of the object.
    void setAtOnce(const eng::Handle<eng::DisplayObject>& obj, double alpha);
    void leaveTitle(const std::string& next, bool afterDelay);
    void addTouch(const eng::Handle<eng::DisplayObject>& obj, const char* key,
                  std::function<bool(const eng::TouchEvent&)> fn);
    void removeTouch(const eng::Handle<eng::DisplayObject>& obj, const char* key);

    // --- Thumbnail strip (title_strip.cpp) ---
    void scrollStrip(double step);
    bool onThumbnailTouch(int i, const eng::TouchEvent& e);
    bool onBackgroundTouch(const eng::TouchEvent& e);
    void addBackgroundHandler();
    void addThumbnailHandlers();
    void addSettingsButtonHandler();
    void addChooserHandlers();
    void removeChooserHandlers();

    // --- Parents' gate and the banner's holds (title_holds.cpp) ---
    bool onParentsTouch(const eng::TouchEvent& e);
    void onParentsHoldFrame();
    void stopParentsHold();
    bool bannerHoldTouch(const eng::TouchEvent& e, const eng::Handle<eng::Image>& control,
                         const eng::Handle<eng::Text>& hint, const char* counter,
                         void (TitleScene::*onFrame)(), void (TitleScene::*cancel)(), bool& active);
    bool onPromoTouch(const eng::TouchEvent& e);
    bool onCloseTouch(const eng::TouchEvent& e);
    void onPromoHoldFrame();
    void onCloseHoldFrame();
    void cancelPromoHold();
    void cancelCloseHold();

    // --- Settings panel (title_panel.cpp) ---
    bool openSettingsPanel(const eng::TouchEvent& e);
    bool closeSettingsPanel(const eng::TouchEvent& e);
    // The three panels: they do not dim, and act on any release while the panel is open.
    bool panelTouch(const eng::TouchEvent& e, const eng::Handle<eng::Image>& panel, bool& active,
                    const std::function<void()>& action);
    bool onPiecesPanelTouch(const eng::TouchEvent& e);
    bool onBackHelpPanelTouch(const eng::TouchEvent& e);
    bool onOutlinePanelTouch(const eng::TouchEvent& e);
    eng::Handle<eng::Image> gridOverlay(int count) const;
    void showPanel(bool open);

    TitleLayout layout_;
    eng::Handle<eng::Group> sceneGroup_;
    eng::Box* settingsBox_ = nullptr;
    eng::SoundHandle buttonSound_;
    Read read_;
    Chooser chooser_;
    Strip strip_;
    Gate gate_;
    Banner banner_;
    Panel panel_;
    std::vector<eng::Handle<eng::DisplayObject>> restackOrder_;
    struct Fade {
        eng::TweenHandle tween;
        double alpha = 0;
    };
    std::map<const eng::DisplayObject*, Fade> fades_;
};

}  // namespace scenes
