#include "shell/settings.hpp"

#include <cmath>

namespace shell::settings {

namespace {
bool boolOr(const eng::Box& box, const char* key, bool fallback) { return box.getBool(key).value_or(fallback); }
}  // namespace

int numberOfPieces(const eng::Box& box) {
    const auto n = box.getNumber(kNumberOfPieces);
    if (n) {
        for (int allowed : {9, 12, 16, 20, 24})
            if (*n == allowed) return allowed;
    }
    return kDefaultNumberOfPieces;
}

double margin(const eng::Box& box) {
    const auto m = box.getNumber(kMargin);
    return (m && std::isfinite(*m) && *m > 0) ? *m : kDefaultMargin;
}

bool backHelp(const eng::Box& box) { return boolOr(box, kBackHelp, true); }
bool outline(const eng::Box& box) { return boolOr(box, kOutline, true); }
bool adsActive(const eng::Box& box) { return boolOr(box, kAdsActive, true); }

double puzzlePlace(const eng::Box& box) {
    const auto p = box.getNumber(kPuzzlePlace);
    return (p && std::isfinite(*p)) ? *p : kDefaultPuzzlePlace;
}

int pickedAd(const eng::Box& box) {
    const auto p = box.getNumber(kPickedAd);
    if (p && std::isfinite(*p) && *p >= 0 && *p <= kPickedAdLimit && std::floor(*p) == *p) return static_cast<int>(*p);
    return 0;
}

void writeStartupDefaults(eng::Box& box) {
    box.setIfAbsent(kStarCount, 0);
    box.setIfAbsent(kPickedAd, 0);
    box.set(kPuzzlePlace, kDefaultPuzzlePlace);
    box.set(kStarted, true);
    box.setIfAbsent(kAdsActive, true);
    // The launch counter stops at 5: a stored count of 5 or more is left as it is; a value that is no
    // count at all starts again from 0.
    const auto stored = box.getNumber(kPickedAd);
    if (!(stored && std::isfinite(*stored) && *stored >= kPickedAdLimit)) box.set(kPickedAd, pickedAd(box) + 1);
    box.setIfAbsent(kNumberOfPieces, kDefaultNumberOfPieces);
    box.setIfAbsent(kBackHelp, true);
    box.setIfAbsent(kOutline, true);
    box.setIfAbsent(kMargin, kDefaultMargin);
}

}  // namespace shell::settings
