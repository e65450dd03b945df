#pragma once
// What the endurance run's player and its checks share: several fingers through the real window's event
// translation, the usable values of the settings file, the digest of a sequence's course, the grids.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/backend/backend.hpp"
#include "engine/storage/box_value.hpp"

namespace eng {
class SdlBackend;
}

namespace endurance {

inline constexpr std::array<int, 5> kGrids = {9, 12, 16, 20, 24};

// A window on SDL's dummy video driver whose only use is its event translation, shared by every
// sequence of the process: SDL finger and mouse events are pushed, and what the translation lets
// through (one touch at a time) comes back in that window's pixels.
class FingerTranslation {
  public:
    static FingerTranslation& get();
    ~FingerTranslation();
    bool ok() const { return backend_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }

    // No finger and no button down any more; whatever the translation had pending is dropped.
    void reset();
    // An SDL finger event at a fraction of the window.
    void finger(Uint32 type, SDL_FingerID id, double nx, double ny);
    // An SDL mouse event (the left button) at a fraction of the window.
    void mouse(Uint32 type, double nx, double ny);
    // The pointer events let through since the last call; `dropped` grows by the pushed events that
    // were not.
    std::vector<eng::RawInput> take(long long& dropped);

  private:
    FingerTranslation();
    std::unique_ptr<eng::SdlBackend> backend_;
    int w_ = 0, h_ = 0;
    long long pushed_ = 0;
};

// What the first setting the game could not use is ("<key> holds an unusable value", "<key> is
// missing"), or nothing when every value of the settings file is one the game can use.
std::optional<std::string> unusableSetting(const std::map<std::string, eng::BoxValue, std::less<>>& entries);

// "(x, y)" with one decimal.
std::string pointText(double x, double y);

// FNV-1a over what a sequence went through.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        add(static_cast<double>(s.size()));
    }
    void add(double v) {
        unsigned char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        for (unsigned char c : b) {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
};

}  // namespace endurance
