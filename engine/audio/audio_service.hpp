#pragma once
// The engine's sound service: short sounds and long loops on numbered channels, with channel volumes,
// fades and a master volume, played through SDL_mixer.
//
// Channels are numbered 1 to kChannelCount. play() with channel 0 takes the lowest free channel that is
// not reserved (channel 11 is kept for requests that name it, such as the ocean loop); naming a channel
// replaces whatever plays there. loops: 0 plays once, n plays n + 1 times, -1 (or any negative) without
// end. Plays overlap freely on different channels.
//
// Time: every channel state — a one-shot sound's end, a fade's ramp and its stop — follows the virtual
// clock handed to the constructor, never the wall clock, so a test that steps frames sees the same
// thing every time. A sound's length comes from its decoded sample count. update() must be called once
// per loop iteration (the runtime calls it from a system hook after the tweens); without it no fade
// moves and no sound ends.
//
// Without a sound card the service still works: it first falls back to SDL's dummy driver, and if even
// that cannot open it runs silently, keeping all its bookkeeping and its record. The game never fails
// for lack of audio. No call throws.
//
// Destroy the service before SDL_Quit(). Several services may live at once (tests); they share the
// one SDL_mixer device but each keeps its own channels' bookkeeping.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_handle.hpp"

namespace eng {

struct PlayOptions {
    int channel = 0;  // 0 = any free channel that is not reserved
    int loops = 0;    // 0 once, -1 without end
};

enum class SoundOp {
    Load,          // loadSound succeeded (file)
    LoadStream,    // loadStream succeeded (file)
    LoadFailed,    // the file could not be loaded: a dead handle was given
    Play,          // channel, loops, the channel's volume
    Stop,          // one channel stopped by stop() or release()
    StopAll,       // stopAll()
    End,           // a one-shot sound reached its end on the virtual clock
    Release,       // release() of a live sound
    SetVolume,     // channel, volume
    FadeOut,       // channel, durationMs, the volume the fade starts from
    FadeEnd,       // the fade reached silence and stopped its channel
    MasterVolume,  // the new master volume
};
const char* soundOpName(SoundOp op);

// One line of the service's record, which tests read.
struct SoundRecord {
    double timeMs = 0.0;  // virtual time of the call
    SoundOp op = SoundOp::Play;
    std::string file;  // the sound's file name, where one is concerned
    int channel = 0;
    int loops = 0;
    double volume = 0.0;
    double durationMs = 0.0;  // fades only
};

enum class AudioOutput {
    Device,  // open the audio device (falling back to the dummy driver, then to silence)
    Silent,  // never open a device: bookkeeping and record only
};

class AudioService {
  public:
    static constexpr int kChannelCount = 32;
    static constexpr int kReservedChannel = 11;

    // assetRoot: folder the sound file names are relative to. clock: the virtual time in ms.
    AudioService(std::filesystem::path assetRoot, std::function<double()> clock,
                 AudioOutput output = AudioOutput::Device);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // --- Loading (a file that cannot be loaded gives a dead handle and a log line) ---
    SoundHandle loadSound(std::string_view file);   // a short sound (WAV)
    SoundHandle loadStream(std::string_view file);  // a long loop (MP3), decoded whole
    // Stops every channel playing the sound and frees it; every copy of the handle goes dead.
    // Releasing a dead or empty handle does nothing.
    void release(const SoundHandle& sound);

    // --- Playing ---
    // The channel used, or 0 when nothing plays (dead handle, bad channel number, no free channel).
    int play(const SoundHandle& sound, PlayOptions options = {});
    // Stops one channel (0: every channel). True when something was playing there.
    bool stop(int channel);
    // Stops every channel, fading ones too.
    void stopAll();

    // --- Volumes ---
    // Volume of a channel, 0..1 (clamped), kept for later plays on it. False for a bad channel or NaN.
    bool setVolume(int channel, double volume);
    double volume(int channel) const;  // 1 for a channel never set, 0 for a bad number
    // Ramps a playing channel to silence over ms, then stops it; channel 0 fades every playing channel.
    // Runs on by itself across scene changes. Nothing happens on a silent channel (false). When the fade
    // ends the channel keeps its volume for the next sound played on it.
    bool fadeOut(int channel, double ms);
    // The master volume, clamped to [0, 1] and read back exactly as stored (NaN is ignored).
    double masterVolume() const { return masterVolume_; }
    void setMasterVolume(double volume);

    // --- Per iteration ---
    void update();

    // --- Particle emitters and the like ---
    // A callable that plays the sound once with the options. It holds the handle, so it plays nothing
    // once the sound is released, and nothing once this service is gone.
    std::function<void()> player(const SoundHandle& sound, PlayOptions options = {});

    // --- State, for the game's own checks and for tests ---
    bool isPlaying(int channel) const;  // true while a sound plays there (fading included)
    bool isFading(int channel) const;
    std::string channelFile(int channel) const;  // "" when silent
    int playingCount() const;
    // The level the device gets for a channel now: volume × fade (0 when silent).
    double effectiveVolume(int channel) const;
    bool deviceOpen() const { return deviceOpen_; }

    const std::vector<SoundRecord>& records() const { return records_; }
    // Sound files that could not be loaded since the service was made.
    std::size_t failedLoads() const { return failedLoads_; }
    void clearRecords() { records_.clear(); }

  private:
    struct Channel {
        std::shared_ptr<detail::SoundData> sound;  // set while a sound plays here
        double startMs = 0.0;
        int loops = 0;
        double volume = 1.0;
        bool fading = false;
        double fadeStartMs = 0.0;
        double fadeMs = 0.0;
        double fadeFrom = 1.0;  // fade factor when the fade began
        double fadeFactor = 1.0;
    };

    SoundHandle load(std::string_view file, bool stream);
    static bool validChannel(int channel) { return channel >= 1 && channel <= kChannelCount; }
    Channel& at(int channel) { return channels_[static_cast<std::size_t>(channel - 1)]; }
    const Channel& at(int channel) const { return channels_[static_cast<std::size_t>(channel - 1)]; }
    bool owns(const SoundHandle& sound) const;
    void halt(int channel);  // frees the channel (no record)
    void applyVolume(int channel);
    void record(SoundOp op, std::string file = {}, int channel = 0, int loops = 0, double volume = 0.0,
                double durationMs = 0.0);
    double now() const;

    std::filesystem::path assetRoot_;
    std::function<double()> clock_;
    bool deviceOpen_ = false;
    double masterVolume_ = 1.0;
    std::vector<Channel> channels_;
    std::vector<std::weak_ptr<detail::SoundData>> loaded_;
    std::vector<SoundRecord> records_;
    std::size_t failedLoads_ = 0;
    std::shared_ptr<AudioService*> self_;  // players hold it weakly
};

}  // namespace eng
