// SDL_mixer underneath the sound service.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>

#include "engine/audio/sound_data.hpp"
#include "engine/util/log.hpp"

namespace eng::detail {

namespace {
constexpr int kRate = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr const char* kDummyDriver = "dummy";

// Turns a 0..1 level into SDL_mixer's integer scale, so 0.5 gives 64 of 128. The negated test also
// sends NaN to 0, and a negative never gets through, which matters because Mix_Volume reads a
// negative as a query and changes nothing.
int toMixerLevel(double level) {
    if (!(level > 0.0)) return 0;
    if (level >= 1.0) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

// One attempt: the audio subsystem, then the mixer on it.
bool tryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, kFormat, kOutputChannels, kChunkFrames) != 0) {
        // Undoes the subsystem start, which SDL counts, so a failed attempt leaves nothing behind
        // for the next one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

SoundData::~SoundData() {
    freeSamples();
}

void SoundData::freeSamples() {
    if (chunk) {
        Mix_FreeChunk(chunk);
        // Cleared so that the destructor does nothing when the service has already freed the
        // samples.
        chunk = nullptr;
    }
}

bool openMixer(int channelCount) {
    static bool decodersReady = false;
    if (!decodersReady) {
        // MP3 goes through SDL_mixer's own decoder; its absence only costs the streams.
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
            logWarning(std::string("audio: no MP3 decoder: ") + Mix_GetError());
        // Set even when the decoder is missing, so the warning is logged once however many
        // services open the mixer.
        decodersReady = true;
    }
    bool open = tryOpen();
    if (!open) {
        logWarning(std::string("audio: no sound device (") + SDL_GetError() + "), trying the dummy driver");
        // Override priority beats a driver chosen through the environment. The reset below lets a
        // later open try the real device again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDummyDriver, SDL_HINT_OVERRIDE);
        open = tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!open) {
        logWarning(std::string("audio: running silently: ") + SDL_GetError());
        return false;
    }
    // Passing -1 only asks for the current count. The pool is grown but never shrunk, since
    // shrinking would stop channels another service is using.
    if (Mix_AllocateChannels(-1) < channelCount) Mix_AllocateChannels(channelCount);
    return true;
}

// Call once for each openMixer() that returned true; both calls below undo one counted open.
void closeMixer() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// On success the caller owns the chunk. The samples are already converted to the device's format,
// so the length is worked out from the device's spec: 16-bit stereo has 4 bytes a frame, and
// 176400 bytes at 44100 Hz make 1000 ms.
bool decodeWithMixer(const std::string& path, Mix_Chunk*& chunk, double& lengthMs, std::string& error) {
    chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) {
        // The sound can still be played; only its length stays unknown.
        lengthMs = 0.0;
        return true;
    }
    const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    lengthMs = frameBytes > 0 ? std::floor(chunk->alen / frameBytes) * 1000.0 / rate : 0.0;
    return true;
}

// Measures in the file's own format and needs no open device. The samples are freed again; only
// the length is kept.
bool wavLength(const std::string& path, double& lengthMs, std::string& error) {
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &bytes)) {
        error = SDL_GetError();
        return false;
    }
    const double frameBytes =
        static_cast<double>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels);
    lengthMs = (frameBytes > 0 && wavFormat.freq > 0)
                   ? std::floor(bytes / frameBytes) * 1000.0 / wavFormat.freq
                   : 0.0;
    SDL_FreeWAV(buffer);
    return true;
}

// Here and below, index is the mixer's zero-based channel. SDL_mixer takes -1 to mean all channels
// when setting a volume or halting.
void mixerChannelVolume(int index, double level) {
    Mix_Volume(index, toMixerLevel(level));
}

void mixerMasterVolume(double level) {
    Mix_MasterVolume(toMixerLevel(level));
}

bool mixerPlay(int index, Mix_Chunk* chunk, int loops, std::string& error) {
    if (Mix_PlayChannel(index, chunk, loops) < 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void mixerHalt(int index) {
    Mix_HaltChannel(index);
}

}  // namespace eng::detail
