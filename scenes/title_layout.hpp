#pragma once
// The title screen's fixed data: file names, places, sizes and the per-language layout of its texts.
// Positions are centres in content units unless a line says otherwise; sizes are the images' own.
#include <array>
#include <string_view>

#include "engine/core/display/metrics.hpp"

namespace scenes::title {

// --- Files ---
inline constexpr const char* kBackgroundFile = "ponysprites/titlepage.jpg";
inline constexpr const char* kLogoFile = "ponysprites/titletext.png";
inline constexpr const char* kParentsButtonFile = "parentscircle.png";
inline constexpr const char* kParentsLabelFilePrefix = "parents-button-";  // + language + ".png", "en" only
inline constexpr const char* kThumbnailFilePrefix = "puz";                 // + i + ".jpg"
inline constexpr const char* kSettingsButtonFile = "settingsbutton.png";
inline constexpr const char* kBannerPlateFile = "plain-banner.png";
inline constexpr const char* kPromoPictureFile = "ad1pic.jpg";
inline constexpr const char* kPromoTextFilePrefix = "ad1-";  // + language + ".png"
inline constexpr const char* kBannerCloseFile = "cancelbutton.png";
inline constexpr const char* kPiecesPanelFile = "puz2set.jpg";
inline constexpr const char* kBlankPanelFile = "blankpuz.jpg";
inline constexpr const char* kOutlineFileSuffix = "outline.png";  // count + suffix
inline constexpr const char* kBackArrowFile = "arrowwhite.png";
inline constexpr const char* kButtonSoundFile = "button.wav";
inline constexpr const char* kPngSuffix = ".png";
inline constexpr const char* kJpgSuffix = ".jpg";

inline constexpr const char* kEnglish = "en";

// --- Background, logo ---
inline constexpr double kBackgroundLeft = -106.5, kBackgroundTop = -20;
inline constexpr double kBackgroundW = 693, kBackgroundH = 360;
inline constexpr double kLogoX = 240, kLogoY = 46, kLogoW = 494, kLogoH = 92, kLogoScale = 0.98;

// --- Thumbnail strip ---
inline constexpr int kThumbnailCount = 12;
inline constexpr double kThumbnailW = 182, kThumbnailH = 138, kThumbnailY = 155;
inline constexpr double kThumbnailSpacing = 200;
// The x of thumbnail 1 stays strictly between these.
inline constexpr double kStripLowerBound = -1815, kStripUpperBound = 100;
inline constexpr double kTapTolerance = 10;
inline constexpr double kBackgroundDragRatio = 1.25;
inline constexpr double kPuzzleChangeDelayMs = 100;

// --- Parents' button and its label and hint ---
inline constexpr double kParentsButtonW = 155, kParentsButtonH = 77, kParentsButtonScale = 1.1;
inline constexpr double kParentsButtonXWithBanner = 407, kParentsButtonXWithoutBanner = 185,
                        kParentsButtonY = 278;
// Beside the banner the button's picture reaches this far past the screen's right edge (content units),
// so its pill is drawn only over the part of the picture that shows, and the label stands at the centre
// of that part. The picture keeps its size, place and hit box.
inline constexpr double kParentsButtonOverhang =
    kParentsButtonXWithBanner + kParentsButtonW * kParentsButtonScale / 2 - eng::kContentWidth;
inline constexpr double kParentsPillRight = kParentsButtonW - kParentsButtonOverhang / kParentsButtonScale;
inline constexpr double kParentsLabelShift = -kParentsButtonOverhang / 2;
inline constexpr double kParentsLabelImageW = 112, kParentsLabelImageH = 28, kParentsLabelScale = 0.9;
inline constexpr double kParentsLabelRaise = 7;  // the text stands this much above the button's centre,
                                                 // before the text nudge
inline constexpr double kParentsLabelColour[3] = {0.45, 0.22, 0.0};  // as the English label's picture
inline constexpr double kParentsHintRaise = 42, kParentsHintShift = 2, kParentsHintShiftRuPt = -5;
inline constexpr double kHintSize = 12;
inline constexpr int kHoldFrames = 100;  // a hold acts on the frame on which its count passes this
inline constexpr double kHintFadeMs = 400;

// --- Settings button and label ---
inline constexpr double kSettingsButtonW = 57, kSettingsButtonH = 58, kSettingsButtonScale = 0.7;
inline constexpr double kSettingsButtonXWithBanner = 35, kSettingsButtonXWithoutBanner = 320,
                        kSettingsButtonY = 270;
inline constexpr double kCentredX = 240;  // the generic store flavour's settings button
inline constexpr double kSettingsLabelSize = 12;
inline constexpr double kSettingsLabelShift = -1;
inline constexpr double kSettingsLabelDropEnglish = 35, kSettingsLabelDropOther = 27;

// --- Promotion banner ---
inline constexpr double kBannerPlateX = 200, kBannerPlateY = 275, kBannerPlateW = 270, kBannerPlateH = 75;
inline constexpr double kBannerPlateXScale = 1, kBannerPlateYScale = 1.1;
inline constexpr double kPromoPictureX = 255, kPromoPictureY = 275, kPromoPictureW = 170,
                        kPromoPictureH = 144;
inline constexpr double kPromoPictureScale = 0.5;
inline constexpr double kPromoTextX = 197, kPromoTextY = 270, kPromoTextW = 365, kPromoTextH = 163;
inline constexpr double kPromoTextScale = 0.75;
inline constexpr double kPromoTextTint[3] = {0, 0.25, 0};
inline constexpr double kBannerCloseX = 76, kBannerCloseY = 242, kBannerCloseW = 37, kBannerCloseH = 37;
inline constexpr double kBannerCloseScale = 0.6;
inline constexpr double kPromoHintX = 253, kCloseHintX = 150, kBannerHintY = 311;
inline constexpr double kBannerHintColour[3] = {0.25, 0.25, 0.25};
inline constexpr double kBannerFadeMs = 600;

// --- Settings panel ---
inline constexpr double kPanelW = 162, kPanelH = 132, kPanelScale = 0.9, kPanelY = 141;
inline constexpr double kPiecesPanelX = 83, kBackHelpPanelX = 240, kOutlinePanelX = 397;
inline constexpr double kOutlineW = 388, kOutlineH = 320, kOutlineScale = 0.37;
inline constexpr std::array<int, 5> kPieceCounts = {9, 12, 16, 20, 24};
inline constexpr int kPreviewOutlineCount = 12;  // the outline panel shows the 12-piece cut
inline constexpr double kBackHelpPreviewAlpha = 0.3;
inline constexpr double kLabelStripX = 240, kLabelStripY = 215, kLabelStripW = 480, kLabelStripH = 30;
inline constexpr double kLabelStripAlpha = 0.9;
inline constexpr double kPanelTextY = 211;
inline constexpr double kPanelTextColour[3] = {0.55, 0.05, 0.05};
inline constexpr double kBackArrowW = 63, kBackArrowH = 64, kBackArrowScale = 0.8, kBackArrowShift = -1;
inline constexpr double kSaveLabelSize = 12, kSaveLabelSizeRu = 11, kSaveLabelShift = -1, kSaveLabelDrop = 30;
inline constexpr double kPanelFadeMs = 600;

// --- Per-language sizes ---
// The parents' label text (every language but "en", which shows the picture).
constexpr double parentsLabelTextSize(std::string_view language) {
    if (language == "ru" || language == "fi") return 20;
    if (language == "da" || language == "sv") return 28;
    return 30;
}

// The size each line of the settings label takes after it is made at 12; 0 keeps 12.
constexpr double settingsLabelLineSize(std::string_view language) {
    if (language == "es") return 10;
    if (language == "ru") return 11;
    return 0;
}

constexpr double parentsHintShift(std::string_view language) {
    return language == "ru" || language == "pt" ? kParentsHintShiftRuPt : kParentsHintShift;
}

constexpr double saveLabelSize(std::string_view language) {
    return language == "ru" ? kSaveLabelSizeRu : kSaveLabelSize;
}

// The six texts of the settings panel's label strip: x and font size. `piecesCount` and `piecesLabel` are
// placed by their left edge, the other four by their centre.
struct PanelTextPlace {
    double x = 0, size = 0;
};
struct PanelTextRow {
    std::string_view language;
    PanelTextPlace piecesCount, piecesLabel, backHelpLabel, backHelpState, outlineLabel, outlineState;
};

// clang-format off
inline constexpr std::array<PanelTextRow, 17> panelTextLayout = {{
    {"en",      {38, 22}, {68, 22}, {224, 22}, {298, 22}, {376, 22}, {430, 22}},
    {"es",      {38, 20}, {68, 20}, {200, 20}, {270, 20}, {361, 20}, {441, 20}},
    {"fr",      {38, 22}, {68, 22}, {224, 22}, {285, 22}, {376, 22}, {450, 22}},
    {"it",      {38, 20}, {68, 20}, {200, 20}, {280, 20}, {361, 20}, {428, 20}},
    {"ru",      {20, 22}, {43, 22}, {214, 22}, {276, 22}, {368, 22}, {450, 22}},
    {"ja",      {38, 22}, {68, 22}, {224, 22}, {278, 22}, {376, 16}, {450, 22}},
    {"ko",      {38, 22}, {68, 22}, {224, 22}, {278, 22}, {376, 22}, {428, 22}},
    {"zh-Hant", {38, 22}, {68, 22}, {224, 22}, {278, 22}, {376, 22}, {450, 22}},
    {"zh-Hans", {38, 22}, {68, 22}, {224, 22}, {278, 22}, {376, 22}, {450, 22}},
    {"de",      {38, 22}, {68, 22}, {224, 22}, {314, 22}, {376, 22}, {450, 22}},
    {"sv",      {38, 22}, {68, 22}, {224, 22}, {314, 22}, {376, 22}, {450, 22}},
    {"nb",      {38, 22}, {68, 22}, {224, 22}, {286, 22}, {376, 22}, {425, 22}},
    {"fi",      {38, 20}, {68, 20}, {190, 20}, {268, 20}, {358, 20}, {433, 20}},
    {"da",      {38, 22}, {68, 22}, {224, 22}, {314, 22}, {376, 22}, {450, 22}},
    {"pt",      {38, 20}, {68, 20}, {200, 20}, {270, 20}, {361, 20}, {440, 20}},
    {"ar",      {38, 22}, {73, 18}, {260, 18}, {210, 18}, {415, 18}, {366, 18}},
    {"nl",      {38, 22}, {68, 22}, {224, 22}, {304, 22}, {376, 22}, {450, 22}},
}};
// clang-format on

// The row of a language; the English row for a code the table does not hold.
constexpr const PanelTextRow& panelTextRow(std::string_view language) {
    for (const PanelTextRow& row : panelTextLayout)
        if (row.language == language) return row;
    return panelTextLayout[0];
}

}  // namespace scenes::title
