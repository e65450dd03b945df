#pragma once
// The puzzle scene: one scene module behind the twelve names "puzzle1" … "puzzle12"; the scene named
// "puzzle" + k builds the puzzle of catalogue entry k.
//
// The module instance is made when the scene manager loads the module and destroyed when it unloads
// it, so its members are both the module's own names (the pony flags, `trans`, `listenforback`) and
// the constructor's state (puzzle_state.hpp). create() is the constructor `new`: it runs, in one
// pass, the set-up, the board build, the definitions of the piece handlers and of the controls and
// leaving functions, then registers the scene's listeners and returns the scene's group. No listener
// is registered before that end.
//
// The member functions are cut along the scene's stages, one source file each:
//   puzzle_setup.cpp        the set-up sequence, settings, resolution tier, grid tables, fairy dust
//   puzzle_ponies.cpp       makePony and the wing swing
//   puzzle_board.cpp        the board build
//   puzzle_tray.cpp         the tray deal and refill
//   puzzle_animation.cpp    the per-frame listener and the piece animation
//   puzzle_celebration.cpp  the completion, the stars and splats, the pony walk
//   puzzle_drag.cpp         the piece touch handler: drag, snap, return
//   puzzle_controls.cpp     the randomize and back buttons, the tray reshuffle
//   puzzle_leaving.cpp      releasing, removing the listeners, the back-key poll, registration

#include "puzzle/catalogue.hpp"
#include "puzzle/puzzle_state.hpp"
#include "shell/game_scene.hpp"

namespace puzzle {

namespace test {
struct ScenePeer;
}

class PuzzleScene : public shell::GameScene {
  public:
    // The scene of catalogue entry k (1..12).
    PuzzleScene(shell::App& app, int k);
    ~PuzzleScene() override;

    // The constructor `new`.
    shell::SceneScreen create(const shell::SceneParams* params) override;

    // --- What the module publishes ---
    const PonyFlags& ponyFlags() const { return ponyFlags_; }
    const Trans& trans() const { return trans_; }
    // The per-frame back-key poll.
    void listenforback();
    // The three release steps of leaving, always called in this order.
    void removeallsprites();
    void cleanupthesounds();
    void removeallthelisteners();

    // The wing swing: each call starts one half-swing of every winged pony shown, out by its swing
    // degrees or back by them, and the carrier's tween starts the next when it completes. The
    // completion starts it once with swingWingsOut; nothing but the cancel of every tween stops it.
    void swingWingsOut();
    void swingWingsBack();

    // --- For tests and tools ---
    int puzzleNumber() const { return k_; }
    const PuzzleEntry& entry() const { return entry_; }
    const PuzzleState& state() const { return state_; }

  private:
    // The scene tests and the benchmark drive the stages directly.
    friend struct test::ScenePeer;

    // --- Set-up (puzzle_setup.cpp, puzzle_ponies.cpp) ---
    void setUp();
    void readSettings();
    void chooseTier(double contentScale);
    void fillGridTables();
    void makeFairyDust();
    // Makes the sprite of roster pony `rosterIndex` at a scale and facing, hidden, on top of the group.
    void makePony(int rosterIndex, double scale, Facing facing);
    void makeDecoration();
    // One half-swing: every winged pony shown turns by its swing degrees times `direction` (+1 out,
    // -1 back); the carrier's tween starts the next half-swing when it completes.
    void swingWings(int direction);

    // --- Board build (puzzle_board.cpp) ---
    void buildBoard();
    void makePieces();
    void makeSplatEmitter();

    // --- Tray (puzzle_tray.cpp) ---
    // The deal of the scene's construction: fills the tray, hides the rest, puts every piece in place.
    void firstDeal();
    void fillTray();
    void hideUntrayedPieces();
    void showTrayedPieces();
    void refillTraySlot();

    // --- Per-frame animation (puzzle_animation.cpp) ---
    void onPuzzleFrame();
    void animatePiece(int i);

    // --- Completion and celebration (puzzle_celebration.cpp) ---
    void checkCompletion();
    bool allPiecesPlaced() const;
    void spawnStar();
    // The star steps of a frame of the shower: a star may be made, every star falls and is raised.
    void starSteps();
    bool onStarTouch(int star, const eng::TouchEvent& event);
    // Every walking pony steps towards its exit.
    void walkPonies();

    // --- Piece touches (puzzle_drag.cpp) ---
    bool onPieceTouch(int k, const eng::TouchEvent& event);
    // The drop of piece k where it lies: the snap inside its home box, else the miss.
    void dropPiece(int k);
    void snapPiece(int k);

    // --- Controls (puzzle_controls.cpp) ---
    void reshuffleTray();
    bool onRandomizeTouch(const eng::TouchEvent& event);
    bool onBackTouch(const eng::TouchEvent& event);
    // What a touch event did to a board button's press.
    struct ButtonPress {
        bool claimed = false;  // the event was part of a press: it goes to nothing beneath
        bool act = false;      // the press was released inside the button
    };
    // The press of a board button with its field `active`; the focus is bound to the touch when asked.
    ButtonPress pressBoardButton(const eng::Handle<eng::Image>& button, bool& active,
                                 const eng::TouchEvent& event, bool focusOnTouch);

    // --- Leaving (puzzle_leaving.cpp) ---
    // Registers the scene's listeners, in their order, as the constructor's last act.
    void registerListeners();
    // The three leaving steps, then the change to the title after `delayMs`.
    void leave(double delayMs);

    const int k_;
    const PuzzleEntry& entry_;

    // Module-level names.
    PonyFlags ponyFlags_;
    Trans trans_;

    // The constructor's state, made afresh by the set-up at every entry.
    PuzzleState state_;
};

// Registers "puzzle1" … "puzzle12" with the app's scene registry.
void registerPuzzleScenes(shell::App& app);

}  // namespace puzzle
