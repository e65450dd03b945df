// The tray: the column of slots along the left edge where the pieces wait at tray size. The first deal
// fills it at random, the refill gives a freed slot to a waiting piece while twelve or more pieces are
// unplaced, and the reshuffle deals it afresh through the same operations.
//
// A piece is in one of three states: picked and unplaced (it holds a slot), not picked (hidden at
// (0, 0) with tray position (0, 0)), or picked and placed (at its home; never dealt again).
//
// The deal draws from the list of pieces not yet picked and the refill walks at most once round the
// pieces, so both always end, even if a caller ever asked for more than there is to give. The chances
// are those of drawing piece numbers until an unpicked one comes: every unpicked piece alike for the
// deal, and for the refill the first unpicked piece at or after a random start, cyclically.
#include <array>
#include <vector>

#include "puzzle/puzzle_scene.hpp"

namespace puzzle {

namespace {

struct SlotPosition {
    double x, y;
};

// Slots 1 to 12: the left column the odd ones, the right column the even ones, six rows from the top.
constexpr std::array<SlotPosition, kTraySlots> kTraySlotPositions = {{
    {24, 32},
    {64, 32},
    {22, 82},
    {62, 82},
    {22, 128},
    {60, 128},
    {22, 178},
    {62, 178},
    {22, 228},
    {62, 228},
    {22, 278},
    {62, 278},
}};

constexpr int kSmallGrid = 9;
constexpr int kSmallGridSlots = 9;
// The refill acts while more than this many pieces are unplaced after the snap.
constexpr int kRefillAbove = 11;

}  // namespace

void PuzzleScene::firstDeal() {
    const int n = state_.setup.numberOfPieces;
    TrayState& t = state_.tray;
    t.traySlotsFilled = 0;
    t.traySlotCount = n == kSmallGrid ? kSmallGridSlots : kTraySlots;
    t.trayX.assign(n, 0);
    t.trayY.assign(n, 0);
    fillTray();
    hideUntrayedPieces();
    // The pieces are shown from their making; every one goes to its tray position at once.
    for (int i = 1; i <= n; ++i) state_.board.pieceImages[i].image->setPosition(t.trayX[i], t.trayY[i]);
}

void PuzzleScene::fillTray() {
    const int n = state_.setup.numberOfPieces;
    TrayState& t = state_.tray;
    Numbered<PieceImage>& pieces = state_.board.pieceImages;
    std::vector<int> waiting;
    while (t.traySlotsFilled < t.traySlotCount) {
        waiting.clear();
        for (int i = 1; i <= n; ++i)
            if (!pieces[i].picked) waiting.push_back(i);
        int slot = 1;
        while (slot <= kTraySlots && t.traySlotTaken[slot]) ++slot;
        if (waiting.empty() || slot > kTraySlots) return;
        t.drawnPiece = waiting[static_cast<std::size_t>(
            app_.random().random(1, static_cast<long long>(waiting.size())) - 1)];
        const SlotPosition& p = kTraySlotPositions[static_cast<std::size_t>(slot - 1)];
        t.trayX[t.drawnPiece] = p.x;
        t.trayY[t.drawnPiece] = p.y;
        t.traySlotTaken[slot] = true;
        ++t.traySlotsFilled;
        pieces[t.drawnPiece].picked = true;
    }
}

void PuzzleScene::hideUntrayedPieces() {
    for (int i = 1; i <= state_.setup.numberOfPieces; ++i) {
        PieceImage& piece = state_.board.pieceImages[i];
        if (piece.picked) continue;
        piece.image->setVisible(false);
        state_.tray.trayX[i] = 0;
        state_.tray.trayY[i] = 0;
    }
}

void PuzzleScene::showTrayedPieces() {
    for (int i = 1; i <= state_.setup.numberOfPieces; ++i) {
        PieceImage& piece = state_.board.pieceImages[i];
        if (piece.picked) piece.image->setVisible(true);
    }
}

void PuzzleScene::refillTraySlot() {
    const int n = state_.setup.numberOfPieces;
    TrayState& t = state_.tray;
    if (n - state_.play.placedCount <= kRefillAbove) return;
    Numbered<PieceImage>& pieces = state_.board.pieceImages;
    t.refillProbe = static_cast<int>(app_.random().random(1, n));
    for (int looked = 0; !t.refillFound && looked < n; ++looked) {
        PieceImage& piece = pieces[t.refillProbe];
        if (!piece.picked) {
            t.trayX[t.refillProbe] = t.freedSlotX;
            t.trayY[t.refillProbe] = t.freedSlotY;
            piece.image->setPosition(t.freedSlotX, t.freedSlotY);
            piece.picked = true;
            t.refillFound = true;
        } else {
            t.refillProbe = t.refillProbe % n + 1;
        }
    }
    if (t.refillFound) pieces[t.refillProbe].image->setVisible(true);
    t.refillFound = false;
    t.refillProbe = 1;
}

}  // namespace puzzle
