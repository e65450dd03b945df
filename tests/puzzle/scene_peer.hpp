#pragma once
// Reaches into a loaded puzzle scene: its whole state, and its stages called one by one, for tests and
// the benchmark that drive the board without the touch dispatcher.
#include "puzzle/puzzle_scene.hpp"

namespace puzzle::test {

struct ScenePeer {
    PuzzleScene& scene;

    PuzzleState& state() { return scene.state_; }
    int pieces() const { return scene.state_.setup.numberOfPieces; }
    PieceImage& piece(int k) { return scene.state_.board.pieceImages[k]; }
    eng::Image& image(int k) { return *scene.state_.board.pieceImages[k].image; }
    eng::Group& group() { return *scene.state_.setup.sceneGroup; }

    // Piece k snaps home as a drop inside its home box makes it: placed, counted, its slot refilled
    // and the completion tested.
    void snap(int k) { scene.snapPiece(k); }
    // Snaps every unplaced piece, the lowest number first.
    void snapAll() {
        for (int k = 1; k <= pieces(); ++k)
            if (!scene.state_.play.piecePlaced[k]) snap(k);
    }
    void hold(int k, bool held) { scene.state_.play.pieceHeld[k] = held; }

    void fillTray() { scene.fillTray(); }
    void reshuffleTray() { scene.reshuffleTray(); }
    void refillTraySlot() { scene.refillTraySlot(); }
    void checkCompletion() { scene.checkCompletion(); }
    void hideUntrayedPieces() { scene.hideUntrayedPieces(); }
    void showTrayedPieces() { scene.showTrayedPieces(); }
};

}  // namespace puzzle::test
