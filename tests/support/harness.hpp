#pragma once
// The test harness: a headless runtime built from a window size in pixels and an asset root, with
// scripted touches and keys, frame stepping and reads of the scene graph and the drawn picture.
//
//   eng::test::Harness h({.width = 960, .height = 640, .assetRoot = dir});
//   h.began(100, 50); h.stepFrames(1);      // the touch is delivered in the next input phase
//   auto piece = h.find("piece3");          // by name, stage and overlay layer
//   h.pixelAtContent(240, 160);             // what the software renderer drew there
//
// HarnessSettings holds plain fields other parts of the game may read (device, locale, seed,
// documents folder); add fields there as needed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"

namespace eng::test {

struct HarnessSettings {
    int width = 960, height = 640;  // window pixels
    std::string assetRoot;          // empty: the build's asset folder
    // Device and start-up fields for the parts that read them.
    std::string platformName = "Linux";
    std::string platformId = "linux";
    std::optional<std::string> platformVersion;
    std::optional<std::string> localeLanguage;    // "ll"
    std::optional<std::string> localeIdentifier;  // "ll_CC"
    std::uint32_t seed = 1;
    std::string documentsFolder;  // empty: a fresh temporary folder, removed with the harness
    bool drawEveryFrame = true;
};

// A fresh temporary folder, removed (with its content) when this goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The asset folder of this build (next to the game binary).
std::string buildAssetDir();

// Writes an RGBA PNG whose pixels come from `pixel`; false on failure. Parent folders are made.
bool writePng(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& pixel);
// Writes a greyscale PNG without alpha (one channel per pixel, from `grey`).
bool writeGreyPng(const std::string& path, int w, int h,
                  const std::function<std::uint8_t(int x, int y)>& grey);

class Harness {
  public:
    explicit Harness(HarnessSettings settings = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool ok() const { return runtime_ != nullptr; }
    Runtime& rt() { return *runtime_; }
    Display& display() { return runtime_->display(); }
    HeadlessBackend& backend() { return *backend_; }
    const HarnessSettings& settings() const { return settings_; }
    const std::string& documentsFolder() const { return docs_; }

    // Runs n iterations.
    void stepFrames(int n = 1);
    // Steps until pred() holds or `limit` iterations have run; true when it held.
    bool stepUntil(const std::function<bool()>& pred, int limit = 1000);

    // Touches in content units, queued for the next input phase.
    void touch(TouchPhase phase, double x, double y);
    void began(double x, double y) { touch(TouchPhase::Began, x, y); }
    void moved(double x, double y) { touch(TouchPhase::Moved, x, y); }
    void ended(double x, double y) { touch(TouchPhase::Ended, x, y); }
    void cancelled(double x, double y) { touch(TouchPhase::Cancelled, x, y); }
    // began + ended at one point in the same input phase.
    void tap(double x, double y);
    // A touch in window pixels, mapped through the letter-box like the real window's.
    void touchPixels(TouchPhase phase, double px, double py);

    void key(const std::string& name, KeyPhase phase);
    // "down" then "up".
    void pressKey(const std::string& name);
    // Platform events as the window would send them.
    void lifecycle(RawInput::Kind kind);

    // --- The scene graph ---
    // First object with that name, depth first from the stage, then the overlay layer.
    Handle<DisplayObject> find(const std::string& name);
    std::vector<Handle<DisplayObject>> findAll(const std::string& name);
    Bounds worldBounds(const Handle<DisplayObject>& obj) const;
    double effectiveAlpha(const Handle<DisplayObject>& obj) const;
    bool effectivelyVisible(const Handle<DisplayObject>& obj) const;

    // --- The picture ---
    // Draws the current state (without stepping); every read below does this first.
    void render();
    Rgba pixel(int px, int py);
    // The pixel under a content point.
    Rgba pixelAtContent(double cx, double cy);
    bool savePng(const std::string& path);

  private:
    HarnessSettings settings_;
    std::unique_ptr<TempDir> ownDocs_;
    std::string docs_;
    HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace eng::test
