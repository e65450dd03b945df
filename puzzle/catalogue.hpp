#pragma once
// The twelve puzzles: picture base name, finished scenery, the ponies painted into the picture (in
// their stacking order at completion, lowest first) and the splat-burst count of the star pops; and
// the decoration that belongs to each finished scenery. Read-only data.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace puzzle {

enum class Facing { left, right };

struct PonyPlacement {
    std::string_view pony;  // roster name
    double scale = 1;
    double x = 0;  // centre on the 480 x 320 screen
    double y = 0;
    Facing facing = Facing::left;
    double walkSpeed = 0;       // units a frame; 0 = still
    double swingDegrees = 0;    // winged ponies only
    bool carriesSwing = false;  // winged ponies only
};

inline constexpr std::size_t maxShownPonies = 5;

struct PuzzleEntry {
    std::string_view puzzleName;
    std::string_view sceneryPicture;
    std::array<PonyPlacement, maxShownPonies> ponies;
    std::size_t ponyCount = 0;
    int splatBurstCount = 0;

    constexpr std::span<const PonyPlacement> shownPonies() const { return {ponies.data(), ponyCount}; }
    // The placement of a roster pony in this puzzle; nullptr when the puzzle does not show it.
    constexpr const PonyPlacement* placement(std::string_view pony) const {
        for (const PonyPlacement& p : shownPonies())
            if (p.pony == pony) return &p;
        return nullptr;
    }
};

inline constexpr std::string_view castlePicture = "castle.jpg";
inline constexpr std::string_view streamPicture = "stream.jpg";
inline constexpr std::string_view forestPicture = "forest.jpg";
inline constexpr std::string_view castleClosePicture = "castleclose.jpg";
inline constexpr std::string_view rainbowPicture = "rainbow.jpg";

namespace detail {
inline constexpr Facing L = Facing::left;
inline constexpr Facing R = Facing::right;
}  // namespace detail

// pony, scale, x, y, facing, walk speed (0 = still), swing degrees, carries the swing
// clang-format off
inline constexpr std::array<PuzzleEntry, 12> puzzleCatalogue = {{
    {"puzzle1", castlePicture, {{{"pinkpony", 0.6, 369, 225, detail::L, 0.4}}}, 1, 3},
    {"puzzle2", streamPicture, {{{"yellowuni", 1, 294, 196, detail::L, 0.4}}}, 1, 3},
    {"puzzle3", forestPicture,
     {{{"bluepony", 0.5, 396, 176, detail::L, 0.4}, {"redpony", 0.5, 196, 223, detail::R, 0.4}}}, 2, 6},
    {"puzzle4", castleClosePicture,
     {{{"yellowuni", 0.5, 162, 242, detail::R, 0.4}, {"pinkpony", 0.4, 325, 140, detail::L, 0},
       {"purplepony", 0.5, 408, 265, detail::L, 0.4}}}, 3, 6},
    {"puzzle5", rainbowPicture, {{{"pinkwings", 1, 312, 159, detail::L, 0.4, 7, true}}}, 1, 6},
    {"puzzle6", streamPicture,
     {{{"bluewings", 0.25, 154, 44, detail::R, 0.2, 5, true}, {"purplepony", 0.5, 405, 240, detail::L, 0.4},
       {"yellowpony", 0.5, 175, 258, detail::R, 0.4}}}, 3, 6},
    {"puzzle7", forestPicture, {{{"purpleuni", 1, 292, 173, detail::L, 0.4}}}, 1, 6},
    {"puzzle8", castlePicture,
     {{{"bluebow", 0.5, 382, 170, detail::L, 0}, {"yellowuni", 0.6, 172, 228, detail::R, 0.4}}}, 2, 6},
    {"puzzle9", rainbowPicture,
     {{{"bluewings", 0.5, 365, 98, detail::L, 0.2, 5, false}, {"pinkwings", 0.5, 158, 219, detail::R, 0.2, 7, true}}}, 2, 6},
    {"puzzle10", castleClosePicture,
     {{{"bluewings", 0.25, 443, 39, detail::L, 0.2, 5, false}, {"pinkwings", 0.4, 282, 139, detail::R, 0.2, -6, true}}}, 2, 6},
    {"puzzle11", forestPicture,
     {{{"bluepony", 0.4, 268, 170, detail::R, 0.5}, {"yellowpony", 0.4, 155, 171, detail::R, 0.3},
       {"bluebow", 0.4, 421, 188, detail::L, 0.2}, {"purpleuni", 0.4, 202, 234, detail::R, 0.4},
       {"pinkpony", 0.4, 350, 261, detail::L, 0.5}}}, 5, 6},
    {"puzzle12", castleClosePicture, {{{"redpony", 1, 350, 215, detail::L, 0.4}}}, 1, 6},
}};
// clang-format on

static_assert(puzzleCatalogue.size() == 12);

// Entry of puzzle k, 1-based; nullptr outside 1..12.
constexpr const PuzzleEntry* puzzleEntry(int k) {
    if (k < 1 || k > static_cast<int>(puzzleCatalogue.size())) return nullptr;
    return &puzzleCatalogue[static_cast<std::size_t>(k - 1)];
}

struct Decoration {
    std::string_view sceneryPicture;
    std::string_view image;
    double width = 0;
    double height = 0;
    double x = 0;  // centre on the screen
    double y = 0;
    double scale = 1;
};

inline constexpr std::array<Decoration, 2> decorationByPicture = {{
    {castlePicture, "flower.png", 81, 83, 273, 278, 1},
    {forestPicture, "forestfront.png", 385, 320, 287.5, 160, 1},
}};

// The decoration of a finished picture; nullptr for a picture that has none.
constexpr const Decoration* decorationFor(std::string_view sceneryPicture) {
    for (const auto& d : decorationByPicture)
        if (d.sceneryPicture == sceneryPicture) return &d;
    return nullptr;
}

}  // namespace puzzle
