#pragma once
// The fifteen piece-sheet descriptors: five grids at 1x, 2x and 4x. A piece sheet is the whole
// puzzle picture (385 x 320 at 1x) cut by these frames; frame i holds piece i with room for its
// tabs, so neighbouring frames overlap. The 2x and 4x frames are the 1x frames multiplied, never
// written out twice. The bottom rows of the 20- and 24-grid reach 40 units (1x) below the sheet.
#include <array>
#include <string_view>

#include "sheets/sheet_types.hpp"

namespace sheets {

inline constexpr int pieceSheetWidth = 385;   // 1x content width of every piece sheet
inline constexpr int pieceSheetHeight = 320;  // 1x content height

// Frames at 1x: x, y, width, height, piece by piece (row by row, left to right).
inline constexpr std::array<SheetFrame, 9> frames9 = {{
    {0, 0, 160, 160},
    {70, 0, 240, 160},
    {225, 0, 160, 160},
    {0, 40, 180, 240},
    {70, 40, 240, 240},
    {205, 40, 180, 240},
    {0, 160, 160, 160},
    {70, 160, 240, 160},
    {225, 160, 160, 160},
}};

inline constexpr std::array<SheetFrame, 12> frames12 = {{
    {0, 0, 160, 160},
    {50, 0, 200, 160},
    {150, 0, 200, 160},
    {225, 0, 160, 160},
    {0, 40, 160, 220},
    {50, 40, 220, 220},
    {150, 40, 220, 220},
    {225, 40, 160, 220},
    {0, 160, 160, 160},
    {50, 160, 220, 160},
    {150, 160, 220, 160},
    {225, 160, 160, 160},
}};

inline constexpr std::array<SheetFrame, 16> frames16 = {{
    {0, 0, 140, 140},
    {50, 0, 200, 140},
    {145, 0, 200, 140},
    {245, 0, 140, 140},
    {0, 40, 140, 200},
    {50, 40, 200, 200},
    {145, 40, 200, 200},
    {245, 40, 140, 200},
    {0, 120, 140, 180},
    {50, 120, 180, 180},
    {145, 120, 180, 180},
    {245, 120, 140, 180},
    {0, 180, 140, 140},
    {50, 180, 180, 140},
    {145, 180, 180, 140},
    {245, 180, 140, 140},
}};

inline constexpr std::array<SheetFrame, 20> frames20 = {{
    {0, 0, 120, 120},   {39, 0, 160, 120},   {111, 0, 160, 120},   {195, 0, 160, 120},   {255, 0, 130, 120},
    {0, 40, 120, 160},  {40, 40, 160, 160},  {111, 40, 160, 160},  {195, 40, 160, 160},  {255, 40, 130, 160},
    {0, 120, 120, 160}, {40, 120, 160, 160}, {111, 120, 160, 160}, {195, 120, 160, 160}, {255, 120, 130, 160},
    {0, 200, 120, 160}, {40, 200, 160, 160}, {111, 200, 160, 160}, {195, 200, 160, 160}, {255, 200, 130, 160},
}};

inline constexpr std::array<SheetFrame, 24> frames24 = {{
    {0, 0, 120, 120},     {40, 0, 160, 120},    {80, 0, 160, 120},    {160, 0, 160, 120},
    {200, 0, 160, 120},   {265, 0, 120, 120},   {0, 40, 120, 160},    {40, 40, 160, 160},
    {80, 40, 160, 160},   {160, 40, 160, 160},  {200, 40, 160, 160},  {265, 40, 120, 160},
    {0, 120, 120, 160},   {40, 120, 160, 160},  {80, 120, 160, 160},  {160, 120, 160, 160},
    {200, 120, 160, 160}, {265, 120, 120, 160}, {0, 200, 120, 160},   {40, 200, 160, 160},
    {80, 200, 160, 160},  {160, 200, 160, 160}, {200, 200, 160, 160}, {265, 200, 120, 160},
}};

inline constexpr auto frames9x2 = scaledFrames(frames9, 2);
inline constexpr auto frames9x4 = scaledFrames(frames9, 4);
inline constexpr auto frames12x2 = scaledFrames(frames12, 2);
inline constexpr auto frames12x4 = scaledFrames(frames12, 4);
inline constexpr auto frames16x2 = scaledFrames(frames16, 2);
inline constexpr auto frames16x4 = scaledFrames(frames16, 4);
inline constexpr auto frames20x2 = scaledFrames(frames20, 2);
inline constexpr auto frames20x4 = scaledFrames(frames20, 4);
inline constexpr auto frames24x2 = scaledFrames(frames24, 2);
inline constexpr auto frames24x4 = scaledFrames(frames24, 4);

// A piece-sheet descriptor: its module name (`9piece`, `9piece2x`, ...), grid, factor and record.
struct PieceSheetDescriptor {
    std::string_view name;
    int numberOfPieces = 0;
    int factor = 1;  // sheet units per board unit: 1, 2 or 4
    SheetRecord sheet;

    constexpr const SheetRecord& getSheet() const { return sheet; }
};

inline constexpr std::array<PieceSheetDescriptor, 15> pieceSheetDescriptors = {{
    {"9piece", 9, 1, {frames9, pieceSheetWidth, pieceSheetHeight}},
    {"9piece2x", 9, 2, {frames9x2, pieceSheetWidth * 2, pieceSheetHeight * 2}},
    {"9piece4x", 9, 4, {frames9x4, pieceSheetWidth * 4, pieceSheetHeight * 4}},
    {"12piece", 12, 1, {frames12, pieceSheetWidth, pieceSheetHeight}},
    {"12piece2x", 12, 2, {frames12x2, pieceSheetWidth * 2, pieceSheetHeight * 2}},
    {"12piece4x", 12, 4, {frames12x4, pieceSheetWidth * 4, pieceSheetHeight * 4}},
    {"16piece", 16, 1, {frames16, pieceSheetWidth, pieceSheetHeight}},
    {"16piece2x", 16, 2, {frames16x2, pieceSheetWidth * 2, pieceSheetHeight * 2}},
    {"16piece4x", 16, 4, {frames16x4, pieceSheetWidth * 4, pieceSheetHeight * 4}},
    {"20piece", 20, 1, {frames20, pieceSheetWidth, pieceSheetHeight}},
    {"20piece2x", 20, 2, {frames20x2, pieceSheetWidth * 2, pieceSheetHeight * 2}},
    {"20piece4x", 20, 4, {frames20x4, pieceSheetWidth * 4, pieceSheetHeight * 4}},
    {"24piece", 24, 1, {frames24, pieceSheetWidth, pieceSheetHeight}},
    {"24piece2x", 24, 2, {frames24x2, pieceSheetWidth * 2, pieceSheetHeight * 2}},
    {"24piece4x", 24, 4, {frames24x4, pieceSheetWidth * 4, pieceSheetHeight * 4}},
}};

// The descriptor of a grid at a factor (1, 2 or 4); nullptr for any other grid or factor.
constexpr const PieceSheetDescriptor* pieceSheetDescriptor(int numberOfPieces, int factor) {
    for (const auto& d : pieceSheetDescriptors)
        if (d.numberOfPieces == numberOfPieces && d.factor == factor) return &d;
    return nullptr;
}

// The descriptor by its module name ("12piece4x"); nullptr when no such module exists.
constexpr const PieceSheetDescriptor* pieceSheetDescriptor(std::string_view name) {
    for (const auto& d : pieceSheetDescriptors)
        if (d.name == name) return &d;
    return nullptr;
}

static_assert(pieceSheetDescriptor(20, 4)->sheet.frame(2)->x == 156);
static_assert(pieceSheetDescriptor(20, 4)->sheet.frame(16)->y == 800);

}  // namespace sheets
