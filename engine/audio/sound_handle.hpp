#pragma once
// A loaded sound as the game holds it: a small shared value. Every copy names the same sound; when the
// sound is released (through any copy, or when the audio service goes away) every copy goes dead at
// once, and playing a dead sound does nothing. A particle emitter may keep a copy after the scene has
// released the sound: its later starts then play nothing, and nothing can crash.
#include <memory>
#include <string>

namespace eng {

namespace detail {
struct SoundData;
}

class SoundHandle {
  public:
    SoundHandle() = default;

    // False for an empty handle, a sound that could not be loaded, and a released one.
    bool alive() const;
    explicit operator bool() const { return alive(); }

    // The file name as it was asked for ("" for an empty handle).
    const std::string& file() const;
    // Length of one pass in ms, from the decoded sample count (0 when dead or unknown).
    double lengthMs() const;
    // True when made by loadStream().
    bool isStream() const;

    // Two handles are equal when they name the same loaded sound (two empty handles are equal).
    bool operator==(const SoundHandle& o) const { return data_ == o.data_; }

  private:
    friend class AudioService;
    explicit SoundHandle(std::shared_ptr<detail::SoundData> d) : data_(std::move(d)) {}
    std::shared_ptr<detail::SoundData> data_;
};

}  // namespace eng
