#pragma once
// The flag sheet of the sea scene, "piratesprites/flags.png": eight frames of 80 x 60 units in two
// rows of four on a 320 x 120 sheet. Frames 1-4 are a blue pennant waving, frames 5-8 the red flag
// that the ship's "red" sequence plays (700 ms for the four frames, endless).
#include <array>
#include <string_view>

#include "sheets/sheet_types.hpp"

namespace sheets {

inline constexpr int flagFrameWidth = 80;
inline constexpr int flagFrameHeight = 60;
inline constexpr int flagSheetWidth = 320;
inline constexpr int flagSheetHeight = 120;

inline constexpr std::array<SheetFrame, 8> flagFrames = {{
    {0, 0, 80, 60},
    {80, 0, 80, 60},
    {160, 0, 80, 60},
    {240, 0, 80, 60},
    {0, 60, 80, 60},
    {80, 60, 80, 60},
    {160, 60, 80, 60},
    {240, 60, 80, 60},
}};

struct FlagSheetDescriptor {
    std::string_view module = "piratesprites.flags";
    std::string_view sheetImage = "piratesprites/flags.png";
    SheetRecord sheet{flagFrames, flagSheetWidth, flagSheetHeight};

    constexpr const SheetRecord& getSheet() const { return sheet; }
};

inline constexpr FlagSheetDescriptor flagSheetDescriptor{};

inline constexpr std::string_view redSequenceName = "red";
inline constexpr std::array<int, 4> redSequenceFrames = {5, 6, 7, 8};
inline constexpr int redSequenceTime = 700;

static_assert(flagFrames.size() >= 8);

}  // namespace sheets
