// The completion test and the celebration: the finished picture with the puzzle's ponies and
// decoration, the wing swing, the applause, the falling stars that burst into splats when tapped, and
// the ponies walking off. A finished puzzle is not recorded anywhere.
#include <string>

#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "puzzle/splat.hpp"
#include "sheets/pony_sheets.hpp"

namespace puzzle {

namespace {

constexpr int kGridSizes[] = {9, 12, 16, 20, 24};

constexpr const char* kStarFile = "star.png";
constexpr const char* kStarName = "star";
constexpr double kStarSize = 32;
constexpr int kStarChanceOutOf = 10;  // one chance in ten a frame
constexpr int kStarLuckyDraw = 7;
constexpr int kStarMinX = 150, kStarMaxX = 400;
constexpr double kStarStartY = -20;
constexpr int kStarMinSpeedTenths = 5, kStarMaxSpeedTenths = 10;  // units a frame, in tenths
constexpr double kStarSpinPerSpeed = 1000;                        // degrees per unit of speed
constexpr double kStarSpinMs = 20000;
constexpr double kFullTurn = 360;
// The walk ends at these x, far outside the frame picture, on either side.
constexpr double kWalkLeftLimit = -400;
constexpr double kWalkRightLimit = 1000;

}  // namespace

bool PuzzleScene::allPiecesPlaced() const {
    const int n = state_.setup.numberOfPieces;
    bool knownGrid = false;
    for (int size : kGridSizes) knownGrid = knownGrid || size == n;
    if (!knownGrid) return false;
    for (int i = 1; i <= n; ++i)
        if (!state_.play.piecePlaced[i]) return false;
    return true;
}

void PuzzleScene::checkCompletion() {
    if (!allPiecesPlaced()) return;
    SetupState& s = state_.setup;
    BoardState& b = state_.board;
    eng::Group& group = *s.sceneGroup;
    // 1. The finished picture, still hidden, on top.
    group.insert(b.finishedPicture);
    // 2. The ponies in their staging order: shown, and walking unless they stand still.
    for (const PonyPlacement& p : entry_.shownPonies()) {
        const eng::Handle<eng::Sprite>& sprite =
            state_.ponies.ponySprites[sheets::ponyDescriptor(p.pony)->index];
        group.insert(sprite);
        sprite->setVisible(true);
        if (p.walkSpeed > 0) sprite->play();
    }
    // 3. The decoration of the picture, where it has one.
    if (s.decorations.has(1)) {
        group.insert(s.decorations[1]);
        s.decorations[1]->setVisible(true);
    }
    // 4.–7. The back button up, the pieces away, the finished picture shown, the frame on top.
    group.insert(b.backButton);
    for (int i = 1; i <= s.numberOfPieces; ++i) b.pieceImages[i].image->setVisible(false);
    b.finishedPicture->setVisible(true);
    group.insert(s.puzzleFrame);
    // 8.–11. The flags, the wing swing, the stars, the applause.
    state_.celebration.puzzleComplete = true;
    swingWingsOut();
    state_.celebration.starShower = true;
    app_.audio().play(s.applauseSound);
}

void PuzzleScene::spawnStar() {
    CelebrationState& c = state_.celebration;
    if (c.nextStar > kMaxStars) return;
    eng::Random& random = app_.random();
    if (random.random(1, kStarChanceOutOf) != kStarLuckyDraw) return;
    const int number = c.nextStar;
    eng::Handle<eng::Image> star =
        app_.display().newImage(state_.setup.sceneGroup, kStarFile, kStarSize, kStarSize);
    star->setName(kStarName + std::to_string(number));
    c.fallingStars.set(number, star);
    star->setPosition(static_cast<double>(random.random(kStarMinX, kStarMaxX)), kStarStartY);
    scope().addTouchListener(star, kOnStarTouch,
                             [this, number](const eng::TouchEvent& e) { return onStarTouch(number, e); });
    const double speed = static_cast<double>(random.random(kStarMinSpeedTenths, kStarMaxSpeedTenths)) / 10.0;
    const double direction = random.random(1, 2) == 2 ? 1.0 : -1.0;
    star->setRotation(0);
    scope().to(star, {.rotation = speed * kStarSpinPerSpeed * direction}, kStarSpinMs, eng::Easing::Linear,
               {}, "starSpin");
    c.starSpeeds.set(number, speed);
    ++c.nextStar;
}

void PuzzleScene::starSteps() {
    CelebrationState& c = state_.celebration;
    spawnStar();
    for (int i = 1; i <= c.fallingStars.count(); ++i) {
        eng::Image& star = *c.fallingStars[i];
        star.setY(star.y() + c.starSpeeds[i]);
    }
    eng::Group& group = *state_.setup.sceneGroup;
    for (int i = 1; i <= c.fallingStars.count(); ++i) group.insert(c.fallingStars[i]);
}

bool PuzzleScene::onStarTouch(int star, const eng::TouchEvent& event) {
    if (event.phase != eng::TouchPhase::Began) return true;
    eng::EmitterObject& splat = *state_.board.splatEmitter;
    splat.setRotation(app_.random().random() * kFullTurn);
    splat.setPosition(event.x, event.y);
    state_.celebration.fallingStars[star]->setVisible(false);
    state_.setup.sceneGroup->insert(state_.board.splatEmitter);
    app_.Particles()->start(kSplatEmitter, true);
    return true;
}

void PuzzleScene::walkPonies() {
    for (int i = 1; i <= kRosterSize; ++i) {
        if (!ponyFlags_[i]) continue;
        const PonyPlacement* p = entry_.placement(sheets::ponyDescriptor(i)->pony);
        if (!p || p->walkSpeed <= 0) continue;
        eng::Sprite& sprite = *state_.ponies.ponySprites[i];
        if (sprite.xScale() > 0) {
            if (sprite.x() > kWalkLeftLimit) sprite.setX(sprite.x() - p->walkSpeed);
        } else if (sprite.xScale() < 0 && sprite.x() < kWalkRightLimit) {
            sprite.setX(sprite.x() + p->walkSpeed);
        }
    }
}

}  // namespace puzzle
