#include "shell/settings.hpp"

#include <cmath>

namespace shell::settings {

namespace {
bool boolOr(const eng::Box& box, const char* key, bool fallback) {
    return box.getBool(key).value_or(fallback);
}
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

bool backHelp(const eng::Box& box) {
    return boolOr(box, kBackHelp, true);
}
bool outline(const eng::Box& box) {
    return boolOr(box, kOutline, true);
}
bool adsActive(const eng::Box& box) {
    return boolOr(box, kAdsActive, true);
}

double puzzlePlace(const eng::Box& box) {
    const auto p = box.getNumber(kPuzzlePlace);
    return (p && std::isfinite(*p)) ? *p : kDefaultPuzzlePlace;
}

int pickedAd(const eng::Box& box) {
    const auto p = box.getNumber(kPickedAd);
    if (p && std::isfinite(*p) && *p >= 0 && *p <= kPickedAdLimit && std::floor(*p) == *p)
        return static_cast<int>(*p);
    return 0;
}

namespace {

// Replaces each stored choice that its checked read cannot use by what the read gives. True when the
// box held such a value, or one of those start-up writes anew in a form no launch writes.
bool repairUnusable(eng::Box& box) {
    bool found = false;
    const auto repair = [&](const char* key, eng::BoxValue read) {
        const auto stored = box.get(key);
        if (!stored || *stored == read) return;
        box.set(key, std::move(read));
        found = true;
    };
    repair(kNumberOfPieces, numberOfPieces(box));
    repair(kMargin, margin(box));
    repair(kBackHelp, backHelp(box));
    repair(kOutline, outline(box));
    repair(kAdsActive, adsActive(box));
    const auto whole = [&](const char* key) {
        const auto n = box.getNumber(key);
        return n && std::isfinite(*n) && *n >= 0 && std::floor(*n) == *n;
    };
    const auto place = box.getNumber(kPuzzlePlace);
    if (box.has(kPuzzlePlace) && !(place && std::isfinite(*place))) found = true;
    if (box.has(kStarted) && !box.getBool(kStarted)) found = true;
    if (box.has(kPickedAd) && !whole(kPickedAd)) found = true;
    return found;
}

}  // namespace

void writeStartupDefaults(eng::Box& box) {
    // The file saved next holds only values the game can use; the one that held others is kept aside.
    if (repairUnusable(box)) box.setAsideOnSave("holds values the game cannot use");
    box.setIfAbsent(kStarCount, 0);
    box.setIfAbsent(kPickedAd, 0);
    box.set(kPuzzlePlace, kDefaultPuzzlePlace);
    box.set(kStarted, true);
    box.setIfAbsent(kAdsActive, true);
    // The launch counter stops at 5: a stored count of 5 or more is left as it is; a value that is no
    // count at all starts again from 0.
    const auto stored = box.getNumber(kPickedAd);
    if (!(stored && std::isfinite(*stored) && *stored >= kPickedAdLimit))
        box.set(kPickedAd, pickedAd(box) + 1);
    box.setIfAbsent(kNumberOfPieces, kDefaultNumberOfPieces);
    box.setIfAbsent(kBackHelp, true);
    box.setIfAbsent(kOutline, true);
    box.setIfAbsent(kMargin, kDefaultMargin);
}

}  // namespace shell::settings
