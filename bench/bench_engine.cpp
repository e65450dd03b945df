// A busy puzzle-like scene at 960×640 (2 pixels a unit): a backdrop, a 1540×1280 sheet cut into 24
// masked pieces, a frame picture above them and 20 turning, walking sprites, with a finger dragging
// across the board. Measures one frame's update (input and hit tests, listeners, timers, tweens,
// sprites) and one frame's update plus drawing, with the
// renderer the game picks by default (SDL's accelerated one, through the "offscreen" video driver
// here) and with SDL's software renderer. Targets: update ≤ 0.5 ms; update + draw ≤ 6 ms accelerated,
// ≤ 16 ms in software.
//
// The pictures are painted into a temporary folder at start. Drawing is timed up to a one-pixel read
// back, so the accelerated figure includes the GPU (or Mesa's) work, not just queuing it.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/core/runtime.hpp"

namespace {

using namespace eng;

struct Rgba8 {
    Uint8 r, g, b, a;
};

template <class F>
bool paint(const std::string& path, int w, int h, F pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba8 c = pixel(x, y);
            row[x * 4] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

constexpr int kCols = 6, kRows = 4;
constexpr double kSheetW = 1540, kSheetH = 1280;
constexpr double kCellW = kSheetW / kCols, kCellH = kSheetH / kRows;
constexpr double kTab = 40;  // frames reach this far past their cell for the tabs

const std::string& assetFolder() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("sablewing-bench-" + std::to_string(SDL_GetTicks64()) + "-" + std::to_string(std::rand()));
        std::filesystem::create_directories(d);
        const std::string s = d.string() + "/";
        paint(s + "backdrop@2x.png", 1386, 720, [](int x, int y) {
            return Rgba8{static_cast<Uint8>(x / 6), static_cast<Uint8>(y / 3), 180, 255};
        });
        paint(s + "picture@4x.png", static_cast<int>(kSheetW), static_cast<int>(kSheetH), [](int x, int y) {
            return Rgba8{static_cast<Uint8>((x * 7) ^ y), static_cast<Uint8>(x + y),
                         static_cast<Uint8>(y * 3), 255};
        });
        // One mask per piece: a rounded cell with bumps, grey equal to alpha.
        const int mw = static_cast<int>(kCellW + 2 * kTab), mh = static_cast<int>(kCellH + 2 * kTab);
        for (int i = 0; i < kCols * kRows; ++i) {
            paint(s + "mask" + std::to_string(i + 1) + "@4x.png", mw, mh, [=](int x, int y) {
                const double dx = (x - mw / 2.0) / (kCellW / 2.0), dy = (y - mh / 2.0) / (kCellH / 2.0);
                const double r = std::pow(std::pow(std::abs(dx), 4) + std::pow(std::abs(dy), 4), 0.25);
                const double bump = 0.15 * std::cos(4 * std::atan2(dy, dx) + i);
                const Uint8 v = r < 1.0 + bump ? 255 : 0;
                return Rgba8{v, v, v, v};
            });
        }
        paint(s + "frame@2x.png", 770, 640, [](int x, int y) {
            const bool border = x < 12 || y < 12 || x >= 758 || y >= 628;
            return Rgba8{90, 60, 30, static_cast<Uint8>(border ? 255 : 0)};
        });
        paint(s + "pony@2x.png", 1024, 128, [](int x, int y) {
            const int f = x / 128;
            const double dx = (x % 128) - 64, dy = y - 64;
            const bool in = dx * dx + dy * dy < (40 + 3 * f) * (40 + 3 * f);
            return Rgba8{255, static_cast<Uint8>(30 * f), 200, static_cast<Uint8>(in ? 255 : 0)};
        });
        return s;
    }();
    return dir;
}

// A turn every 20 s, started again when it ends, so every measured frame steps it.
void spin(Runtime& rt, const Handle<DisplayObject>& obj) {
    obj->setRotation(0);
    rt.to(obj, {.rotation = 360.0}, 20000, Easing::Linear,
          [&rt](const Handle<DisplayObject>& o) { spin(rt, o); });
}

// Builds the scene into a runtime.
void buildScene(Runtime& rt) {
    Display& d = rt.display();
    auto back = d.newImage(nullptr, "backdrop.png", 693, 360);
    back->setAnchor(0, 0);
    back->setPosition(-106.5, -20);

    SheetRecord rec;
    rec.sheetContentWidth = kSheetW;
    rec.sheetContentHeight = kSheetH;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            rec.frames.push_back(
                {c * kCellW - kTab, r * kCellH - kTab, kCellW + 2 * kTab, kCellH + 2 * kTab});
    auto sheet = d.newImageSheet("picture@4x.png", rec);
    auto board = d.newGroup();
    board->setPosition(47.5, 0);
    for (int i = 0; i < kCols * kRows; ++i) {
        auto piece = d.newImage(board, sheet, i + 1);
        piece->setScale(0.25, 0.25);  // a 4x sheet shown at board size
        const int c = i % kCols, r = i / kCols;
        piece->setPosition((c + 0.5) * kCellW / 4, (r + 0.5) * kCellH / 4);
        d.setMask(piece, "mask" + std::to_string(i + 1) + "@4x.png", 0, 0);
        rt.addTouchListener(piece, [](const TouchEvent&) { return true; });
    }
    auto frame = d.newImage(nullptr, "frame.png", 385, 320);
    frame->setPosition(240, 160);

    SheetRecord ponyRec;
    for (int f = 0; f < 8; ++f) ponyRec.frames.push_back({f * 64.0, 0, 64, 64});
    ponyRec.sheetContentWidth = 512;
    ponyRec.sheetContentHeight = 64;
    auto ponies = d.newImageSheet("pony.png", ponyRec);
    for (int i = 0; i < 20; ++i) {
        auto s = d.newSprite(nullptr, ponies, {{"walk", {1, 2, 3, 4, 5, 6, 7, 8}, 1500, 0}});
        s->setPosition(20 + (i % 10) * 48, 60 + (i / 10) * 180);
        s->setScale(0.6, 0.6);
        s->play();
        spin(rt, s);
    }
    rt.addFrameListener([](const FrameEvent&) {});
}

void updateOnly(benchmark::State& state) {
    assetFolder();
    RuntimeSettings settings;
    settings.assetRoot = assetFolder();
    settings.drawEveryFrame = false;
    Runtime rt(std::make_unique<HeadlessBackend>(960, 640), settings);
    buildScene(rt);
    // A finger dragging across the board: every frame hit-tests the masked pieces.
    rt.queueTouch(TouchPhase::Began, 100, 100);
    double x = 100;
    for (auto _ : state) {
        x = x > 400 ? 60 : x + 1.5;
        rt.queueTouch(TouchPhase::Moved, x, 160);
        rt.step();
    }
}

void updateAndDraw(benchmark::State& state, Runtime& rt) {
    buildScene(rt);
    rt.queueTouch(TouchPhase::Began, 100, 100);
    double x = 100;
    SDL_Renderer* r = rt.renderer();
    Uint8 px[4];
    const SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        x = x > 400 ? 60 : x + 1.5;
        rt.queueTouch(TouchPhase::Moved, x, 160);
        rt.step();
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    }
}

void software(benchmark::State& state) {
    RuntimeSettings settings;
    settings.assetRoot = assetFolder();
    auto backend = std::make_unique<HeadlessBackend>(960, 640);
    HeadlessBackend* picture = backend.get();
    Runtime rt(std::move(backend), settings);
    state.SetLabel(rt.backend().name());
    updateAndDraw(state, rt);
    // SABLEWING_BENCH_PICTURE=<path> keeps the last frame, to see what was measured.
    if (const char* path = std::getenv("SABLEWING_BENCH_PICTURE")) picture->savePng(path);
}

void accelerated(benchmark::State& state) {
    // The game's default: SDL's accelerated renderer; "offscreen" gives it a GL context without a display.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindowOptions options;
    auto backend = SdlBackend::create(options);
    if (!backend) {
        state.SkipWithError("no accelerated renderer");
        return;
    }
    RuntimeSettings settings;
    settings.assetRoot = assetFolder();
    Runtime rt(std::move(backend), settings);
    state.SetLabel(rt.backend().name());
    updateAndDraw(state, rt);
}

}  // namespace

BENCHMARK(updateOnly)->Name("BusyScene/update")->Unit(benchmark::kMicrosecond);
BENCHMARK(accelerated)->Name("BusyScene/updateAndDraw/default")->Unit(benchmark::kMillisecond);
BENCHMARK(software)->Name("BusyScene/updateAndDraw/software")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
