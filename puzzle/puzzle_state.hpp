#pragma once
// The state of one puzzle scene: every variable its handlers share, grouped by the stage that makes
// it. The set-up gives every field its first value at each entry (a default-made state is not that:
// the set-up writes each one); the other stages read and write them afterwards. Nothing of it is
// stored anywhere when the scene is left.
//
// Numbers count from 1 as the game counts them: pieces 1..N, tray slots 1..12, ponies 1..10 by
// roster index, stars 1..20 (see numbered.hpp). N is `numberOfPieces`.
#include <string>
#include <variant>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/display/display.hpp"
#include "engine/core/time/tweens.hpp"
#include "engine/particles/emitter_object.hpp"
#include "engine/storage/box_store.hpp"
#include "puzzle/numbered.hpp"
#include "sheets/piece_sheets.hpp"
#include "sheets/pony_sheets.hpp"

namespace puzzle {

inline constexpr int kMaxPieces = 24;
inline constexpr int kTraySlots = 12;
inline constexpr int kRosterSize = 10;
inline constexpr int kMaxStars = 20;

// Set-up: the scene's group and sounds, the settings it plays by, the picture, the resolution tier
// and the tables of the grid. Fixed once the set-up is over.
struct SetupState {
    eng::Handle<eng::Group> sceneGroup;

    eng::SoundHandle chimeSound;     // "chime.wav": a piece snaps home
    eng::SoundHandle applauseSound;  // "applause.wav": the last piece completes the puzzle
    eng::SoundHandle pickUpSound;    // "boing2.wav": a drag begins
    eng::SoundHandle returnSound;    // "return1.wav": a released piece misses its home
    eng::SoundHandle buttonSound;    // "button.wav": a press begins on a board button

    eng::Box* settingsBox = nullptr;  // the box "settings", read once and never written
    int numberOfPieces = 0;           // N: 9, 12, 16, 20 or 24
    bool backHelp = false;            // the faint help picture is shown
    bool showOutline = false;         // the outline of the cut is shown
    double snapMargin = 0.0;          // snap tolerance, content units

    std::string puzzleName;      // "puzzle1".."puzzle12": base of the piece sheet and help picture
    std::string sceneryPicture;  // the finished picture; also chooses the decoration
    int celebrationKind = 0;     // 1: falling stars that burst into splats, the only kind

    // The resolution tier: the piece sheet's descriptor and image sheet, mask-offset factor (sheet
    // units per board unit), the scale of every piece (board units per sheet unit), mask suffix.
    const sheets::PieceSheetDescriptor* sheetDescriptor = nullptr;
    eng::SheetPtr pieceSheet;
    double resolutionFactor = 1.0;
    double resolutionScale = 1.0;
    std::string resolutionSuffix;
    double trayScale = 0.0;  // a tray piece's scale, before resolutionScale

    eng::Handle<eng::EmitterObject> fairyDustEmitter;  // "E1", parked until the first snap
    eng::Handle<eng::Image> boardBackdrop;             // "back.jpg" under the board
    eng::Handle<eng::Image> puzzleFrame;               // "puzzleback2.png" around board and tray
    Numbered<eng::Handle<eng::Image>> decorations;     // entry 1 only, when the picture has one

    // The tables of grid N, entries 1..N. A mask is named here and laid on its piece by the board
    // build; the offsets are in 1x units (times resolutionFactor on the piece); anchors are fractions
    // of the piece's frame; homes are where the anchor point rests once the piece is placed.
    Numbered<std::string> pieceMasks;
    Numbered<double> pieceAnchorX, pieceAnchorY;
    Numbered<double> maskOffsetX, maskOffsetY;
    Numbered<double> homeX, homeY;
};

// One piece image with the fields the scene keeps on it.
struct PieceImage {
    eng::Handle<eng::Image> image;
    bool picked = false;   // dealt since the latest reshuffle, or placed
    bool isFocus = false;  // holds the touch focus: being dragged
    double x0 = 0.0;       // touch point minus the piece's position at the drag's start
    double y0 = 0.0;
};

// Board build: the pieces and the objects above and around them.
struct BoardState {
    Numbered<PieceImage> pieceImages;       // 1..N, made by the board build
    eng::Handle<eng::Image> backHelpImage;  // made only when backHelp
    eng::Handle<eng::Image> outlineImage;   // made only when showOutline
    eng::Handle<eng::Image> finishedPicture;
    eng::Handle<eng::Image> randomizeButton;
    eng::Handle<eng::Image> backButton;
    eng::Handle<eng::EmitterObject> splatEmitter;  // "E3"
    eng::SoundHandle popSound;                     // "pop.wav", the splat emitter's sound
    int splatCount = 0;                            // splats of one pop
    // The buttons' field `active`: a press began on the button and has not been released.
    bool randomizeActive = false;
    bool backActive = false;
};

// Tray: where each piece waits and which slots the latest deal filled.
struct TrayState {
    Numbered<double> trayX, trayY;  // 1..N once dealt; (0, 0) for a piece not dealt
    Numbered<bool> traySlotTaken;   // 1..12
    double freedSlotX = 0.0;        // the slot the latest snap left
    double freedSlotY = 0.0;
    int drawnPiece = 0;        // the piece the deal drew last
    bool refillFound = false;  // the refill found its piece (false between calls)
    int traySlotsFilled = 0;   // slots the current deal has given
    int traySlotCount = 0;     // slots a deal fills: 9 for 9 pieces, else 12
    int refillProbe = 1;       // the piece the refill looks at; 1 at rest
    int unplacedCount = 0;     // unplaced pieces the latest reshuffle counted
};

// Play: the counters and flags of dragging and snapping.
struct PlayState {
    int placedCount = 0;          // pieces snapped home, 0..N
    bool randomizeFaded = false;  // the randomize button's fade has been started
    bool handFree = true;         // no piece is being dragged
    Numbered<bool> pieceHeld;     // 1..24 whatever N
    Numbered<bool> piecePlaced;   // 1..N; no entries above N
};

// Celebration: the finished puzzle and its stars.
struct CelebrationState {
    bool puzzleComplete = false;
    bool starShower = false;
    Numbered<eng::Handle<eng::Image>> fallingStars;  // at most 20; a tapped star stays, hidden
    Numbered<double> starSpeeds;                     // units a frame, parallel to fallingStars
    int nextStar = 1;                                // 1..21
};

// Ponies, by roster index 1..10; entries exist for the ponies the puzzle shows, the others stay
// absent (null) for the life of the scene.
struct PonyState {
    Numbered<const sheets::PonyDescriptor*> ponyDescriptors;
    Numbered<eng::SheetPtr> ponySheets;
    Numbered<eng::Handle<eng::Sprite>> ponySprites;
};

// The whole state of one scene.
struct PuzzleState {
    SetupState setup;
    BoardState board;
    TrayState tray;
    PlayState play;
    CelebrationState celebration;
    PonyState ponies;
};

// The pony flags: one per roster pony, named like it, true when this puzzle shows it. They belong to
// the scene module and are set anew at every entry.
struct PonyFlags {
    bool yellowuni = false;
    bool bluebow = false;
    bool bluepony = false;
    bool bluewings = false;
    bool pinkpony = false;
    bool pinkwings = false;
    bool purplepony = false;
    bool purpleuni = false;
    bool redpony = false;
    bool yellowpony = false;

    // The flag of roster index 1..10; throws std::out_of_range outside.
    bool& operator[](int rosterIndex);
    bool operator[](int rosterIndex) const;
};

// `trans` of the scene module: the last wing-swing tween, and once a finished puzzle with a winged pony
// is left, the number of tweens its cancel-every-tween stopped.
using Trans = std::variant<std::monostate, eng::TweenHandle, int>;

}  // namespace puzzle
