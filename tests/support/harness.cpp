/*
 * Wraps a Runtime on a headless backend so that tests can feed it input, step it and read back its
 * objects and pixels. Input calls only queue events; nothing reacts until stepFrames() or
 * stepUntil() runs the runtime. Pixel reads draw the current state first, without stepping.
 * Construction can fail, which leaves runtime_ and backend_ null, so ok() must be checked before
 * other calls reach the runtime. The temporary folder and PNG writers supply tests with files on
 * disk.
 */
#include "tests/support/harness.hpp"

#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <random>

namespace eng::test {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = base / ("sablewing-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // True only when a folder was really created, so a name that already exists leads to
        // another attempt. The counter keeps names apart within one process even if the random
        // part repeats.
        if (std::filesystem::create_directories(p, ec)) {
            path_ = p;
            return;
        }
    }
    // After 100 failed attempts the system's temporary folder itself is used.
    path_ = base;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Without this test the fallback path would have the whole system temporary folder deleted.
    if (path_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(path_, ec);
}

std::string buildAssetDir() {
    return SABLEWING_SUPPORT_ASSET_DIR;
}

bool writePng(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& pixel) {
    if (w <= 0 || h <= 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, as SDL may pad them beyond w * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    // IMG_SavePNG returns 0 on success. The surface is freed on either result.
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool writeGreyPng(const std::string& path, int w, int h,
                  const std::function<std::uint8_t(int x, int y)>& grey) {
    if (w <= 0 || h <= 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t g = grey(x, y);
            // The surface has three bytes per pixel, and one grey value fills all of them.
            row[x * 3 + 0] = row[x * 3 + 1] = row[x * 3 + 2] = g;
        }
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

Harness::Harness(HarnessSettings settings) : settings_(std::move(settings)) {
    if (settings_.assetRoot.empty()) settings_.assetRoot = buildAssetDir();
    if (settings_.documentsFolder.empty()) {
        ownDocs_ = std::make_unique<TempDir>();
        docs_ = ownDocs_->str();
    } else {
        // A folder named by the caller gets no TempDir, so it outlives the harness.
        docs_ = settings_.documentsFolder;
    }
    auto backend = std::make_unique<HeadlessBackend>(settings_.width, settings_.height);
    if (!backend->ok()) return;
    // The runtime takes ownership below; this plain pointer is kept for pixel reads and is valid
    // only while runtime_ lives.
    backend_ = backend.get();
    RuntimeSettings rs;
    rs.assetRoot = settings_.assetRoot;
    rs.drawEveryFrame = settings_.drawEveryFrame;
    runtime_ = std::make_unique<Runtime>(std::move(backend), rs);
}

Harness::~Harness() {
    // Destroys the runtime while the temporary documents folder still exists; ownDocs_ removes it
    // afterwards.
    runtime_.reset();
}

void Harness::stepFrames(int n) {
    // Exit is checked before each step, so fewer than n frames may run.
    for (int i = 0; i < n && !runtime_->exitRequested(); ++i) runtime_->step();
}

bool Harness::stepUntil(const std::function<bool()>& pred, int limit) {
    // The condition is tested before each step and once after the last. If it already holds, no
    // frame runs; a limit of 3 allows 3 steps and 4 tests.
    for (int i = 0; i < limit; ++i) {
        if (pred()) return true;
        runtime_->step();
    }
    return pred();
}

void Harness::touch(TouchPhase phase, double x, double y) {
    runtime_->queueTouch(phase, x, y);
}

void Harness::tap(double x, double y) {
    // Both phases are queued with no step between them, so the caller must step afterwards for the
    // tap to arrive.
    began(x, y);
    ended(x, y);
}

void Harness::touchPixels(TouchPhase phase, double px, double py) {
    RawInput r;
    r.kind = RawInput::Kind::Pointer;
    r.phase = phase;
    r.px = px;
    r.py = py;
    runtime_->queueRaw(r);
}

void Harness::key(const std::string& name, KeyPhase phase) {
    runtime_->queueKey(name, phase);
}

void Harness::pressKey(const std::string& name) {
    key(name, KeyPhase::Down);
    key(name, KeyPhase::Up);
}

void Harness::lifecycle(RawInput::Kind kind) {
    RawInput r;
    r.kind = kind;
    runtime_->queueRaw(r);
}

namespace {

void collect(const std::shared_ptr<DisplayObject>& node, const std::string& name,
             std::vector<Handle<DisplayObject>>& out, bool firstOnly) {
    // A destroyed node hides its whole subtree from the search. The null test also covers an
    // overlay layer whose lock() gives nothing.
    if (!node || node->destroyed()) return;
    if (node->name() == name) {
        out.emplace_back(node);
        if (firstOnly) return;
    }
    // A group that matched by name is still searched when all matches are wanted, so nested
    // objects with the same name are found too.
    if (!node->isDisplayGroup()) return;
    for (const auto& c : static_cast<Group&>(*node).children()) {
        collect(c, name, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace

Handle<DisplayObject> Harness::find(const std::string& name) {
    std::vector<Handle<DisplayObject>> out;
    collect(display().stage().shared_from_this(), name, out, true);
    // The overlay is searched only when the stage has no match, so a stage object wins over an
    // overlay object of the same name.
    if (out.empty()) collect(display().overlayLayer().lock(), name, out, true);
    return out.empty() ? Handle<DisplayObject>() : out.front();
}

std::vector<Handle<DisplayObject>> Harness::findAll(const std::string& name) {
    std::vector<Handle<DisplayObject>> out;
    collect(display().stage().shared_from_this(), name, out, false);
    collect(display().overlayLayer().lock(), name, out, false);
    return out;
}

Bounds Harness::worldBounds(const Handle<DisplayObject>& obj) const {
    const DisplayObject* o = obj.get();
    // A dead handle gives empty bounds; the two reads below likewise give 0.0 and false.
    return o ? o->contentBounds() : Bounds{};
}

double Harness::effectiveAlpha(const Handle<DisplayObject>& obj) const {
    const DisplayObject* o = obj.get();
    return o ? o->effectiveAlpha() : 0.0;
}

bool Harness::effectivelyVisible(const Handle<DisplayObject>& obj) const {
    const DisplayObject* o = obj.get();
    return o && o->effectivelyVisible();
}

void Harness::render() {
    runtime_->render();
}

Rgba Harness::pixel(int px, int py) {
    // Each call draws again, so reading many pixels this way costs one render per pixel.
    render();
    return backend_->pixel(px, py);
}

Rgba Harness::pixelAtContent(double cx, double cy) {
    const ScreenMapping& m = display().screenMapping();
    // At scale 2 with no offset, content x 240.25 becomes 480.5 and reads pixel 480. floor keeps
    // -0.5 at -1, outside the window, where a bare cast would give 0.
    return pixel(static_cast<int>(std::floor(cx * m.scale + m.offsetX)),
                 static_cast<int>(std::floor(cy * m.scale + m.offsetY)));
}

bool Harness::savePng(const std::string& path) {
    render();
    return backend_->savePng(path);
}

}  // namespace eng::test
