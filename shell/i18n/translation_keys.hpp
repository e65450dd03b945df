#pragma once
// The texts the game translates. Each key is the English text itself; the translation table holds every
// one of them for every code in `translationCodes`.
#include <array>
#include <string>
#include <string_view>

namespace shell {

// The eighteen sets of texts the table carries ("pt-PT" is carried but never selected).
inline constexpr std::array<std::string_view, 18> translationCodes = {
    "en", "es", "fr", "it", "ru", "ja", "ko",    "zh-Hant", "zh-Hans",
    "de", "sv", "nb", "fi", "da", "pt", "pt-PT", "ar",      "nl"};

// Rating alert.
inline constexpr std::string_view keyRatingTitle = "Enjoying Sablewing?";
inline constexpr std::string_view keyRatingMessage =
    "Please support us and encourage continued updates by rating it on the app store";
inline constexpr std::string_view keyRateThisApp = "Rate This App";
inline constexpr std::string_view keyRemindMeLater = "Remind Me Later";
inline constexpr std::string_view keyNoThanks = "No, Thanks";

// Title screen.
inline constexpr std::string_view keyParents = "Parents";
inline constexpr std::string_view keyHoldForThreeSeconds = "Hold for 3 seconds";
inline constexpr std::string_view keyHoldToRemoveNotices = "Hold to remove notices";
inline constexpr std::string_view keyPuzzle = "Puzzle";
inline constexpr std::string_view keySettings = "Settings";
inline constexpr std::string_view keySave = "Save";
inline constexpr std::string_view keyPieces = "Pieces";
inline constexpr std::string_view keyOn = "On";
inline constexpr std::string_view keyOff = "Off";
inline constexpr std::string_view keyBackground = "Background:";
inline constexpr std::string_view keyOutline = "Outline:";

// Parents' screen.
inline constexpr std::string_view keyMoreApps = "More apps from Hollentor";
inline constexpr std::string_view keyMoreArt = "More art from Marrowick";
inline constexpr std::string_view keyProducedBy = "Produced by Hollentor";
inline constexpr std::string_view keyIllustratedBy = "Illustrated by Marrowick";
inline constexpr std::string_view keyPleaseRate = "Please Rate this App";
inline constexpr std::string_view keyVisitWebsite = "Visit our website for support or suggestions";
// The last credits line's key is this text followed by the maker's about-page address (fullCreditsKey()).
inline constexpr std::string_view fullCreditsKeyPrefix = "Full credits at: ";

// Every fixed key above (the full-credits key is made from the store settings, see fullCreditsKey()).
inline constexpr std::array<std::string_view, 22> fixedTranslationKeys = {keyRatingTitle,
                                                                          keyRatingMessage,
                                                                          keyRateThisApp,
                                                                          keyRemindMeLater,
                                                                          keyNoThanks,
                                                                          keyParents,
                                                                          keyHoldForThreeSeconds,
                                                                          keyHoldToRemoveNotices,
                                                                          keyPuzzle,
                                                                          keySettings,
                                                                          keySave,
                                                                          keyPieces,
                                                                          keyOn,
                                                                          keyOff,
                                                                          keyBackground,
                                                                          keyOutline,
                                                                          keyMoreApps,
                                                                          keyMoreArt,
                                                                          keyProducedBy,
                                                                          keyIllustratedBy,
                                                                          keyPleaseRate,
                                                                          keyVisitWebsite};

// "Full credits at: " followed by the maker's about-page address.
std::string fullCreditsKey();

}  // namespace shell
