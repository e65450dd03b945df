#include "tests/endurance/endurance_run.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/storage/box_store.hpp"
#include "engine/util/rng.hpp"
#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/scene_peer.hpp"
#include "tests/support/game_fixture.hpp"

namespace endurance {

namespace {

namespace settings = shell::settings;
using eng::RawInput;
using shell::test::Point;
using TP = eng::TouchPhase;

constexpr std::array<int, 5> kGrids = {9, 12, 16, 20, 24};
constexpr std::array<const char*, 17> kLanguages = {"en", "es",      "fr",      "it", "ru", "ja",
                                                    "ko", "zh-Hant", "zh-Hans", "de", "sv", "nb",
                                                    "fi", "da",      "pt",      "ar", "nl"};
constexpr std::array<std::pair<shell::StoreFlavour, const char*>, 7> kFlavours = {{
    {shell::StoreFlavour::googleapp, "googleapp"},
    {shell::StoreFlavour::appleapp, "appleapp"},
    {shell::StoreFlavour::amazonapp, "amazonapp"},
    {shell::StoreFlavour::nookapp, "nookapp"},
    {shell::StoreFlavour::samsungapp, "samsungapp"},
    {shell::StoreFlavour::windowsapp, "windowsapp"},
    {shell::StoreFlavour::otherapp, "otherapp"},
}};
// A piece no longer held nor moved to another slot rests at its slot after this many frames.
constexpr int kSettleFrames = 90;
// The content area a random touch falls in: the 480 × 320 area and some of the margins around it.
constexpr double kLeft = -60, kRight = 540, kTop = -40, kBottom = 360;

// --- Several fingers: SDL's events through the real window's translation ---

// A window on SDL's dummy video driver whose only use is its event translation, shared by every
// sequence of the process: SDL finger and mouse events are pushed, and what the translation lets
// through (one touch at a time) comes back in that window's pixels.
class FingerTranslation {
  public:
    static FingerTranslation& get() {
        static FingerTranslation t;
        return t;
    }
    bool ok() const { return backend_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }

    // No finger and no button down any more; whatever the translation had pending is dropped.
    void reset() {
        if (!ok()) return;
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(backend_->window());
        SDL_PushEvent(&e);
        std::vector<RawInput> drained;
        backend_->poll(drained);
    }
    void finger(Uint32 type, SDL_FingerID id, double nx, double ny) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(nx);
        e.tfinger.y = static_cast<float>(ny);
        SDL_PushEvent(&e);
        ++pushed_;
    }
    void mouse(Uint32 type, double nx, double ny) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(std::lround(nx * w_)), y = static_cast<int>(std::lround(ny * h_));
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
        ++pushed_;
    }
    // The pointer events let through since the last call, and how many pushed events were dropped.
    std::vector<RawInput> take(long long& dropped) {
        std::vector<RawInput> out, pointers;
        backend_->poll(out);
        for (const RawInput& r : out)
            if (r.kind == RawInput::Kind::Pointer) pointers.push_back(r);
        dropped += pushed_ - static_cast<long long>(pointers.size());
        pushed_ = 0;
        return pointers;
    }

  private:
    FingerTranslation() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        eng::SdlWindowOptions o;
        o.software = true;
        backend_ = eng::SdlBackend::create(o);
        if (backend_) backend_->drawableSize(w_, h_);
    }
    std::unique_ptr<eng::SdlBackend> backend_;
    int w_ = 0, h_ = 0;
    long long pushed_ = 0;
};

// --- Crash reports ---

std::atomic<std::uint32_t> currentSeed{0};
std::atomic<bool> seedNoted{false};

void writeCrashNote() {
    if (!seedNoted) return;
    // No formatting functions here: only what is safe in a signal handler.
    char digits[16];
    int n = 0;
    for (std::uint32_t v = currentSeed; n == 0 || v > 0; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    char line[200];
    std::size_t len = 0;
    const auto put = [&](const char* text) {
        for (; *text && len < sizeof line; ++text) line[len++] = *text;
    };
    const auto putSeed = [&] {
        for (int i = n - 1; i >= 0 && len < sizeof line; --i) line[len++] = digits[i];
    };
    put("\nendurance: the process died in the sequence of seed ");
    putSeed();
    put("; replay it with SABLEWING_ENDURANCE_SEED=");
    putSeed();
    put("\n");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, len);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define SABLEWING_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SABLEWING_SANITIZED 1
#endif
#endif

#ifdef SABLEWING_SANITIZED
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));
#endif

#ifndef SABLEWING_SANITIZED
void onFatalSignal(int sig) {
    writeCrashNote();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}
#endif

void installCrashNotes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef SABLEWING_SANITIZED
    // The sanitizers own the fatal signals and report first; their death callback names the seed.
    __sanitizer_set_death_callback(writeCrashNote);
#else
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, onFatalSignal);
#endif
}

// --- The digest of a sequence's course ---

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

// --- Usable values of the settings file ---

std::optional<std::string> unusableSetting(const std::map<std::string, eng::BoxValue, std::less<>>& entries) {
    for (const auto& [key, v] : entries) {
        const auto n = v.asNumber();
        bool ok = true;
        if (key == settings::kNumberOfPieces)
            ok = n && std::find(kGrids.begin(), kGrids.end(), *n) != kGrids.end();
        else if (key == settings::kMargin)
            ok = n && std::isfinite(*n) && *n > 0;
        else if (key == settings::kBackHelp || key == settings::kOutline || key == settings::kAdsActive ||
                 key == settings::kStarted)
            ok = v.isBool();
        else if (key == settings::kPuzzlePlace)
            ok = n && std::isfinite(*n) && *n > scenes::title::kStripLowerBound &&
                 *n <= scenes::title::kStripUpperBound;
        else if (key == settings::kPickedAd)
            ok = n && *n >= 0 && *n <= settings::kPickedAdLimit && std::floor(*n) == *n;
        else if (key == settings::kStarCount)
            ok = n && std::isfinite(*n);
        else
            ok = false;  // the game writes no other key
        if (!ok) return key + " holds an unusable value";
    }
    for (const char* key : {settings::kNumberOfPieces, settings::kMargin, settings::kBackHelp,
                            settings::kOutline, settings::kAdsActive, settings::kStarted,
                            settings::kPuzzlePlace, settings::kPickedAd, settings::kStarCount})
        if (!entries.count(key)) return std::string(key) + " is missing";
    return std::nullopt;
}

// --- One sequence ---

struct Plan {
    int puzzle = 1;
    int pieces = 9;
    bool solve = false;
    bool reached = false;
};

class Sequence {
  public:
    Sequence(std::uint32_t seed, std::ostream* trace) : seed_(seed), rng_(seed), trace_(trace) {
        shell::test::GameOptions o;
        o.seed = seed;
        // Mostly the default window; now and then another size, the smallest, or one of the 4x tier.
        const std::array<std::pair<int, int>, 8> sizes = {{{960, 640},
                                                           {480, 320},
                                                           {1280, 720},
                                                           {1024, 768},
                                                           {1366, 768},
                                                           {800, 1000},
                                                           {1440, 900},
                                                           {1920, 1280}}};
        const double pick = rng_.random();
        if (pick < 0.04) {
            o.width = 2400, o.height = 1600;  // 5 pixels a unit: the 4x tier
        } else if (pick < 0.55) {
            o.width = 960, o.height = 640;
        } else {
            const auto& s = sizes[static_cast<std::size_t>(rng_.random(0, sizes.size() - 1))];
            o.width = s.first, o.height = s.second;
        }
        windowW_ = o.width, windowH_ = o.height;
        if (rng_.random() < 0.3) o.language = kLanguages[static_cast<std::size_t>(rng_.random(0, 16))];
        const auto& flavour =
            kFlavours[rng_.random() < 0.15 ? static_cast<std::size_t>(rng_.random(0, 6)) : 0];
        o.flavour = flavour.first;
        o.splash = rng_.random() < 0.1;
        describeStart_ = std::to_string(o.width) + "x" + std::to_string(o.height) + " " +
                         o.language.value_or("(no locale)") + " " + flavour.second +
                         (o.splash ? " splash" : "");
        game_ = std::make_unique<shell::test::Game>(o);
        game_->allowLeftovers();  // checked after every step, with the seed
        keyBaseline_ = static_cast<int>(game_->rt().keys().listenerCount());
        game_->rt().addSystemHook([this](const eng::FrameEvent&) { trackPieces(); });
        plan_.puzzle = 1 + static_cast<int>(seed % 12);
        plan_.pieces = kGrids[(seed / 12) % 5];
        plan_.solve = (seed / 60) % 3 != 2;  // two blocks of sixty seeds in three solve their first plan
        FingerTranslation::get().reset();
    }

    Outcome play() {
        Outcome out;
        out.seed = seed_;
        const auto t0 = std::chrono::steady_clock::now();
        note("start " + describeStart_ + "; plan puzzle " + std::to_string(plan_.puzzle) + " at " +
             std::to_string(plan_.pieces) + (plan_.solve ? ", solved" : ""));
        if (!attempt(
                "start", [&] { start(); }, out))
            return finish(out, t0);
        const int steps = static_cast<int>(rng_.random(30, 90)) + (plan_.solve ? plan_.pieces * 2 : 0);
        for (int step = 1; step <= steps && !game_->rt().exitRequested(); ++step) {
            out.step = step;
            const auto [kind, act] = chooseAction();
            ++figures_.actions[kind];
            ++figures_.steps;
            if (!attempt(kind, act, out)) return finish(out, t0);
        }
        if (game_->rt().exitRequested()) {
            ++figures_.exits;
        } else {
            out.step = -1;
            if (!attempt(
                    "back to the title and a quiet second", [&] { windDown(); }, out))
                return finish(out, t0);
        }
        return finish(out, t0);
    }

  private:
    using Action = std::function<void()>;

    // --- Running a step and its checks ---

    bool attempt(const std::string& kind, const Action& act, Outcome& out) {
        out.action = kind;
        try {
            act();
        } catch (const std::exception& e) {
            out.failure = std::string("threw: ") + e.what();
        } catch (...) {
            out.failure = "threw something that is no std::exception";
        }
        if (out.failure.empty()) {
            if (auto f = check()) out.failure = *f;
        }
        noteStepDone();
        out.ok = out.failure.empty();
        return out.ok;
    }

    Outcome finish(Outcome& out, std::chrono::steady_clock::time_point t0) {
        figures_.sequences = 1;
        figures_.frames = game_->rt().frame();
        figures_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.figures = figures_;
        out.digest = digest_.h;
        if (!out.ok) note("FAILED: " + out.failure);
        return out;
    }

    void note(const std::string& what) {
        if (trace_) *trace_ << "  [" << game_->rt().frame() << "] " << what << "\n";
    }

    void noteStepDone() {
        digest_.add(game_->currentScene());
        digest_.add(static_cast<double>(game_->rt().frame()));
        if (auto* p = puzzleScene()) {
            puzzle::test::ScenePeer peer{*p};
            for (int k = 1; k <= peer.pieces(); ++k) {
                digest_.add(peer.image(k).x());
                digest_.add(peer.image(k).y());
            }
        }
        if (auto text = faults::readBytes(settingsFile())) digest_.add(*text);
    }

    // --- What the game shows ---

    shell::test::Game& game() { return *game_; }
    eng::Runtime& rt() { return game_->rt(); }
    std::string scene() const { return game_->currentScene(); }
    bool settled() const { return !game_->changing(); }
    std::filesystem::path settingsFile() {
        return std::filesystem::path(game_->harness().documentsFolder()) / "settings.json";
    }

    puzzle::PuzzleScene* puzzleScene() {
        if (!shell::puzzleNumber(scene())) return nullptr;
        return dynamic_cast<puzzle::PuzzleScene*>(game_->app().registry().instance(scene()));
    }
    scenes::TitleScene* titleScene() {
        return dynamic_cast<scenes::TitleScene*>(game_->app().registry().instance(shell::kTitleScene));
    }
    shell::GameScene* currentModule() {
        return dynamic_cast<shell::GameScene*>(game_->app().registry().instance(scene()));
    }
    // The centre of a named object that shows, if there is one.
    std::optional<Point> shown(const std::string& name) {
        auto obj = game_->find(name);
        if (!obj || !game_->harness().effectivelyVisible(obj) || game_->harness().effectiveAlpha(obj) <= 0)
            return std::nullopt;
        return shell::test::Game::centreOf(obj);
    }

    double uniform(double a, double b) { return a + (b - a) * rng_.random(); }
    bool chance(double p) { return rng_.random() < p; }
    int upTo(int n) { return static_cast<int>(rng_.random(0, n)); }
    Point anywhere() { return {uniform(kLeft, kRight), uniform(kTop, kBottom)}; }

    // --- Touches ---

    void frames(int n) { game_->runFrames(n); }
    void tapAt(Point p) {
        note("tap " + at(p));
        game_->tap(p.x, p.y);
    }
    void holdAt(Point p, int n) {
        note("hold " + at(p) + " for " + std::to_string(n) + " frames");
        game_->touch(TP::Began, p.x, p.y);
        frames(n);
        game_->touch(TP::Ended, p.x, p.y);
        frames(1);
    }
    void dragFrom(Point a, Point b, int steps) {
        note("drag " + at(a) + " to " + at(b) + " in " + std::to_string(steps));
        game_->drag(a.x, a.y, b.x, b.y, steps);
    }
    static std::string at(Point p) {
        char s[48];
        std::snprintf(s, sizeof s, "(%.1f, %.1f)", p.x, p.y);
        return s;
    }

    // A content point as a fraction of the window, where the window shows it now.
    std::pair<double, double> fraction(Point p) {
        const eng::ScreenMapping& m = rt().display().screenMapping();
        return {(p.x * m.scale + m.offsetX) / windowW_, (p.y * m.scale + m.offsetY) / windowH_};
    }

    // Two or three fingers (and now and then the mouse) down, moving and up in a random interleaving,
    // through the window's translation, which lets the first one through and drops the rest.
    void severalFingers() {
        FingerTranslation& ft = FingerTranslation::get();
        if (!ft.ok()) {
            doubleBegan();
            return;
        }
        const int count = 2 + upTo(1);
        note("several fingers: " + std::to_string(count) + (count == 3 ? "" : " and maybe the mouse"));
        struct Finger {
            SDL_FingerID id;
            Point p;
            bool down = false, done = false;
            bool mouse = false;
        };
        std::vector<Finger> fingers;
        for (int i = 0; i < count; ++i) fingers.push_back({static_cast<SDL_FingerID>(100 + i), anywhere()});
        if (count == 2 && chance(0.5)) fingers.push_back({0, anywhere(), false, false, true});
        for (int round = 0; round < 40; ++round) {
            std::vector<Finger*> open;
            for (Finger& f : fingers)
                if (!f.done) open.push_back(&f);
            if (open.empty()) break;
            Finger& f = *open[static_cast<std::size_t>(upTo(static_cast<int>(open.size()) - 1))];
            if (!f.down) {
                f.down = true;
                push(f, f.mouse ? SDL_MOUSEBUTTONDOWN : SDL_FINGERDOWN);
            } else if (chance(0.7)) {
                f.p = {f.p.x + uniform(-40, 40), f.p.y + uniform(-30, 30)};
                push(f, f.mouse ? SDL_MOUSEMOTION : SDL_FINGERMOTION);
            } else {
                f.done = true;
                push(f, f.mouse ? SDL_MOUSEBUTTONUP : SDL_FINGERUP);
            }
            if (chance(0.5)) deliverFingers(upTo(2));
        }
        for (Finger& f : fingers)
            if (f.down && !f.done) push(f, f.mouse ? SDL_MOUSEBUTTONUP : SDL_FINGERUP);
        deliverFingers(1);
    }
    template <class F>
    void push(const F& f, Uint32 type) {
        FingerTranslation& ft = FingerTranslation::get();
        const auto [nx, ny] = fraction(f.p);
        if (f.mouse)
            ft.mouse(type, nx, ny);
        else
            ft.finger(type, f.id, nx, ny);
    }
    // What the translation let through goes to the game in its window's pixels; then `n` frames.
    void deliverFingers(int n) {
        FingerTranslation& ft = FingerTranslation::get();
        for (RawInput r : ft.take(figures_.fingersIgnored)) {
            r.px = r.px * windowW_ / ft.width();
            r.py = r.py * windowH_ / ft.height();
            if (trace_) {
                double x = 0, y = 0;
                rt().display().screenMapping().pixelsToContent(r.px, r.py, x, y);
                note(std::string("  finger ") + eng::phaseName(r.phase) + " " + at({x, y}));
            }
            rt().queueRaw(r);
        }
        frames(n);
    }

    // A second "began" straight into the engine in the middle of a touch, as a platform that sent a
    // second finger would.
    void doubleBegan() {
        const Point a = anywhere(), b = anywhere();
        note("second began " + at(a) + ", " + at(b));
        game_->touch(TP::Began, a.x, a.y);
        frames(1);
        game_->touch(TP::Moved, a.x + uniform(-30, 30), a.y + uniform(-30, 30));
        frames(upTo(2));
        game_->touch(TP::Began, b.x, b.y);
        frames(1);
        game_->touch(TP::Moved, b.x + uniform(-30, 30), b.y + uniform(-30, 30));
        frames(1);
        game_->touch(TP::Ended, b.x, b.y);
        frames(1);
    }

    void resize() {
        const double pick = rng_.random();
        if (pick < 0.3) {
            windowW_ = 480, windowH_ = 320;
        } else if (pick < 0.4) {
            windowW_ = 4096, windowH_ = 480;
        } else {
            windowW_ = static_cast<int>(rng_.random(480, 2600));
            windowH_ = static_cast<int>(rng_.random(320, 1700));
        }
        note("window " + std::to_string(windowW_) + "x" + std::to_string(windowH_));
        RawInput r;
        r.kind = RawInput::Kind::Resized;
        r.w = windowW_;
        r.h = windowH_;
        rt().queueRaw(r);
        frames(1);
    }

    void pressBack(bool midTouch) {
        note(midTouch ? "back key in the middle of a touch" : "back key");
        if (midTouch) {
            const Point p = anywhere();
            game_->touch(TP::Began, p.x, p.y);
            frames(1);
            game_->pressBack();
            frames(upTo(4));
            game_->touch(TP::Ended, p.x, p.y);
            frames(1);
        } else {
            game_->pressBack();
        }
    }

    void lifecycle() {
        const Point p = anywhere();
        game_->touch(TP::Began, p.x, p.y);
        frames(1 + upTo(2));
        if (chance(0.5)) {
            note("the window loses the touch");
            game_->harness().lifecycle(RawInput::Kind::FocusLost);
        } else {
            note("to the background and back");
            game_->harness().lifecycle(RawInput::Kind::Background);
            frames(upTo(10));
            game_->harness().lifecycle(RawInput::Kind::Foreground);
        }
        frames(1);
    }

    void wait(int n) {
        note("wait " + std::to_string(n) + " frames");
        frames(n);
    }

    // --- Choosing the step ---

    std::pair<std::string, Action> chooseAction() {
        if (auto a = game_->alert()) return answerAlert(*a);
        if (!settled()) {
            if (chance(0.6)) return {"wait", [this] { wait(1 + upTo(20)); }};
            return anyAction();
        }
        const std::string s = scene();
        if (s == shell::kTitleScene) return titleAction();
        if (s == shell::kCreditsScene) return creditsAction();
        if (puzzleScene()) return puzzleAction();
        return anyAction();
    }

    std::pair<std::string, Action> answerAlert(const eng::AlertInfo& a) {
        const double pick = rng_.random();
        note("alert \"" + a.title + "\"");
        if (pick < 0.6) return {"alert: first button", [this] { game_->answerAlert(1); }};
        if (pick < 0.8) return {"alert: back key", [this] { game_->pressBack(); }};
        if (pick < 0.93) return {"alert: a tap somewhere", [this] { tapAt(anywhere()); }};
        return {"alert: last button",
                [this, n = static_cast<int>(a.buttons.size())] { game_->answerAlert(n); }};
    }

    std::pair<std::string, Action> anyAction() {
        const double pick = rng_.random();
        if (pick < 0.22) return {"tap anywhere", [this] { tapAt(anywhere()); }};
        if (pick < 0.36) return {"drag anywhere", [this] { dragFrom(anywhere(), anywhere(), 1 + upTo(11)); }};
        if (pick < 0.44) return {"hold anywhere", [this] { holdAt(anywhere(), 1 + upTo(130)); }};
        if (pick < 0.58) return {"several fingers", [this] { severalFingers(); }};
        if (pick < 0.63) return {"a second began", [this] { doubleBegan(); }};
        if (pick < 0.70) return {"back key", [this] { pressBack(false); }};
        if (pick < 0.74) return {"back key mid-touch", [this] { pressBack(true); }};
        if (pick < 0.81) return {"resize", [this] { resize(); }};
        if (pick < 0.86) return {"focus or background", [this] { lifecycle(); }};
        return {"wait", [this] { wait(upTo(chance(0.2) ? 200 : 30)); }};
    }

    std::pair<std::string, Action> titleAction() {
        scenes::TitleScene* title = titleScene();
        const bool panel = title && title->settingsPanelOpen();
        if (!plan_.reached && chance(0.55)) return {"title: towards the plan", [this] { towardsPlan(); }};
        const double pick = rng_.random();
        if (panel) {
            if (pick < 0.2) return {"panel: pieces", [this] { tapNamed("piecesPanel"); }};
            if (pick < 0.35) return {"panel: help picture", [this] { tapNamed("backHelpPanel"); }};
            if (pick < 0.5) return {"panel: outline", [this] { tapNamed("outlinePanel"); }};
            if (pick < 0.65) return {"panel: close", [this] { tapNamed("settingsBackArrow"); }};
            return anyAction();
        }
        if (pick < 0.15) return {"title: a thumbnail", [this] { tapThumbnail(1 + upTo(11)); }};
        if (pick < 0.27)
            return {"title: drag the strip", [this] {
                        const Point a{uniform(0, 480), uniform(10, 70)};
                        dragFrom(a, {a.x + uniform(-350, 350), a.y + uniform(-20, 20)}, 1 + upTo(9));
                    }};
        if (pick < 0.35) return {"title: settings", [this] { tapNamed("settingsButton"); }};
        if (pick < 0.43)
            return {"title: parents' hold", [this] {
                        if (auto p = shown("parentsButton"))
                            holdAt(*p, chance(0.6) ? 101 + upTo(30) : upTo(99));
                    }};
        if (pick < 0.48)
            return {"title: banner hold", [this] {
                        if (auto p = shown(chance(0.5) ? "promoPicture" : "bannerClose"))
                            holdAt(*p, chance(0.5) ? 101 + upTo(20) : upTo(99));
                    }};
        return anyAction();
    }

    void tapNamed(const std::string& name) {
        if (auto p = shown(name)) {
            note("tap " + name);
            game_->tap(p->x, p->y);
            frames(upTo(20));
        } else {
            tapAt(anywhere());
        }
    }

    void tapThumbnail(int i) {
        auto t = game_->find("thumbnail" + std::to_string(i));
        if (!t) return;
        const double x = t->x();
        if (x < 10 || x > 470) {
            // Not shown: the strip is dragged towards it (the background drag moves it 1.25 times).
            const double wanted = 240 - x;
            const double dx = std::clamp(wanted, -330.0, 330.0) / scenes::title::kBackgroundDragRatio;
            dragFrom({240, 40}, {240 + dx, 40}, 2 + upTo(6));
            return;
        }
        note("tap thumbnail " + std::to_string(i));
        game_->tap(x, scenes::title::kThumbnailY);
        frames(upTo(8));
    }

    // One step of the plan: the count set on the settings panel, then the thumbnail.
    void towardsPlan() {
        scenes::TitleScene* title = titleScene();
        if (!title) return;
        const int count = settings::numberOfPieces(game_->settings());
        const bool panel = title->settingsPanelOpen();
        if (count != plan_.pieces) {
            tapNamed(panel ? "piecesPanel" : "settingsButton");
            frames(20);
        } else if (panel) {
            tapNamed("settingsBackArrow");
            frames(20);
        } else {
            tapThumbnail(plan_.puzzle);
        }
    }

    std::pair<std::string, Action> creditsAction() {
        const double pick = rng_.random();
        if (pick < 0.12) return {"credits: back", [this] { tapNamed("back"); }};
        if (pick < 0.3)
            return {"credits: a control", [this] {
                        const char* names[] = {"ratebutton", "webbutton", "moretolvern", "tolvern1",
                                               "tolvern4",   "tolvern6",  "textObject3"};
                        tapNamed(names[upTo(6)]);
                    }};
        return anyAction();
    }

    std::pair<std::string, Action> puzzleAction() {
        puzzle::PuzzleScene* p = puzzleScene();
        const bool complete = p->state().celebration.puzzleComplete;
        const double pick = rng_.random();
        if (complete) {
            if (pick < 0.3) return {"celebration: wait", [this] { wait(30 + upTo(150)); }};
            if (pick < 0.55) return {"celebration: a star", [this] { tapStar(); }};
            if (pick < 0.65) return {"puzzle: back arrow", [this] { tapNamed("backButton"); }};
            return anyAction();
        }
        if (plan_.solve && plan_.reached && chance(0.7))
            return {"puzzle: a piece home", [this] { pieceHome(0); }};
        if (pick < 0.2) return {"puzzle: a piece near home", [this] { pieceHome(uniform(5, 60)); }};
        if (pick < 0.32) return {"puzzle: a piece anywhere", [this] { pieceTo(anywhere()); }};
        if (pick < 0.38) return {"puzzle: randomize", [this] { tapNamed("randomizeButton"); }};
        if (pick < 0.42) return {"puzzle: back arrow", [this] { tapNamed("backButton"); }};
        if (pick < 0.46) return {"puzzle: hold a piece", [this] { holdPiece(); }};
        return anyAction();
    }

    void pieceHome(double spread) {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        if (!k) return wait(5);
        const auto& s = peer.state().setup;
        const double angle = uniform(0, 2 * std::numbers::pi);
        const Point to{s.homeX[k] + spread * std::cos(angle), s.homeY[k] + spread * std::sin(angle)};
        note("piece " + std::to_string(k) + " to " + at(to) + (spread == 0 ? " (home)" : ""));
        puzzle::test::dragPieceTo(*game_, peer, k, to.x, to.y, 1 + upTo(7));
    }
    void pieceTo(Point to) {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        if (!k) return wait(5);
        note("piece " + std::to_string(k) + " to " + at(to));
        puzzle::test::dragPieceTo(*game_, peer, k, to.x, to.y, 1 + upTo(9));
    }
    void holdPiece() {
        puzzle::test::ScenePeer peer{*puzzleScene()};
        const int k = puzzle::test::trayPiece(peer);
        const auto p = k ? puzzle::test::touchPointOf(peer, k) : std::nullopt;
        if (!p) return wait(5);
        holdAt(*p, 1 + upTo(40));
    }
    void tapStar() {
        for (int tries = 0; tries < 4; ++tries)
            if (auto p = shown("star" + std::to_string(1 + upTo(19)))) return tapAt(*p);
        wait(10);
    }

    // --- Start and end ---

    void start() {
        if (game_->startup().splashGroup) {
            // Input during the splash, then the hand-over.
            for (int i = upTo(3); i > 0; --i) {
                auto [kind, act] = anyAction();
                act();
            }
            game_->runUntil([this] { return scene() == shell::kTitleScene && settled(); }, 600);
        } else {
            if (!game_->enter(shell::kTitleScene)) throw std::runtime_error("the title could not be entered");
        }
        ++figures_.entries[shell::kTitleScene];
    }

    // Back to the title (the back key leaves a puzzle or the parents' screen), a quiet second, and the
    // checks that need one: no timer or tween left but the title's own.
    void windDown() {
        for (int i = 0; i < 6 && !rt().exitRequested(); ++i) {
            if (game_->alert()) {
                game_->answerAlert(1);
                continue;
            }
            frames(10);  // a change already asked for (100 or 200 ms after a tap) gets under way
            game_->settle(400);
            if (scene() == shell::kTitleScene) break;
            note("back key to leave " + scene());
            game_->pressBack();
            frames(12);
        }
        game_->settle(400);
        frames(40);
        if (rt().exitRequested()) return;
        if (scene() != shell::kTitleScene)
            throw std::runtime_error("the back key did not lead from " + scene() + " to the title");
        shell::GameScene* m = currentModule();
        int timers = 0, tweens = 0;
        for (const shell::Leftover& l : m->scope().pending()) {
            timers += l.kind == "timer";
            tweens += l.kind == "tween";
        }
        if (static_cast<int>(rt().timers().size()) != timers)
            throw std::runtime_error(std::to_string(rt().timers().size()) +
                                     " timers pending on a quiet title, " + std::to_string(timers) +
                                     " of them the title's");
        if (static_cast<int>(rt().tweens().size()) != tweens)
            throw std::runtime_error(std::to_string(rt().tweens().size()) +
                                     " tweens running on a quiet title, " + std::to_string(tweens) +
                                     " of them the title's");
    }

    // --- The checks ---

    std::optional<std::string> check() {
        shell::test::Game& g = *game_;
        if (auto a = g.alert(); a && a->title == shell::kErrorTitle)
            return "the scene manager reported: " + a->message;
        if (g.leftovers().size() > leftoversSeen_) return shell::describe(g.leftovers()[leftoversSeen_]);

        // One change at a time; between changes only the current scene is loaded.
        std::vector<std::string> loaded;
        for (const std::string& name : shell::allSceneNames())
            if (g.app().registry().isLoaded(name)) loaded.push_back(name);
        if (loaded.size() > 2) return std::to_string(loaded.size()) + " scene modules loaded at once";
        const std::string current = scene();
        if (settled()) {
            const bool onlyCurrent = current == shell::kMainScene
                                         ? loaded.empty()
                                         : loaded.size() == 1 && loaded.front() == current;
            if (!onlyCurrent)
                return "between changes, loaded: " + join(loaded) + " with '" + current + "' current";
        }
        trackEntries(current);

        // The touch focus.
        eng::Handle<eng::DisplayObject> focus = rt().touch().focus();
        if (!focus.isNull() && !onStage(focus)) return "the touch focus rests on an object that is gone";

        if (auto f = checkPuzzle()) return f;

        // Nothing of a puzzle outside one.
        bool puzzleLoaded = false;
        for (const std::string& name : loaded)
            puzzleLoaded = puzzleLoaded || shell::puzzleNumber(name).has_value();
        const eng::ParticleLibrary& particles = *g.app().Particles;
        if (!puzzleLoaded &&
            (particles.emitterCount() || particles.particleTypeCount() || particles.liveParticles()))
            return "particles outside a puzzle: " + std::to_string(particles.emitterCount()) + " emitters, " +
                   std::to_string(particles.particleTypeCount()) + " types, " +
                   std::to_string(particles.liveParticles()) + " particles";

        if (settled() && current != shell::kMainScene) {
            if (auto f = checkOnlyTheCurrentScene()) return f;
        }
        return checkSettingsFile();
    }

    static std::string join(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
        return s.empty() ? "nothing" : s;
    }

    bool onStage(const eng::Handle<eng::DisplayObject>& obj) {
        if (!obj.alive()) return false;
        const eng::DisplayObject* stage = &rt().stage();
        for (const eng::DisplayObject* o = obj.get(); o; o = o->parentGroup())
            if (o == stage) return true;
        return false;
    }

    void trackEntries(const std::string& current) {
        if (current == lastScene_) return;
        lastScene_ = current;
        if (current == shell::kMainScene) return;
        const auto k = shell::puzzleNumber(current);
        ++figures_.entries[k ? "puzzle" : current];
        if (!k) return;
        atHome_.clear();
        const int n = puzzleScene() ? puzzleScene()->state().setup.numberOfPieces : 0;
        figures_.puzzleGrids.insert({*k, n});
        if (*k == plan_.puzzle && n == plan_.pieces) plan_.reached = true;
        visit_ = {*k, n};
    }

    // Every piece in the tray (or gliding back there), held, at its home or hidden.
    std::optional<std::string> checkPuzzle() {
        puzzle::PuzzleScene* scene = puzzleScene();
        if (!scene || !settled() || !scene->scope().hasFrameListener(puzzle::kListenforback)) {
            if (!scene && plan_.reached && visit_.first) newPlanAfterVisit();
            return std::nullopt;
        }
        puzzle::test::ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        const long long frame = rt().frame();
        int placed = 0, inHand = 0;
        for (int k = 1; k <= peer.pieces(); ++k) {
            const eng::Image& img = peer.image(k);
            const std::string piece = "piece " + std::to_string(k) + " ";
            if (s.play.piecePlaced[k]) {
                ++placed;
                const std::pair<double, double> here{img.x(), img.y()};
                if (here != std::pair(s.setup.homeX[k], s.setup.homeY[k]))
                    return piece + "is placed away from its home";
                auto [it, fresh] = atHome_.emplace(k, here);
                if (it->second != here) return piece + "moved after it was placed";
                if (img.isVisible() == s.celebration.puzzleComplete)
                    return piece + "shows wrongly for the celebration";
                continue;
            }
            inHand += peer.piece(k).isFocus ? 1 : 0;
            if (!peer.piece(k).picked) {
                if (img.isVisible()) return piece + "is neither dealt nor placed but shows";
                continue;
            }
            if (!img.isVisible()) return piece + "is dealt but hidden";
            // In the tray, or on its way back there: at rest once it is left alone long enough.
            const auto it = since_.find(k);
            if (it != since_.end() && frame - it->second > kSettleFrames) {
                const double traySize = s.setup.trayScale * s.setup.resolutionScale;
                if (std::abs(img.x() - s.tray.trayX[k]) > 1 || std::abs(img.y() - s.tray.trayY[k]) > 1)
                    return piece + "does not come to rest at its tray slot: " + at({img.x(), img.y()}) +
                           " for " + at({s.tray.trayX[k], s.tray.trayY[k]});
                if (std::abs(img.xScale() - traySize) > 1e-9)
                    return piece + "rests in the tray at the wrong size";
            }
        }
        if (s.play.placedCount != placed) return "the placed count is off";
        if (inHand > 1) return std::to_string(inHand) + " pieces held at once";
        if (s.play.handFree != (inHand == 0)) return "the free hand does not match the pieces held";
        if (s.celebration.puzzleComplete != (placed == peer.pieces()))
            return "the celebration does not match the board";
        if (s.celebration.puzzleComplete) figures_.solvedGrids.insert(visit_);
        return std::nullopt;
    }

    // Once a frame: the last frame on which each piece of the puzzle shown was held, dealt, given
    // another slot or moved by a finger (a move that is no step of the glide back: 0, 1, 15 or 16 units
    // an axis); from then on it must come to rest at its slot. A touch that picks a piece up and lets it
    // go within one frame shows only so.
    void trackPieces() {
        puzzle::PuzzleScene* scene = puzzleScene();
        if (!scene) {
            pieces_.clear();
            since_.clear();
            return;
        }
        const puzzle::PuzzleState& s = scene->state();
        const long long frame = rt().frame();
        const auto glideStep = [](double d) {
            d = std::abs(d);
            return d == 0 || d == 1 || d == 15 || d == 16;
        };
        for (int k = 1; k <= s.setup.numberOfPieces; ++k) {
            const eng::Image& img = *s.board.pieceImages[k].image;
            const std::array<double, 5> now{s.tray.trayX[k], s.tray.trayY[k],
                                            s.board.pieceImages[k].picked ? 1.0 : 0.0, img.x(), img.y()};
            auto [it, fresh] = pieces_.emplace(k, now);
            const std::array<double, 5>& was = it->second;
            const bool sameSlot = was[0] == now[0] && was[1] == now[1] && was[2] == now[2];
            if (fresh || !sameSlot || s.play.pieceHeld[k] || !glideStep(now[3] - was[3]) ||
                !glideStep(now[4] - was[4]))
                since_[k] = frame;
            it->second = now;
        }
    }

    void newPlanAfterVisit() {
        plan_.puzzle = 1 + upTo(11);
        plan_.pieces = kGrids[static_cast<std::size_t>(upTo(4))];
        plan_.solve = chance(0.5);
        plan_.reached = false;
        visit_ = {0, 0};
        note("next plan: puzzle " + std::to_string(plan_.puzzle) + " at " + std::to_string(plan_.pieces));
    }

    // Between changes: the frame and key listeners, touch listeners and playing sounds are the current
    // scene's own.
    std::optional<std::string> checkOnlyTheCurrentScene() {
        shell::GameScene* module = currentModule();
        if (!module) return "the current scene '" + scene() + "' has no module";
        int frameListeners = 0, keyListeners = 0;
        std::vector<std::string> sounds;
        for (const shell::Leftover& l : module->scope().pending()) {
            frameListeners += l.kind == "frame listener";
            keyListeners += l.kind == "key listener";
            if (l.kind == "sound") sounds.push_back(l.name);
        }
        if (static_cast<int>(rt().frameListeners().size()) != frameListeners)
            return std::to_string(rt().frameListeners().size()) + " frame listeners registered, " +
                   std::to_string(frameListeners) + " of them the current scene's";
        if (static_cast<int>(rt().keys().listenerCount()) != keyListeners + keyBaseline_)
            return std::to_string(rt().keys().listenerCount()) + " key listeners registered, " +
                   std::to_string(keyListeners + keyBaseline_) + " expected";
        eng::AudioService& audio = game_->app().audio();
        for (int ch = 1; ch <= eng::AudioService::kChannelCount; ++ch) {
            if (!audio.isPlaying(ch)) continue;
            const std::string file = audio.channelFile(ch);
            if (std::find(sounds.begin(), sounds.end(), file) == sounds.end())
                return "'" + file + "' plays on channel " + std::to_string(ch) + ", not loaded by '" +
                       scene() + "'";
        }
        // Touch listeners: only on the current scene's objects and the scene manager's blocker.
        const eng::DisplayObject* screen = game_->scenewright().currScreen().get();
        const eng::DisplayObject* blocker = game_->scenewright().touchBlocker().get();
        std::string stray;
        std::function<void(const eng::DisplayObject&, bool)> walk = [&](const eng::DisplayObject& o,
                                                                        bool inside) {
            inside = inside || &o == screen;
            if (o.hasTouchListeners() && !inside && &o != blocker && stray.empty())
                stray = o.name().empty() ? std::string("an object without a name") : "'" + o.name() + "'";
            if (o.isDisplayGroup())
                for (const auto& c : static_cast<const eng::Group&>(o).children()) walk(*c, inside);
        };
        walk(rt().stage(), false);
        if (!stray.empty()) return stray + " listens to touches outside the current scene";
        return std::nullopt;
    }

    std::optional<std::string> checkSettingsFile() {
        const std::filesystem::path docs = game_->harness().documentsFolder();
        for (const std::string& name : faults::namesIn(docs))
            if (name != "settings.json" && name != "rating.data") return "the documents folder holds " + name;
        const std::optional<std::string> text = faults::readBytes(docs / "settings.json");
        if (!text) return "there is no settings file";
        int dropped = 0;
        const auto entries = eng::decodeBoxText(*text, dropped);
        if (!entries || dropped) return "the settings file does not parse whole: " + text->substr(0, 200);
        if (auto f = unusableSetting(*entries)) return "the settings file: " + *f;
        return std::nullopt;
    }

    std::uint32_t seed_;
    eng::Random rng_;
    std::ostream* trace_;
    std::unique_ptr<shell::test::Game> game_;
    std::string describeStart_;
    int windowW_ = 960, windowH_ = 640;
    int keyBaseline_ = 0;
    std::size_t leftoversSeen_ = 0;
    Plan plan_;
    std::pair<int, int> visit_{0, 0};
    std::string lastScene_ = shell::kMainScene;
    std::map<int, std::pair<double, double>> atHome_;
    std::map<int, std::array<double, 5>> pieces_;
    std::map<int, long long> since_;
    Figures figures_;
    Digest digest_;
};

}  // namespace

void Figures::add(const Figures& o) {
    sequences += o.sequences;
    steps += o.steps;
    frames += o.frames;
    seconds += o.seconds;
    for (const auto& [k, v] : o.entries) entries[k] += v;
    puzzleGrids.insert(o.puzzleGrids.begin(), o.puzzleGrids.end());
    solvedGrids.insert(o.solvedGrids.begin(), o.solvedGrids.end());
    for (const auto& [k, v] : o.actions) actions[k] += v;
    fingersIgnored += o.fingersIgnored;
    exits += o.exits;
}

std::string Figures::summary() const {
    std::ostringstream s;
    // Which of the 60 puzzles and grids were entered and solved, one character each (puzzle 1 at 9,
    // 12, 16, 20, 24 pieces, then puzzle 2…), so that the figures of several runs can be merged.
    const auto map = [](const std::set<std::pair<int, int>>& grids) {
        std::string m;
        for (int k = 1; k <= 12; ++k)
            for (int n : kGrids) m += grids.count({k, n}) ? '1' : '0';
        return m;
    };
    s << "sequences=" << sequences << " steps=" << steps << " frames=" << frames << " seconds=" << seconds
      << " puzzle_grids=" << puzzleGrids.size() << "/60 solved_grids=" << solvedGrids.size() << "/60"
      << " entered_map=" << map(puzzleGrids) << " solved_map=" << map(solvedGrids);
    for (const auto& [k, v] : entries) s << " entries_" << k << "=" << v;
    s << " fingers_ignored=" << fingersIgnored << " exits=" << exits;
    return s.str();
}

void noteCurrentSeed(std::uint32_t seed) {
    installCrashNotes();
    currentSeed = seed;
    seedNoted = true;
}

Outcome runSequence(std::uint32_t seed, std::ostream* trace) {
    noteCurrentSeed(seed);
    Sequence sequence(seed, trace);
    return sequence.play();
}

}  // namespace endurance
