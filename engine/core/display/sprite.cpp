/*
 * Picks the sheet frame a sprite shows from elapsed time. play() does nothing until setup() has
 * stored sequences; play() and pause() only move the time base, and advance() turns the current
 * time into an index for showSequenceFrame(), which changes the image. Elapsed time runs from
 * tPlay_ while playing and rests in elapsedAtPause_ while paused.
 */
#include "engine/core/display/sprite.hpp"

#include <cmath>

#include "engine/core/runtime.hpp"

namespace eng {

namespace {
const std::string kNoSequence;
}

bool Sprite::setup(SheetPtr sheet, std::vector<SpriteSequence> sequences, double nowMs) {
    if (!alive() || !sheet) return false;
    // Sequences naming frames the sheet lacks lose those frames; empty ones are dropped.
    std::vector<SpriteSequence> kept;
    for (auto& s : sequences) {
        std::vector<int> frames;
        for (int f : s.frames)
            if (sheet->frame(f)) frames.push_back(f);
        if (frames.empty()) continue;
        s.frames = std::move(frames);
        // advance() divides by this time, so it must be above zero; the negated test also catches
        // NaN.
        if (!(s.time > 0.0)) s.time = 1000.0;
        if (s.loopCount < 0) s.loopCount = 0;
        kept.push_back(std::move(s));
    }
    if (kept.empty()) {
        // No sequence: the whole sheet in order, one pass a second.
        SpriteSequence all;
        all.name = "default";
        for (int f = 1; f <= sheet->frameCount(); ++f) all.frames.push_back(f);
        if (all.frames.empty()) return false;
        kept.push_back(std::move(all));
    }
    sequences_ = std::move(kept);
    current_ = 0;
    playing_ = false;
    nowMs_ = nowMs;
    elapsedAtPause_ = 0.0;
    if (!setSheetFrame(std::move(sheet), sequences_[0].frames[0])) return false;
    seqFrame_ = 0;
    return true;
}

const std::string& Sprite::sequence() const {
    return current_ < sequences_.size() ? sequences_[current_].name : kNoSequence;
}

void Sprite::play() {
    if (!alive() || sequences_.empty() || playing_) return;
    const double now = runtime() ? runtime()->timeMs() : nowMs_;
    // The start is set back by the time already played: paused after 300 ms and resumed at 5000,
    // it becomes 4700, so the animation goes on where it stopped.
    tPlay_ = now - elapsedAtPause_;
    playing_ = true;
}

void Sprite::pause() {
    if (!alive() || !playing_) return;
    const double now = runtime() ? runtime()->timeMs() : nowMs_;
    elapsedAtPause_ = now - tPlay_;
    playing_ = false;
}

bool Sprite::setSequence(const std::string& name) {
    if (!alive()) return false;
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name != name) continue;
        current_ = i;
        playing_ = false;
        elapsedAtPause_ = 0.0;
        showSequenceFrame(0);
        return true;
    }
    return false;
}

void Sprite::showSequenceFrame(int index) {
    if (current_ >= sequences_.size()) return;
    const auto& seq = sequences_[current_];
    if (index < 0 || index >= static_cast<int>(seq.frames.size())) return;
    // The index alone is not enough, because after a switch of sequence the same index can stand
    // for another sheet frame.
    if (index == seqFrame_ && frameNumber() == seq.frames[static_cast<std::size_t>(index)]) return;
    seqFrame_ = index;
    setSheetFrame(sheet(), seq.frames[static_cast<std::size_t>(index)]);
}

void Sprite::advance(double nowMs) {
    // Stored even while paused, since play() and pause() fall back on it when there is no runtime.
    nowMs_ = nowMs;
    if (!alive() || !playing_ || current_ >= sequences_.size()) return;
    const auto& seq = sequences_[current_];
    const int count = static_cast<int>(seq.frames.size());
    const double passes = (nowMs - tPlay_) / seq.time;  // whole passes done, with the fraction
    // With 4 frames at 1000 ms a pass, 750 ms gives step 3; the small addend keeps round-off from
    // holding a frame back at its exact start.
    const long long step = static_cast<long long>(std::floor(passes * count + 1e-9));
    if (seq.loopCount > 0 && step >= static_cast<long long>(seq.loopCount) * count) {
        showSequenceFrame(count - 1);
        playing_ = false;
        // With no elapsed time kept, the next play() starts the sequence over.
        elapsedAtPause_ = 0.0;
        return;
    }
    // Adding count keeps the index in range when nowMs is before tPlay_: step −1 of 4 frames gives
    // 3.
    showSequenceFrame(static_cast<int>(((step % count) + count) % count));
}

}  // namespace eng
