#pragma once
// The settings that the writer helper saves as its n-th save, as the settings panel and the title would
// store them: the choices and the strip's place follow the save's number, kept in "starcount". Save 0
// is what start-up writes into a fresh folder.
#include <array>
#include <cstdint>

#include "engine/storage/box_store.hpp"
#include "shell/settings.hpp"

namespace faults {

struct SavedChoices {
    int numberOfPieces = 9;
    bool backHelp = true;
    bool outline = true;
    double margin = 40;
    double puzzlePlace = 100;
};

inline SavedChoices choicesOfSave(std::int64_t n) {
    constexpr std::array<int, 5> counts = {9, 12, 16, 20, 24};
    SavedChoices c;
    c.numberOfPieces = counts[static_cast<std::size_t>(n % 5)];
    c.backHelp = n % 2 == 0;
    c.outline = n % 3 != 1;
    c.margin = 40 - static_cast<double>(n % 7) * 2.5;
    c.puzzlePlace = 100 - static_cast<double>(n % 1500) * 1.25;
    return c;
}

inline void storeSave(eng::Box& box, std::int64_t n) {
    namespace s = shell::settings;
    const SavedChoices c = choicesOfSave(n);
    box.set(s::kNumberOfPieces, c.numberOfPieces);
    box.set(s::kBackHelp, c.backHelp);
    box.set(s::kOutline, c.outline);
    box.set(s::kMargin, c.margin);
    box.set(s::kPuzzlePlace, c.puzzlePlace);
    box.set(s::kStarCount, static_cast<double>(n));
}

}  // namespace faults
