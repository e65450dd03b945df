// The set-up: the first stage of the puzzle scene's constructor. The same steps in the same order for
// every puzzle; the catalogue entry and the settings supply values only.
#include <string>

#include "puzzle/fairy_dust.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "puzzle/resolution_tier.hpp"
#include "sheets/engine_sheet.hpp"
#include "sheets/piece_tables.hpp"
#include "shell/settings.hpp"

namespace puzzle {

namespace {

constexpr const char* kChimeFile = "chime.wav";
constexpr const char* kApplauseFile = "applause.wav";
constexpr const char* kPickUpFile = "boing2.wav";
constexpr const char* kReturnFile = "return1.wav";
constexpr const char* kButtonFile = "button.wav";

// The board's backdrop and the frame around board and tray, each with its top-left corner placed.
struct BoardImage {
    const char* name;
    const char* file;
    double width, height, left, top;
};
constexpr BoardImage kBoardBackdrop{"boardBackdrop", "back.jpg", 387, 322, 94, 0};
constexpr BoardImage kPuzzleFrame{"puzzleFrame", "puzzleback2.png", 693, 360, -106.5, -20};

constexpr const char* kPieceSheetExtension = ".jpg";

}  // namespace

void PuzzleScene::setUp() {
    eng::Display& display = app_.display();
    state_ = PuzzleState{};
    SetupState& s = state_.setup;

    // 1. The scene's group.
    s.sceneGroup = display.newGroup();
    // 2. The five sounds, in this order.
    s.chimeSound = scope().loadSound(kChimeFile);
    s.applauseSound = scope().loadSound(kApplauseFile);
    s.pickUpSound = scope().loadSound(kPickUpFile);
    s.returnSound = scope().loadSound(kReturnFile);
    s.buttonSound = scope().loadSound(kButtonFile);
    // 3. The settings.
    readSettings();
    // 4. The overlays are the board build's; nothing is placed yet.
    state_.board.outlineImage = {};
    state_.board.backHelpImage = {};
    state_.play.placedCount = 0;
    state_.play.randomizeFaded = false;
    // 5. The horizontal content scale, for step 14.
    const double contentScale = display.contentScale();
    // 6. No tier yet.
    s.sheetDescriptor = nullptr;
    s.pieceSheet = nullptr;
    s.resolutionFactor = 1;
    s.resolutionScale = 1;
    s.resolutionSuffix.clear();
    s.maskOffsetX.clear();
    s.maskOffsetY.clear();
    // 7. The roster lists, all ten absent (makePony fills the entries of the shown ponies).
    state_.ponies.ponyDescriptors.assign(kRosterSize, nullptr);
    state_.ponies.ponySheets.assign(kRosterSize, nullptr);
    state_.ponies.ponySprites.assign(kRosterSize, {});
    // 8. The picture.
    state_.celebration.starShower = false;
    s.sceneryPicture = entry_.sceneryPicture;
    s.puzzleName = entry_.puzzleName;
    // 9. The pony flags, all ten.
    ponyFlags_ = PonyFlags{};
    for (const PonyPlacement& p : entry_.shownPonies())
        ponyFlags_[sheets::ponyDescriptor(p.pony)->index] = true;
    // 10. The shown ponies in roster order, hidden, each centred on its place.
    for (int i = 1; i <= kRosterSize; ++i) {
        if (!ponyFlags_[i]) continue;
        const PonyPlacement& p = *entry_.placement(sheets::ponyDescriptor(i)->pony);
        makePony(i, p.scale, p.facing);
        state_.ponies.ponySprites[i]->setPosition(p.x, p.y);
    }
    // 11. The decoration of the finished picture, hidden.
    makeDecoration();
    // 12. The wing swing is defined (swingWingsOut, swingWingsBack); nothing starts it yet.
    // 13. The fairy dust, parked.
    makeFairyDust();
    s.celebrationKind = 1;
    // 14. The resolution tier and the piece sheet.
    chooseTier(contentScale);
    // 15. No piece is held: all 24, whatever N.
    state_.play.pieceHeld.assign(kMaxPieces, false);
    // 16. The tray scale of the grid.
    s.trayScale = sheets::trayScaleFor(s.numberOfPieces);
    // 17. Nothing dealt, placed or celebrated yet. (removeallthelisteners is a member function, so it
    // needs no declaration ahead of its body.)
    state_.tray.freedSlotX = 0;
    state_.tray.freedSlotY = 0;
    state_.play.piecePlaced.clear();
    state_.celebration.fallingStars.clear();
    state_.celebration.starSpeeds.clear();
    state_.tray.trayX.clear();
    state_.tray.trayY.clear();
    s.homeX.clear();
    s.homeY.clear();
    state_.celebration.nextStar = 1;
    state_.celebration.puzzleComplete = false;
    // 18. Fresh random numbers for the deal.
    app_.seedRandom();
    // 19. The tray is empty and no hand holds a piece.
    state_.tray.refillFound = false;
    state_.tray.drawnPiece = 0;
    state_.tray.traySlotTaken.assign(kTraySlots, false);
    state_.play.handFree = true;
    // 20. No piece placed; entries 1..N only.
    state_.play.piecePlaced.assign(s.numberOfPieces, false);
    // 21–22. The board's backdrop, then the frame.
    auto boardImage = [&](const BoardImage& b) {
        eng::Handle<eng::Image> img = display.newImage(s.sceneGroup, b.file, b.width, b.height);
        img->setName(b.name);
        img->setAnchor(0, 0);
        img->setPosition(b.left, b.top);
        return img;
    };
    s.boardBackdrop = boardImage(kBoardBackdrop);
    s.puzzleFrame = boardImage(kPuzzleFrame);
    // 23. The piece lists start empty.
    s.pieceMasks.clear();
    state_.board.pieceImages.clear();
    s.pieceAnchorX.clear();
    s.pieceAnchorY.clear();
    // 24. The tables of grid N.
    fillGridTables();
}

void PuzzleScene::readSettings() {
    SetupState& s = state_.setup;
    s.settingsBox = &app_.settingsBox();
    s.numberOfPieces = shell::settings::numberOfPieces(*s.settingsBox);
    s.backHelp = shell::settings::backHelp(*s.settingsBox);
    s.showOutline = shell::settings::outline(*s.settingsBox);
    s.snapMargin = shell::settings::margin(*s.settingsBox);
}

void PuzzleScene::chooseTier(double contentScale) {
    SetupState& s = state_.setup;
    const ResolutionTier tier = chooseResolutionTier(contentScale);
    s.sheetDescriptor = sheets::pieceSheetDescriptor(s.numberOfPieces, tier.resolutionFactor);
    if (s.sheetDescriptor) {
        const std::string file = s.puzzleName + std::string(tier.resolutionSuffix) + kPieceSheetExtension;
        s.pieceSheet =
            app_.display().newImageSheet(file, sheets::toEngineRecord(s.sheetDescriptor->getSheet()));
    }
    s.resolutionFactor = tier.resolutionFactor;
    s.resolutionScale = tier.resolutionScale;
    s.resolutionSuffix = tier.resolutionSuffix;
}

void PuzzleScene::fillGridTables() {
    SetupState& s = state_.setup;
    const sheets::GridTable* grid = sheets::gridTable(s.numberOfPieces);
    if (!grid) return;
    const int n = s.numberOfPieces;
    for (int i = 1; i <= n; ++i) {
        s.pieceAnchorX.set(i, grid->piece(i)->pieceAnchorX.value());
        s.pieceAnchorY.set(i, grid->piece(i)->pieceAnchorY.value());
    }
    for (int i = 1; i <= n; ++i) s.pieceMasks.set(i, sheets::maskFileName(n, i, s.resolutionSuffix));
    for (int i = 1; i <= n; ++i) {
        s.homeX.set(i, grid->piece(i)->homeX);
        s.homeY.set(i, grid->piece(i)->homeY);
    }
    for (int i = 1; i <= n; ++i) {
        s.maskOffsetX.set(i, grid->piece(i)->maskOffsetX);
        s.maskOffsetY.set(i, grid->piece(i)->maskOffsetY);
    }
}

void PuzzleScene::makeDecoration() {
    SetupState& s = state_.setup;
    s.decorations.clear();
    const Decoration* d = decorationFor(s.sceneryPicture);
    if (!d) return;
    eng::Handle<eng::Image> img = app_.display().newImage(s.sceneGroup, d->image, d->width, d->height);
    img->setName("decoration");
    img->setPosition(d->x, d->y);
    img->setScale(d->scale, d->scale);
    img->setVisible(false);
    s.decorations.set(1, img);
}

void PuzzleScene::makeFairyDust() {
    eng::ParticleLibrary& particles = *app_.Particles();
    particles.newEmitter(kFairyDustEmitter, kFairyDustMadeX, kFairyDustMadeY, 0, false, false);
    particles.newParticleType(kFairyDustType, fairyDustType());
    particles.attach(kFairyDustEmitter, kFairyDustType, kFairyDustRate, kFairyDustDurationMs,
                     kFairyDustDelayMs);
    state_.setup.fairyDustEmitter = particles.getEmitter(kFairyDustEmitter);
    state_.setup.fairyDustEmitter->setPosition(kFairyDustParkX, kFairyDustParkY);
}

}  // namespace puzzle
