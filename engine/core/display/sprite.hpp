#pragma once
// Sprites: an image of a sheet whose frame follows named sequences on the virtual clock.
//
// A sequence is {name, frame numbers (1-based sheet frames), ms per pass, loop count (0 = without end)}.
// Until play() a sprite shows the first frame of its first sequence. At time t it shows sequence frame
// ⌊(t − tPlay) · count / time⌋ mod count; with loop count n > 0 it stops on the last frame after n
// passes. The engine steps every live sprite once per iteration, hidden or not.
#include <string>
#include <vector>

#include "engine/core/display/image.hpp"

namespace eng {

struct SpriteSequence {
    std::string name;
    std::vector<int> frames;
    double time = 1000.0;  // ms for one pass
    int loopCount = 0;     // 0: without end
};

class Sprite : public Image {
  public:
    Sprite() = default;

    void play();
    void pause();
    // Switches to the named sequence at its first frame, paused; false for an unknown name.
    bool setSequence(const std::string& name);
    bool isPlaying() const { return playing_; }
    const std::string& sequence() const;
    // 1-based index within the current sequence.
    int frame() const { return seqFrame_ + 1; }

    // Engine use.
    bool setup(SheetPtr sheet, std::vector<SpriteSequence> sequences, double nowMs);
    void advance(double nowMs);

  private:
    void showSequenceFrame(int index);
    std::vector<SpriteSequence> sequences_;
    std::size_t current_ = 0;
    bool playing_ = false;
    double tPlay_ = 0.0;
    double elapsedAtPause_ = 0.0;
    double nowMs_ = 0.0;
    int seqFrame_ = 0;
};

}  // namespace eng
