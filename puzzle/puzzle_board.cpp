// The board build: the masked pieces at tray size, the first deal, the help picture and the outline,
// the two buttons, the hidden finished picture and the splat emitter, then the stacking of all of them.
//
// Objects are made in the order pieces, help picture, outline, randomize button, back button, finished
// picture, "E3", but stacked pieces, help picture, outline, finished picture, "E1", "E3": each piece goes
// into the scene's group as it is made, the others wait on the stage until the last step, and the two
// buttons stay there for the scene manager to adopt once the constructor has returned (the back button,
// made last, is met first and the randomize button ends on top).
#include <string>

#include "puzzle/fairy_dust.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "puzzle/splat.hpp"

namespace puzzle {

namespace {

// An image of a file at a content size, centred on a point.
struct BoardPicture {
    const char* name;
    double width, height, x, y;
};

constexpr BoardPicture kBackHelp{"backHelpImage", 385, 320, 288, 160};
constexpr double kBackHelpAlpha = 0.3;
constexpr BoardPicture kOutline{"outlineImage", 388, 320, 290, 160};
constexpr const char* kOutlineSuffix = "outline.png";
constexpr BoardPicture kRandomize{"randomizeButton", 36, 33, 43, 306};
constexpr const char* kRandomizeFile = "randomize.png";
constexpr double kRandomizeScale = 0.8;
// The randomize button is transparent from the start while a deal can never change the tray.
constexpr int kRandomizeShownFrom = 13;
constexpr BoardPicture kBack{"backButton", 63, 64, 443, 295};
constexpr const char* kBackFile = "arrowwhite.png";
constexpr double kBackScale = 0.7;
constexpr BoardPicture kFinished{"finishedPicture", 385, 320, 287.5, 160};
constexpr const char* kHelpExtension = ".jpg";
constexpr const char* kPieceName = "piece";

}  // namespace

void PuzzleScene::buildBoard() {
    eng::Display& display = app_.display();
    SetupState& s = state_.setup;
    BoardState& b = state_.board;
    auto picture = [&](const BoardPicture& p, const std::string& file) {
        eng::Handle<eng::Image> img = display.newImage(nullptr, file, p.width, p.height);
        img->setName(p.name);
        img->setPosition(p.x, p.y);
        return img;
    };

    // 1. The pieces; 2. the first deal.
    makePieces();
    firstDeal();
    // 3. The faint help picture, 4. the outline, each only where the parents asked for it.
    if (s.backHelp) {
        b.backHelpImage = picture(kBackHelp, s.puzzleName + kHelpExtension);
        b.backHelpImage->setAlpha(kBackHelpAlpha);
    }
    if (s.showOutline) b.outlineImage = picture(kOutline, std::to_string(s.numberOfPieces) + kOutlineSuffix);
    // 5. The buttons, left on the stage.
    b.randomizeButton = picture(kRandomize, kRandomizeFile);
    b.randomizeButton->setScale(kRandomizeScale, kRandomizeScale);
    if (s.numberOfPieces < kRandomizeShownFrom) b.randomizeButton->setAlpha(0);
    b.backButton = picture(kBack, kBackFile);
    b.backButton->setScale(kBackScale, kBackScale);
    // 6. The finished picture, hidden.
    b.finishedPicture = picture(kFinished, s.sceneryPicture);
    b.finishedPicture->setVisible(false);
    // 7. The splat emitter.
    makeSplatEmitter();
    // 8. The stacking of what waited on the stage, and of both emitters.
    eng::Group& group = *s.sceneGroup;
    if (b.backHelpImage) group.insert(b.backHelpImage);
    if (b.outlineImage) group.insert(b.outlineImage);
    group.insert(b.finishedPicture);
    group.insert(s.fairyDustEmitter);
    group.insert(b.splatEmitter);
}

void PuzzleScene::makePieces() {
    eng::Display& display = app_.display();
    const SetupState& s = state_.setup;
    const double trayScale = s.trayScale * s.resolutionScale;
    for (int i = 1; i <= s.numberOfPieces; ++i) {
        PieceImage piece;
        piece.image = display.newImage(s.sceneGroup, s.pieceSheet, i);
        piece.image->setName(kPieceName + std::to_string(i));
        piece.image->setAnchor(s.pieceAnchorX[i], s.pieceAnchorY[i]);
        // The mask takes the touches too: a piece answers only where it shows.
        display.setMask(piece.image, s.pieceMasks[i], s.maskOffsetX[i] * s.resolutionFactor,
                        s.maskOffsetY[i] * s.resolutionFactor);
        piece.image->setScale(trayScale, trayScale);
        piece.picked = false;
        state_.board.pieceImages.set(i, piece);
    }
}

void PuzzleScene::makeSplatEmitter() {
    eng::ParticleLibrary& particles = *app_.Particles();
    BoardState& b = state_.board;
    particles.newEmitter(kSplatEmitter, kSplatMadeX, kSplatMadeY, 0, false, false);
    b.popSound = scope().loadSound(kPopFile);
    particles.setEmitterSound(kSplatEmitter, b.popSound, eng::PlayOptions{.channel = 0, .loops = 0});
    particles.newParticleType(kSplatType, bigSplatType());
    b.splatCount = entry_.splatBurstCount;
    particles.attach(kSplatEmitter, kSplatType, b.splatCount, kSplatDurationMs, kSplatDelayMs);
    particles.setEmitterScale(kSplatEmitter, kSplatEmitterScale);
    b.splatEmitter = particles.getEmitter(kSplatEmitter);
    b.splatEmitter->setName("splatEmitter");
    b.splatEmitter->setPosition(kSplatParkX, kSplatParkY);
}

}  // namespace puzzle
