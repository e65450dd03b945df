#pragma once
// The names under which the puzzle scene registers its listeners, so that the code that takes them off
// names the same ones.
namespace puzzle {

// Frame listeners, in the scene's scope.
inline constexpr const char* kListenforback = "listenforback";
inline constexpr const char* kOnPuzzleFrame = "onPuzzleFrame";
// Touch listeners, each on its own object.
inline constexpr const char* kOnPieceTouch = "onPieceTouch";
inline constexpr const char* kOnStarTouch = "onStarTouch";
inline constexpr const char* kOnRandomizeTouch = "onRandomizeTouch";
inline constexpr const char* kOnBackTouch = "onBackTouch";

}  // namespace puzzle
