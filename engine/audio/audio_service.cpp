/*
 * Keeps a table of channels that says what plays where, and copies each change to the mixer only
 * when a device is open, so the bookkeeping is the same with or without sound. Loading makes
 * sample data shared by the copies of a handle; play() puts that data in a channel, and halting
 * takes it out. update() compares the clock with the start times held in the channels to move
 * fades and to end finished sounds. The calls also append to a record stamped with the clock's
 * time.
 */
#include "engine/audio/audio_service.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/sound_data.hpp"
#include "engine/util/log.hpp"

namespace eng {

namespace {
// Virtual times are n × 1000/30 ms; a due time a hair away from a frame time still counts as reached.
constexpr double kTimeSlackMs = 1e-6;

// NaN would pass straight through std::clamp, so callers turn it away first.
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

// --- SoundHandle ---

bool SoundHandle::alive() const {
    // The flag lives in the shared data, so releasing one copy of a handle shows in the others.
    return data_ && data_->alive;
}

// The name stays readable after release. An empty handle gets a static string, so the returned
// reference stays valid.
const std::string& SoundHandle::file() const {
    static const std::string none;
    return data_ ? data_->file : none;
}

double SoundHandle::lengthMs() const {
    return alive() ? data_->lengthMs : 0.0;
}

bool SoundHandle::isStream() const {
    return data_ && data_->stream;
}

const char* soundOpName(SoundOp op) {
    switch (op) {
        case SoundOp::Load:
            return "load";
        case SoundOp::LoadStream:
            return "loadStream";
        case SoundOp::LoadFailed:
            return "loadFailed";
        case SoundOp::Play:
            return "play";
        case SoundOp::Stop:
            return "stop";
        case SoundOp::StopAll:
            return "stopAll";
        case SoundOp::End:
            return "end";
        case SoundOp::Release:
            return "release";
        case SoundOp::SetVolume:
            return "setVolume";
        case SoundOp::FadeOut:
            return "fadeOut";
        case SoundOp::FadeEnd:
            return "fadeEnd";
        case SoundOp::MasterVolume:
            return "masterVolume";
    }
    return "?";
}

// --- AudioService ---

AudioService::AudioService(std::filesystem::path assetRoot, std::function<double()> clock, AudioOutput output)
    : assetRoot_(std::move(assetRoot)),
      clock_(std::move(clock)),
      channels_(kChannelCount),
      self_(std::make_shared<AudioService*>(this)) {
    // With nothing playing yet, the loop below sets this service's mixer channels to level 0;
    // play() raises a channel when it starts a sound.
    if (output == AudioOutput::Device) deviceOpen_ = detail::openMixer(kChannelCount);
    if (deviceOpen_) {
        detail::mixerMasterVolume(masterVolume_);
        for (int c = 1; c <= kChannelCount; ++c) applyVolume(c);
    }
}

AudioService::~AudioService() {
    // The order matters: players are cut off first, then channels stop, then samples are freed,
    // and the mixer closes last because the earlier steps still use it.
    self_.reset();
    for (int c = 1; c <= kChannelCount; ++c)
        if (at(c).sound) halt(c);
    // Copies of handles may outlive the service: they go dead here and hold no samples.
    for (auto& weak : loaded_) {
        // The list holds weak pointers, so data whose last handle has gone has already freed
        // itself.
        if (auto data = weak.lock()) {
            data->freeSamples();
            data->alive = false;
        }
    }
    if (deviceOpen_) detail::closeMixer();
}

double AudioService::now() const {
    return clock_ ? clock_() : 0.0;
}

void AudioService::record(SoundOp op, std::string file, int channel, int loops, double volume,
                          double durationMs) {
    records_.push_back(SoundRecord{now(), op, std::move(file), channel, loops, volume, durationMs});
}

// Rejects handles made by another service. The alive test is needed beside the owner test because
// a destroyed service's address may be reused, and its sounds were marked dead when it went.
bool AudioService::owns(const SoundHandle& sound) const {
    return sound.data_ && sound.data_->alive && sound.data_->owner == this;
}

SoundHandle AudioService::load(std::string_view file, bool stream) {
    auto data = std::make_shared<detail::SoundData>();
    data->file = std::string(file);
    data->stream = stream;
    data->owner = this;
    const std::string path = (assetRoot_ / std::filesystem::path(std::string(file))).string();
    std::string error;
    bool ok = false;
    // An empty name would otherwise resolve to the asset folder itself.
    if (file.empty()) {
        error = "no file name";
    } else if (deviceOpen_) {
        ok = detail::decodeWithMixer(path, data->chunk, data->lengthMs, error);
    } else {
        std::error_code ec;
        // The error_code overload reports a file system failure as false instead of throwing.
        if (!std::filesystem::is_regular_file(path, ec)) {
            error = "no such file";
        } else {
            ok = true;
            // Silent: only the length matters. A file that is not a WAV plays with an unknown length
            // (a one-shot play of it ends at the next update).
            if (!detail::wavLength(path, data->lengthMs, error)) {
                data->lengthMs = 0.0;
                if (!stream) ok = false;
            }
        }
    }
    if (!ok) {
        logWarning("audio: cannot load \"" + data->file + "\": " + error);
        ++failedLoads_;
        record(SoundOp::LoadFailed, data->file);
        return SoundHandle(std::move(data));  // dead: plays nothing
    }
    // Only now does the handle become playable; the failure path above returns it dead but with
    // its file name.
    data->alive = true;
    // Forgets data that no handle or channel holds any more, so the list does not grow with each
    // load.
    loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(), [](const auto& w) { return w.expired(); }),
                  loaded_.end());
    loaded_.push_back(data);
    record(stream ? SoundOp::LoadStream : SoundOp::Load, data->file);
    return SoundHandle(std::move(data));
}

SoundHandle AudioService::loadSound(std::string_view file) {
    return load(file, false);
}

SoundHandle AudioService::loadStream(std::string_view file) {
    return load(file, true);
}

// The sound may be on several channels, so the loop goes through them all. They are halted before
// the samples are freed, so the mixer is not left reading freed memory.
void AudioService::release(const SoundHandle& sound) {
    if (!owns(sound)) return;
    for (int c = 1; c <= kChannelCount; ++c) {
        if (at(c).sound == sound.data_) {
            halt(c);
            // The name comes from the handle, since halt() has just emptied the channel.
            record(SoundOp::Stop, sound.data_->file, c);
        }
    }
    sound.data_->freeSamples();
    sound.data_->alive = false;
    record(SoundOp::Release, sound.data_->file);
}

// Picks or clears a channel, fills in its state, then starts the mixer. The bookkeeping goes ahead
// even when the mixer refuses to play, so the return value does not prove that anything is
// audible.
int AudioService::play(const SoundHandle& sound, PlayOptions options) {
    if (!owns(sound)) return 0;  // empty, unloadable or released: plays nothing
    int channel = options.channel;
    if (channel == 0) {
        for (int c = 1; c <= kChannelCount; ++c) {
            // With channels 1 to 10 busy, the next one taken is 12, because 11 is skipped.
            if (c != kReservedChannel && !at(c).sound) {
                channel = c;
                break;
            }
        }
        if (channel == 0) {
            logWarning("audio: no free channel for \"" + sound.file() + "\"");
            return 0;
        }
    } else if (!validChannel(channel)) {
        logWarning("audio: no channel " + std::to_string(channel) + " for \"" + sound.file() + "\"");
        return 0;
    } else if (at(channel).sound) {
        // Recorded first, because halt() drops the sound and its name with it.
        record(SoundOp::Stop, at(channel).sound->file, channel);
        halt(channel);
    }
    Channel& ch = at(channel);
    ch.sound = sound.data_;
    ch.startMs = now();
    // Negatives become -1, the value the mixer takes for endless; update() treats any negative
    // count as having no end.
    ch.loops = options.loops < 0 ? -1 : options.loops;
    ch.fading = false;
    ch.fadeFactor = 1.0;
    if (deviceOpen_ && ch.sound->chunk) {
        // Must follow the assignment of ch.sound, since an empty channel counts as level 0, and
        // come before the start so the first samples have the right level.
        applyVolume(channel);
        std::string error;
        if (!detail::mixerPlay(channel - 1, ch.sound->chunk, ch.loops, error))
            logWarning("audio: cannot play \"" + sound.file() + "\": " + error);
    }
    record(SoundOp::Play, sound.file(), channel, ch.loops, ch.volume);
    return channel;
}

// Read the file name before calling this if it is needed. The channel's volume is kept, but the
// mixer's level drops to 0 because the channel is now empty.
void AudioService::halt(int channel) {
    Channel& ch = at(channel);
    if (deviceOpen_) detail::mixerHalt(channel - 1);
    ch.sound.reset();
    ch.fading = false;
    ch.fadeFactor = 1.0;
    applyVolume(channel);
}

bool AudioService::stop(int channel) {
    if (channel == 0) {
        // Counted before stopAll() empties the channels.
        bool any = playingCount() > 0;
        stopAll();
        return any;
    }
    if (!validChannel(channel) || !at(channel).sound) return false;
    record(SoundOp::Stop, at(channel).sound->file, channel);
    halt(channel);
    return true;
}

void AudioService::stopAll() {
    for (int c = 1; c <= kChannelCount; ++c)
        if (at(c).sound) halt(c);
    // One entry covers the whole call, with no Stop for each channel, and it is written even when
    // nothing was playing.
    record(SoundOp::StopAll);
}

bool AudioService::setVolume(int channel, double volume) {
    if (!validChannel(channel) || std::isnan(volume)) return false;
    // On an idle channel the value is only stored, and the device stays at 0 until the next play.
    // During a fade it scales the ramp: volume 0.4 at fade factor 0.5 gives 0.2.
    at(channel).volume = clamp01(volume);
    applyVolume(channel);
    record(SoundOp::SetVolume, at(channel).sound ? at(channel).sound->file : std::string(), channel, 0,
           at(channel).volume);
    return true;
}

double AudioService::volume(int channel) const {
    return validChannel(channel) ? at(channel).volume : 0.0;
}

bool AudioService::fadeOut(int channel, double ms) {
    if (channel == 0) {
        bool any = false;
        // fadeOut() stands before the "or" so that it still runs once a channel has answered true.
        for (int c = 1; c <= kChannelCount; ++c)
            if (at(c).sound) any = fadeOut(c, ms) || any;
        return any;
    }
    if (!validChannel(channel) || !at(channel).sound) return false;
    Channel& ch = at(channel);
    // A new fade starts from the factor of the last update, so there is no jump back to full. A
    // second fade begun when the first is at 0.5 ramps from 0.5 to 0.
    const double from = ch.fadeFactor;
    record(SoundOp::FadeOut, ch.sound->file, channel, ch.loops, ch.volume * from, std::isnan(ms) ? 0.0 : ms);
    // Zero, negative and NaN durations stop the channel at once, which also keeps update() from
    // dividing by zero.
    if (!(ms > 0.0)) {
        record(SoundOp::FadeEnd, ch.sound->file, channel);
        halt(channel);
        return true;
    }
    ch.fading = true;
    ch.fadeStartMs = now();
    ch.fadeMs = ms;
    ch.fadeFrom = from;
    return true;
}

void AudioService::setMasterVolume(double volume) {
    if (std::isnan(volume)) return;
    masterVolume_ = clamp01(volume);
    if (deviceOpen_) detail::mixerMasterVolume(masterVolume_);
    record(SoundOp::MasterVolume, {}, 0, 0, masterVolume_);
}

void AudioService::applyVolume(int channel) {
    if (deviceOpen_) detail::mixerChannelVolume(channel - 1, effectiveVolume(channel));
}

// Reads the clock once, so the channels are judged at the same moment.
void AudioService::update() {
    const double t = now();
    for (int c = 1; c <= kChannelCount; ++c) {
        Channel& ch = at(c);
        if (!ch.sound) continue;
        if (ch.fading) {
            const double elapsed = t - ch.fadeStartMs;
            if (elapsed >= ch.fadeMs - kTimeSlackMs) {
                record(SoundOp::FadeEnd, ch.sound->file, c);
                halt(c);
                // halt() has cleared ch.sound, which the code below reads. A fade and a sound that
                // finish together are therefore recorded as FadeEnd only.
                continue;
            }
            // Linear ramp: 100 ms into a 400 ms fade from 1.0 gives 0.75. The max keeps the level
            // from rising above its start if the clock reads earlier than the fade's beginning.
            ch.fadeFactor = ch.fadeFrom * (1.0 - std::max(0.0, elapsed) / ch.fadeMs);
            applyVolume(c);
        }
        if (ch.loops >= 0) {
            // A 500 ms sound with loops 2 plays three times and ends at 1500 ms. Adding in double
            // avoids overflow for a huge loop count, and an unknown length of 0 ends at the next
            // update.
            const double total = ch.sound->lengthMs * (static_cast<double>(ch.loops) + 1.0);
            if (t - ch.startMs >= total - kTimeSlackMs) {
                // The mixer has played it out (or is about to): only the bookkeeping changes.
                record(SoundOp::End, ch.sound->file, c);
                ch.sound.reset();
                ch.fading = false;
                ch.fadeFactor = 1.0;
                applyVolume(c);
            }
        }
    }
}

std::function<void()> AudioService::player(const SoundHandle& sound, PlayOptions options) {
    // The callable keeps the sound's data alive but not the service. Locking fails once the
    // destructor has reset self_, and play() checks for a released sound itself.
    std::weak_ptr<AudioService*> weak = self_;
    return [weak, sound, options] {
        if (auto self = weak.lock()) (*self)->play(sound, options);
    };
}

bool AudioService::isPlaying(int channel) const {
    return validChannel(channel) && at(channel).sound != nullptr;
}

bool AudioService::isFading(int channel) const {
    return isPlaying(channel) && at(channel).fading;
}

// Returns a copy, so the name stays good after the channel moves on.
std::string AudioService::channelFile(int channel) const {
    return isPlaying(channel) ? at(channel).sound->file : std::string();
}

int AudioService::playingCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& ch) { return ch.sound != nullptr; }));
}

// The master volume is not included; the mixer applies it separately.
double AudioService::effectiveVolume(int channel) const {
    if (!isPlaying(channel)) return 0.0;
    return at(channel).volume * at(channel).fadeFactor;
}

}  // namespace eng
