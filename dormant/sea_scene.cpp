/*
 * Builds the ship and the waves, then moves them in two independent ways: tweens change y for the
 * swell, while a per-frame call changes x for the drift. `make` has to run first, because the
 * other methods use the handles it fills. After one call to `bobUp` the swell keeps itself going,
 * each half starting the other.
 */
#include "dormant/sea_scene.hpp"

#include <string>
#include <vector>

#include "sheets/engine_sheet.hpp"
#include "sheets/flag_sheet.hpp"

namespace dormant {

namespace {

eng::Handle<eng::Image> makePicture(eng::Display& display, const eng::Handle<eng::Group>& group,
                                    const SeaPicture& p, double x, double y) {
    eng::Handle<eng::Image> image = display.newImage(group, p.file, p.width, p.height);
    image->setName(std::string(p.name));
    image->setPosition(x, y);
    image->setScale(p.scale, p.scale);
    return image;
}

}  // namespace

void playOcean(eng::AudioService& audio, const eng::SoundHandle& stream) {
    audio.play(stream, {.channel = oceanChannel, .loops = -1});
    audio.setVolume(oceanChannel, oceanVolume);
}

void startthisup(const eng::TimerEvent&) {}

void SeaScene::make(const eng::Handle<eng::Group>& group) {
    eng::Display& display = app_.display();
    backWave_ = makePicture(display, group, backWavePicture, backWavePicture.x, backWavePicture.y);
    frontWave_ = makePicture(display, group, frontWavePicture, frontWavePicture.x, frontWavePicture.y);

    const sheets::FlagSheetDescriptor& flags = sheets::flagSheetDescriptor;
    flagSheet_ = display.newImageSheet(flags.sheetImage, sheets::toEngineRecord(flags.getSheet()));

    const SeaPicture& h = shipHullPicture;
    hull_ = makePicture(display, group, h, h.x, h.y);
    const double s = h.scale;
    // Offsets are in unscaled hull units, so they are multiplied by the hull's scale: the sails' y
    // is 193 - 109 * 0.63 = 124.33.
    sails_ =
        makePicture(display, group, shipSailsPicture, h.x + sailsOffset.dx * s, h.y + sailsOffset.dy * s);
    const std::vector<int> red(sheets::redSequenceFrames.begin(), sheets::redSequenceFrames.end());
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        eng::Handle<eng::Sprite> flag = display.newSprite(
            group, flagSheet_, {{std::string(sheets::redSequenceName), red, sheets::redSequenceTime, 0}});
        flag->setName(std::string(flagNames[i]));
        // The first flag lands at x 161 - 137 * 0.63 = 74.69 and y 193 - 180 * 0.63 = 79.6.
        flag->setPosition(h.x + flagOffsets[i].dx * s, h.y + flagOffsets[i].dy * s);
        flag->setScale(s, s);
        flags_[i] = flag;
    }
}

void SeaScene::insertInto(const eng::Handle<eng::Group>& group) {
    group->insert(hull_);
    group->insert(sails_);
    for (const auto& flag : flags_) group->insert(flag);
    // The waves go in after the ship, although `make` creates them before it.
    group->insert(backWave_);
    group->insert(frontWave_);
    // Started together, so the three wave in step.
    for (const auto& flag : flags_) flag->play();
}

std::array<eng::Handle<eng::DisplayObject>, 5> SeaScene::shipParts() const {
    return {hull_, sails_, flags_[0], flags_[1], flags_[2]};
}

void SeaScene::swell(double sign, void (SeaScene::*next)(), std::string_view name) {
    // The target is taken from the object's y at the start of the half: the back wave goes from
    // 269 to 265 with sign 1, then back to 269 with sign -1.
    auto half = [&](const eng::Handle<eng::DisplayObject>& obj, double amount, eng::TweenDoneFn done = {}) {
        scope_.to(obj, {.y = obj->y() + sign * amount}, swellHalfMs, eng::Easing::InOutSine, std::move(done),
                  name);
    };
    // Only this tween carries the callback. With one on each of the seven, every half would start
    // the next one seven times over.
    half(backWave_, backWaveSwell, [this, next](const auto&) { (this->*next)(); });
    half(frontWave_, frontWaveSwell);
    for (const auto& part : shipParts()) half(part, shipSwell);
}

void SeaScene::bobUp() {
    swell(1, &SeaScene::bobDown, "bobUp");
}

void SeaScene::bobDown() {
    swell(-1, &SeaScene::bobUp, "bobDown");
}

void SeaScene::drift() {
    // Adds to the current x, so the speed across the screen follows the frame rate.
    for (const auto& part : shipParts()) part->setX(part->x() + shipDrift);
}

}  // namespace dormant
