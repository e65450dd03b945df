#pragma once
// Inside of the sound service: the shared state every copy of a SoundHandle points at, and the thin
// layer over SDL_mixer (opening the device with its fallbacks, decoding a file whole).
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace eng::detail {

struct SoundData {
    std::string file;
    double lengthMs = 0.0;
    bool stream = false;
    bool alive = false;           // false once released (or never loaded)
    const void* owner = nullptr;  // the service that loaded it; compared, never followed
    Mix_Chunk* chunk = nullptr;   // decoded samples while the device is open

    SoundData() = default;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;
    ~SoundData();
    // Frees the samples (stopping any mixer channel that still plays them).
    void freeSamples();
};

// Opens the mixer: the platform's device, else SDL's dummy driver. False when neither opens; then
// nothing needs closing. Each successful open is balanced by one closeMixer().
bool openMixer(int channelCount);
void closeMixer();

// Decodes a file whole through the open mixer. On success `chunk` is set and lengthMs is the decoded
// sample count over the device rate.
bool decodeWithMixer(const std::string& path, Mix_Chunk*& chunk, double& lengthMs, std::string& error);
// Without a device: reads a WAV header and data to learn its length. False for other formats.
bool wavLength(const std::string& path, double& lengthMs, std::string& error);

// Level 0..1 for a mixer channel (0-based) and for the master volume.
void mixerChannelVolume(int index, double level);
void mixerMasterVolume(double level);
bool mixerPlay(int index, Mix_Chunk* chunk, int loops, std::string& error);
void mixerHalt(int index);

}  // namespace eng::detail
