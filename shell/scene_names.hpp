#pragma once
// The names of the game's scenes, in one place: the scene manager registers them, the back key asks
// whether the title is loaded, and the scenes ask for each other by them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr const char* kTitleScene = "title";
inline constexpr const char* kCreditsScene = "credits2";
// The twelve puzzles: "puzzle1" … "puzzle12", one scene class for all.
inline constexpr const char* kPuzzleScenePrefix = "puzzle";
inline constexpr int kPuzzleCount = 12;
// Scenes that no scene of the game asks for.
inline constexpr const char* kSeaTitleScene = "titlesounds";
inline constexpr const char* kSeaTitle2Scene = "titlesounds2";
inline constexpr const char* kSeaCreditsScene = "credits2presound";
// The title screens: while one of their modules is loaded, the back key asks whether to leave the app.
// The two sea titles are forms of the title and answer the back key as it does.
inline constexpr std::array<const char*, 3> kTitleScreens = {kTitleScene, kSeaTitleScene, kSeaTitle2Scene};

// "puzzle" + k for k in 1..12.
std::string puzzleSceneName(int k);
// The k of "puzzle<k>" for k in 1..12, written without leading zeros; nothing otherwise.
std::optional<int> puzzleNumber(std::string_view sceneName);

// Every scene name of the game, the live ones first.
const std::array<std::string, 17>& allSceneNames();

}  // namespace shell
