#pragma once
// The settings box "settings": its keys, start-up's defaults and the checked reads every scene uses.
// A stored value of the wrong kind or outside its range reads as its default, so a damaged or foreign
// file can never put the game in a state it cannot show.
#include <array>
#include <string_view>

#include "engine/storage/box_store.hpp"

namespace shell::settings {

inline constexpr const char* kNumberOfPieces = "numberofpieces";
inline constexpr const char* kBackHelp = "backhelp";
inline constexpr const char* kOutline = "outline";
inline constexpr const char* kMargin = "margin";
inline constexpr const char* kAdsActive = "adsactive3";
inline constexpr const char* kPuzzlePlace = "puzzleplace";
inline constexpr const char* kPickedAd = "pickedad";
inline constexpr const char* kStarted = "started";
inline constexpr const char* kStarCount = "starcount";
// Every key above: the game's own entries of the box (see eng::Box::nameOwnKeys).
inline constexpr std::array<std::string_view, 9> kKeys = {
    kNumberOfPieces, kBackHelp, kOutline, kMargin, kAdsActive, kPuzzlePlace, kPickedAd, kStarted, kStarCount};

inline constexpr int kDefaultNumberOfPieces = 9;
inline constexpr double kDefaultMargin = 40.0;
inline constexpr double kDefaultPuzzlePlace = 100.0;
inline constexpr int kPickedAdLimit = 5;

// 9, 12, 16, 20 or 24; anything else gives 9.
int numberOfPieces(const eng::Box& box);
// A finite positive number; anything else gives 40.
double margin(const eng::Box& box);
// Booleans; anything else gives true.
bool backHelp(const eng::Box& box);
bool outline(const eng::Box& box);
bool adsActive(const eng::Box& box);
// A finite number; anything else gives 100.
double puzzlePlace(const eng::Box& box);
// A whole number from 0 to 5; anything else gives 0.
int pickedAd(const eng::Box& box);

// Start-up's defaults, written in their order (only-if-absent or always, as each key needs); the
// launch counter "pickedad" grows by one while it is below 5. Before that, a stored choice (pieces,
// margin, the three flags) that its checked read cannot use is replaced by its default, and the file
// that held it is kept aside at the save. The caller saves the box.
void writeStartupDefaults(eng::Box& box);

}  // namespace shell::settings
