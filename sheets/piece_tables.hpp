#pragma once
// Per-grid piece tables: each piece's anchor (a fraction of its frame, written as the anchor point's
// distance from the frame's left or top edge over the frame's width or height), its home on the
// board, the offset of its mask from the frame's centre (whole 1x units), and the grid's tray scale.
// The same in all twelve puzzles. Home x = frame x + anchor distance + L, where L, the board x of the
// picture's left edge, is given by `leftMargin`.
#include <array>
#include <span>
#include <string>

#include "sheets/piece_sheets.hpp"

namespace sheets {

struct Fraction {
    int num = 0;
    int den = 1;
    constexpr double value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

struct PieceRow {
    int piece = 0;
    Fraction pieceAnchorX;
    Fraction pieceAnchorY;
    int homeX = 0;
    int homeY = 0;
    int maskOffsetX = 0;
    int maskOffsetY = 0;
};

// piece, anchor x, anchor y, home x, home y, mask offset x, mask offset y
inline constexpr std::array<PieceRow, 9> pieces9 = {{
    {1, {85, 160}, {50, 160}, 180, 50, -13, -27},
    {2, {125, 240}, {50, 160}, 290, 50, 5, -26},
    {3, {80, 160}, {50, 160}, 400, 50, 18, -25},
    {4, {85, 180}, {120, 240}, 180, 160, -22, 1},
    {5, {125, 240}, {120, 240}, 290, 160, 3, 1},
    {6, {100, 180}, {120, 240}, 400, 160, 24, 1},
    {7, {85, 160}, {110, 160}, 180, 270, -13, 19},
    {8, {125, 240}, {110, 160}, 290, 270, 3, 19},
    {9, {80, 160}, {110, 160}, 400, 270, 15, 19},
}};

inline constexpr std::array<PieceRow, 12> pieces12 = {{
    {1, {55, 160}, {70, 160}, 150, 70, -27, -20},
    {2, {99, 200}, {70, 160}, 244, 70, -1, -20},
    {3, {91, 200}, {70, 160}, 336, 70, -6, -21},
    {4, {110, 160}, {70, 160}, 430, 70, 28, -21},
    {5, {55, 160}, {120, 220}, 150, 160, -26, 11},
    {6, {99, 220}, {120, 220}, 244, 160, -12, 10},
    {7, {91, 220}, {120, 220}, 336, 160, -16, 11},
    {8, {110, 160}, {120, 220}, 430, 160, 33, 8},
    {9, {55, 160}, {90, 160}, 150, 250, -29, 18},
    {10, {99, 220}, {90, 160}, 244, 250, -15, 19},
    {11, {91, 220}, {90, 160}, 336, 250, -19, 19},
    {12, {110, 160}, {90, 160}, 430, 250, 26, 21},
}};

inline constexpr std::array<PieceRow, 16> pieces16 = {{
    {1, {55, 140}, {50, 140}, 150, 50, -13, -29},
    {2, {99, 200}, {50, 140}, 244, 50, -4, -29},
    {3, {96, 200}, {50, 140}, 336, 50, -5, -29},
    {4, {90, 140}, {50, 140}, 430, 50, 21, -29},
    {5, {55, 140}, {100, 200}, 150, 140, -18, -20},
    {6, {99, 200}, {100, 200}, 244, 140, -4, -20},
    {7, {96, 200}, {100, 200}, 336, 140, -2, -20},
    {8, {90, 140}, {100, 200}, 430, 140, 18, -20},
    {9, {55, 140}, {60, 180}, 150, 180, -17, -10},
    {10, {99, 180}, {60, 180}, 244, 180, 8, -8},
    {11, {96, 180}, {60, 180}, 336, 180, 7, -9},
    {12, {90, 140}, {60, 180}, 430, 180, 25, -12},
    {13, {55, 140}, {90, 140}, 150, 270, -17, 25},
    {14, {99, 180}, {90, 140}, 244, 270, 4, 26},
    {15, {96, 180}, {90, 140}, 336, 270, 7, 26},
    {16, {90, 140}, {90, 140}, 430, 270, 19, 28},
}};

inline constexpr std::array<PieceRow, 20> pieces20 = {{
    {1, {44, 120}, {50, 120}, 140, 50, -19, -19}, {2, {75, 160}, {50, 120}, 210, 50, -2, -21},
    {3, {83, 160}, {50, 120}, 290, 50, 2, -21},   {4, {79, 160}, {50, 120}, 370, 50, -5, -22},
    {5, {89, 130}, {50, 120}, 440, 50, 22, -21},  {6, {44, 120}, {100, 160}, 140, 140, -20, 2},
    {7, {74, 160}, {100, 160}, 210, 140, -5, 0},  {8, {83, 160}, {100, 160}, 290, 140, 3, 5},
    {9, {79, 160}, {100, 160}, 370, 140, -6, 4},  {10, {89, 130}, {100, 160}, 440, 140, 28, -1},
    {11, {44, 120}, {60, 160}, 140, 180, -16, 2}, {12, {74, 160}, {60, 160}, 210, 180, -3, 1},
    {13, {83, 160}, {60, 160}, 290, 180, 1, 1},   {14, {79, 160}, {60, 160}, 370, 180, -3, -1},
    {15, {89, 130}, {60, 160}, 440, 180, 20, 4},  {16, {44, 120}, {70, 160}, 140, 270, -19, -8},
    {17, {74, 160}, {70, 160}, 210, 270, -6, -3}, {18, {83, 160}, {70, 160}, 290, 270, 3, -4},
    {19, {79, 160}, {70, 160}, 370, 270, -8, 0},  {20, {89, 130}, {70, 160}, 440, 270, 27, -5},
}};

inline constexpr std::array<PieceRow, 24> pieces24 = {{
    {1, {40, 120}, {41, 120}, 136, 41, -22, -18},  {2, {65, 160}, {30, 120}, 200, 30, -22, -19},
    {3, {85, 160}, {30, 120}, 260, 30, 3, -18},    {4, {65, 160}, {30, 120}, 320, 30, -13, -19},
    {5, {85, 160}, {30, 120}, 380, 30, 11, -19},   {6, {79, 120}, {30, 120}, 440, 30, 29, -18},
    {7, {44, 120}, {100, 160}, 140, 140, -26, 1},  {8, {64, 160}, {100, 160}, 200, 140, -25, 0},
    {9, {85, 160}, {100, 160}, 260, 140, 3, 3},    {10, {65, 160}, {100, 160}, 320, 140, -13, 0},
    {11, {85, 160}, {100, 160}, 380, 140, 9, 1},   {12, {79, 120}, {100, 160}, 440, 140, 29, 0},
    {13, {44, 120}, {60, 160}, 140, 180, -27, -1}, {14, {65, 160}, {60, 160}, 200, 180, -20, 1},
    {15, {85, 160}, {60, 160}, 260, 180, 3, -2},   {16, {65, 160}, {60, 160}, 320, 180, -14, 1},
    {17, {85, 160}, {60, 160}, 380, 180, 8, 0},    {18, {79, 120}, {60, 160}, 440, 180, 32, 0},
    {19, {44, 120}, {70, 160}, 140, 270, -25, -1}, {20, {65, 160}, {70, 160}, 200, 270, -22, 9},
    {21, {85, 160}, {70, 160}, 260, 270, 2, 7},    {22, {65, 160}, {70, 160}, 320, 270, -13, 6},
    {23, {85, 160}, {70, 160}, 380, 270, 12, 9},   {24, {78, 120}, {70, 160}, 440, 270, 22, 3},
}};

// One grid's tables.
struct GridTable {
    int numberOfPieces = 0;
    int columns = 0;
    int rows = 0;
    double trayScale = 0.0;
    std::span<const PieceRow> pieces;
    std::span<const SheetFrame> frames;  // the 1x frames of the grid

    // Row of piece i, 1-based; nullptr outside 1..N.
    constexpr const PieceRow* piece(int i) const {
        if (i < 1 || i > numberOfPieces) return nullptr;
        return &pieces[static_cast<std::size_t>(i - 1)];
    }
    // 1x frame of piece i, 1-based; nullptr outside 1..N.
    constexpr const SheetFrame* frame(int i) const {
        if (i < 1 || i > numberOfPieces) return nullptr;
        return &frames[static_cast<std::size_t>(i - 1)];
    }
    constexpr int columnOf(int i) const { return (i - 1) % columns + 1; }
    constexpr int rowOf(int i) const { return (i - 1) / columns + 1; }
};

inline constexpr std::array<GridTable, 5> gridTables = {{
    {9, 3, 3, 0.2, pieces9, frames9},
    {12, 4, 3, 0.25, pieces12, frames12},
    {16, 4, 4, 0.25, pieces16, frames16},
    {20, 5, 4, 0.25, pieces20, frames20},
    {24, 6, 4, 0.3, pieces24, frames24},
}};

// The tables of a grid; nullptr for a size other than 9, 12, 16, 20, 24.
constexpr const GridTable* gridTable(int numberOfPieces) {
    for (const auto& g : gridTables)
        if (g.numberOfPieces == numberOfPieces) return &g;
    return nullptr;
}

// The tray scale of a grid; 0 for an unknown grid, as if nothing had set it.
constexpr double trayScaleFor(int numberOfPieces) {
    const GridTable* g = gridTable(numberOfPieces);
    return g ? g->trayScale : 0.0;
}

// L of piece i: the board x at which the placed piece shows the picture's left edge. 95 for the 9-,
// 12- and 16-grids, 96 for the 20-grid; in the 24-grid 96 for columns 1 and 6, 95 for columns 2 to
// 5, but 96 for piece 8 and 97 for piece 24. 0 for an unknown grid or piece.
constexpr int leftMargin(int numberOfPieces, int i) {
    const GridTable* g = gridTable(numberOfPieces);
    if (!g || i < 1 || i > numberOfPieces) return 0;
    switch (numberOfPieces) {
        case 20:
            return 96;
        case 24: {
            if (i == 8) return 96;
            if (i == 24) return 97;
            const int c = g->columnOf(i);
            return (c == 1 || c == 6) ? 96 : 95;
        }
        default:
            return 95;
    }
}

// Mask file of piece i at a tier: "16p7" + "@2x" + ".png".
inline std::string maskFileName(int numberOfPieces, int i, std::string_view resolutionSuffix) {
    return std::to_string(numberOfPieces) + "p" + std::to_string(i) + std::string(resolutionSuffix) + ".png";
}

static_assert(pieces9.size() == 9 && pieces12.size() == 12 && pieces16.size() == 16);
static_assert(pieces20.size() == 20 && pieces24.size() == 24);

}  // namespace sheets
