/*
 * Turns synthetic SDL finger and mouse events into the pointer input a real window would deliver,
 * judges the entries of a settings map, and names the seed in play when the process dies. Touch
 * input runs one way: finger and mouse push events and count them, then take polls the backend and
 * books the shortfall as dropped. One window serves the whole process, so a finger left down
 * carries over until reset. The crash note rests on two atomics that noteCurrentSeed sets and
 * writeCrashNote reads.
 */
#include "tests/endurance/endurance_support.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "scenes/title_layout.hpp"
#include "shell/settings.hpp"
#include "tests/endurance/endurance_run.hpp"

namespace endurance {

namespace settings = shell::settings;
using eng::RawInput;

// --- Several fingers ---

FingerTranslation& FingerTranslation::get() {
    static FingerTranslation t;
    return t;
}

FingerTranslation::FingerTranslation() {
    // The final 0 keeps a driver already set in the environment; it must be set before the backend
    // is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::SdlWindowOptions o;
    o.software = true;
    backend_ = eng::SdlBackend::create(o);
    // Without a backend both sizes stay 0 and ok() is false; take dereferences backend_ unchecked,
    // so ok() must hold before it is called.
    if (backend_) backend_->drawableSize(w_, h_);
}

// Defined here because the header only forward-declares SdlBackend, and unique_ptr needs the
// complete type to delete it.
FingerTranslation::~FingerTranslation() = default;

void FingerTranslation::reset() {
    if (!ok()) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Losing focus makes the translation let go of its touch; the poll below discards whatever
    // that and earlier events produce.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(backend_->window());
    SDL_PushEvent(&e);
    std::vector<RawInput> drained;
    backend_->poll(drained);
}

void FingerTranslation::finger(Uint32 type, SDL_FingerID id, double nx, double ny) {
    SDL_Event e{};
    e.type = type;
    // All fingers share one touch device, so only the finger id tells them apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(nx);
    e.tfinger.y = static_cast<float>(ny);
    SDL_PushEvent(&e);
    ++pushed_;
}

void FingerTranslation::mouse(Uint32 type, double nx, double ny) {
    SDL_Event e{};
    e.type = type;
    // SDL mouse events carry whole window pixels, unlike finger events: 0.5 of a 960-pixel width
    // becomes 480.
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

std::vector<RawInput> FingerTranslation::take(long long& dropped) {
    std::vector<RawInput> out, pointers;
    backend_->poll(out);
    for (const RawInput& r : out)
        if (r.kind == RawInput::Kind::Pointer) pointers.push_back(r);
    // Three events pushed and one pointer event returned add 2; other kinds of input are left out
    // of the count and the result.
    dropped += pushed_ - static_cast<long long>(pointers.size());
    pushed_ = 0;
    return pointers;
}

// --- The settings file ---

std::optional<std::string> unusableSetting(const std::map<std::string, eng::BoxValue, std::less<>>& entries) {
    // The map is sorted, so the first bad key in key order is reported, and bad values come before
    // missing keys. A value that is not a number leaves n empty and fails each numeric rule.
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

std::string pointText(double x, double y) {
    // snprintf cuts huge coordinates to 47 characters instead of overrunning the buffer.
    char s[48];
    std::snprintf(s, sizeof s, "(%.1f, %.1f)", x, y);
    return s;
}

// --- Crash notes ---

namespace {

std::atomic<std::uint32_t> currentSeed{0};
std::atomic<bool> seedNoted{false};

void writeCrashNote() {
    if (!seedNoted) return;
    // No formatting functions here: only what is safe in a signal handler.
    char digits[16];
    int n = 0;
    // Digits come out lowest first, 205 as 5, 0, 2, and putSeed reverses them. The n == 0 test
    // makes seed 0 print one digit; a 32-bit seed needs at most ten.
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
// Nested, because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define SABLEWING_SANITIZED 1
#endif
#endif

#ifdef SABLEWING_SANITIZED
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));
#endif

#ifndef SABLEWING_SANITIZED
// Restoring the default action and raising again lets the process still die of the original
// signal, so its exit status stays true.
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

}  // namespace

void noteCurrentSeed(std::uint32_t seed) {
    installCrashNotes();
    currentSeed = seed;
    // Set after the seed, so a crash in between on the first call prints nothing rather than a
    // seed that was never noted.
    seedNoted = true;
}

}  // namespace endurance
