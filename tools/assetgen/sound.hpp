#pragma once
// Synthesised sounds: 16-bit mono PCM WAV at 44.1 kHz, and the ocean loop encoded to MP3 with LAME.
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int sampleRate = 44100;

// Samples in -1..1 of a named sound ("chime", "applause", "boing2", "return1", "button", "pop",
// "splashblink", "ocean"); empty for an unknown name.
std::vector<float> synthesize(const std::string& name);

// Scales a sound to a common loudness with its peak at most `peakDb` dBFS.
void levelSound(std::vector<float>& s, double targetRmsDb, double peakDb);

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples);
bool writeMp3(const std::filesystem::path& path, const std::vector<float>& samples);

}  // namespace assetgen
