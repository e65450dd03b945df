// The ponies of a puzzle: their sprites, made hidden at set-up, and the wing swing that rocks the
// winged ones once the puzzle is complete.
#include "puzzle/puzzle_scene.hpp"
#include "sheets/engine_sheet.hpp"

namespace puzzle {

namespace {

// A half-swing: 2200 ms, eased in and out.
constexpr double kHalfSwingMs = 2200;
// The winged ponies, in the order each half-swing turns them.
constexpr int kPinkwings = 6;
constexpr int kBluewings = 4;
constexpr int kWingedPonies[] = {kPinkwings, kBluewings};

}  // namespace

void PuzzleScene::makePony(int rosterIndex, double scale, Facing facing) {
    PonyState& p = state_.ponies;
    const sheets::PonyDescriptor* descriptor = sheets::ponyDescriptor(rosterIndex);
    p.ponyDescriptors[rosterIndex] = descriptor;
    p.ponySheets[rosterIndex] =
        app_.display().newImageSheet(descriptor->sheetImage, sheets::toEngineRecord(descriptor->getSheet()));
    const eng::SpriteSequence walk{std::string(sheets::walkSequenceName),
                                   {sheets::walkSequenceFrames.begin(), sheets::walkSequenceFrames.end()},
                                   sheets::walkSequenceTime,
                                   sheets::walkSequenceLoops};
    // Made on top of the scene's group, hidden.
    eng::Handle<eng::Sprite> sprite =
        app_.display().newSprite(state_.setup.sceneGroup, p.ponySheets[rosterIndex], {walk});
    sprite->setName(std::string(descriptor->pony));
    sprite->setScale(facing == Facing::left ? scale : -scale, scale);
    sprite->setVisible(false);
    p.ponySprites[rosterIndex] = sprite;
}

void PuzzleScene::swingWingsOut() {
    swingWings(+1);
}

void PuzzleScene::swingWingsBack() {
    swingWings(-1);
}

void PuzzleScene::swingWings(int direction) {
    for (int index : kWingedPonies) {
        if (!ponyFlags_[index]) continue;
        const eng::Handle<eng::Sprite>& sprite = state_.ponies.ponySprites[index];
        const PonyPlacement* placement = entry_.placement(sheets::ponyDescriptor(index)->pony);
        if (!sprite || !placement) continue;
        const double target = sprite->rotation() + direction * placement->swingDegrees;
        eng::TweenDoneFn next;
        if (placement->carriesSwing) {
            next = [this, direction](const eng::Handle<eng::DisplayObject>&) {
                if (direction > 0)
                    swingWingsBack();
                else
                    swingWingsOut();
            };
        }
        trans_ = scope().to(sprite, {.rotation = target}, kHalfSwingMs, eng::Easing::InOutSine,
                            std::move(next), direction > 0 ? "swingWingsOut" : "swingWingsBack");
    }
}

}  // namespace puzzle
