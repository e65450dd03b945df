#pragma once
// The ten pony descriptors: a 512 x 512 sheet (base resolution; the @2x image is 1024 and @4x 2048
// with every rectangle doubled or quadrupled) holding four trimmed walk frames of one pony drawn
// facing left. All frames of a pony share one untrimmed box, 250 wide and the pony's height, so the
// frames line up; the trimmed image sits at (sourceX, sourceY) inside that box.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "sheets/sheet_types.hpp"

namespace sheets {

inline constexpr int ponySheetSize = 512;
inline constexpr int ponyBoxWidth = 250;
inline constexpr int ponyFrameCount = 4;

struct FrameName {
    std::string_view name;
    int frame = 0;
};

struct PonyDescriptor {
    int index = 0;                // roster index 1..10
    std::string_view pony;        // roster name, also the scene's flag name
    std::string_view module;      // "ponysprites.<name>"
    std::string_view sheetImage;  // "ponysprites/<name>.png"
    int untrimmedHeight = 0;      // the untrimmed box is 250 x this
    bool winged = false;
    SheetRecord sheet;                   // the `sheet` record: frames and the 512 x 512 size
    std::span<const SheetFrame> frames;  // the same four frames, in walk order
    std::array<FrameName, ponyFrameCount> frameIndex;

    // The descriptor's own record, the same at every call.
    constexpr const SheetRecord& getSheet() const { return sheet; }
    // Frame number 1..4 of a frame name; nothing for a name this pony does not hold.
    constexpr std::optional<int> getFrameIndex(std::string_view name) const {
        for (const auto& f : frameIndex)
            if (f.name == name) return f.frame;
        return std::nullopt;
    }
};

namespace detail {
// A trimmed pony frame: rectangle in the sheet, offset in the 250 x h box.
constexpr SheetFrame ponyFrame(int x, int y, int w, int h, int sx, int sy, int boxHeight) {
    return SheetFrame{x, y, w, h, sx, sy, ponyBoxWidth, boxHeight, true};
}
}  // namespace detail

// x, y, width, height, sourceX, sourceY of frames 1..4 (walk order).
inline constexpr std::array<SheetFrame, 4> yellowuniFrames = {
    {detail::ponyFrame(249, 242, 245, 237, 0, 0, 243), detail::ponyFrame(249, 2, 245, 238, 0, 0, 243),
     detail::ponyFrame(2, 2, 245, 238, 0, 0, 243), detail::ponyFrame(2, 242, 245, 237, 0, 0, 243)}};

inline constexpr std::array<SheetFrame, 4> bluebowFrames = {
    {detail::ponyFrame(2, 236, 239, 230, 6, 6, 242), detail::ponyFrame(243, 235, 239, 231, 6, 6, 242),
     detail::ponyFrame(2, 2, 239, 232, 6, 6, 242), detail::ponyFrame(243, 2, 239, 231, 6, 6, 242)}};

inline constexpr std::array<SheetFrame, 4> blueponyFrames = {
    {detail::ponyFrame(245, 201, 241, 197, 5, 5, 206), detail::ponyFrame(245, 2, 241, 197, 5, 5, 206),
     detail::ponyFrame(2, 2, 241, 198, 5, 5, 206), detail::ponyFrame(2, 202, 241, 196, 5, 5, 206)}};

inline constexpr std::array<SheetFrame, 4> bluewingsFrames = {
    {detail::ponyFrame(243, 236, 239, 231, 6, 6, 243), detail::ponyFrame(243, 2, 239, 232, 6, 6, 243),
     detail::ponyFrame(2, 2, 239, 232, 6, 6, 243), detail::ponyFrame(2, 236, 239, 231, 6, 6, 243)}};

inline constexpr std::array<SheetFrame, 4> pinkponyFrames = {
    {detail::ponyFrame(249, 2, 245, 225, 0, 0, 230), detail::ponyFrame(2, 229, 245, 224, 0, 1, 230),
     detail::ponyFrame(2, 2, 245, 225, 0, 0, 230), detail::ponyFrame(249, 229, 245, 223, 0, 1, 230)}};

inline constexpr std::array<SheetFrame, 4> pinkwingsFrames = {
    {detail::ponyFrame(2, 230, 240, 225, 5, 5, 235), detail::ponyFrame(244, 229, 240, 225, 5, 5, 235),
     detail::ponyFrame(2, 2, 240, 226, 5, 5, 235), detail::ponyFrame(244, 2, 240, 225, 5, 5, 235)}};

inline constexpr std::array<SheetFrame, 4> purpleponyFrames = {
    {detail::ponyFrame(244, 210, 240, 205, 5, 5, 215), detail::ponyFrame(244, 2, 240, 206, 5, 5, 215),
     detail::ponyFrame(2, 2, 240, 206, 5, 5, 215), detail::ponyFrame(2, 210, 240, 205, 5, 5, 215)}};

inline constexpr std::array<SheetFrame, 4> purpleuniFrames = {
    {detail::ponyFrame(2, 228, 239, 223, 6, 5, 234), detail::ponyFrame(243, 227, 239, 223, 6, 5, 234),
     detail::ponyFrame(2, 2, 239, 224, 6, 5, 234), detail::ponyFrame(243, 2, 239, 223, 6, 5, 234)}};

inline constexpr std::array<SheetFrame, 4> redponyFrames = {
    {detail::ponyFrame(244, 214, 240, 209, 6, 5, 220), detail::ponyFrame(2, 214, 240, 209, 6, 6, 220),
     detail::ponyFrame(244, 2, 240, 210, 6, 6, 220), detail::ponyFrame(2, 2, 240, 210, 6, 5, 220)}};

inline constexpr std::array<SheetFrame, 4> yellowponyFrames = {
    {detail::ponyFrame(2, 236, 239, 230, 6, 6, 242), detail::ponyFrame(243, 2, 239, 231, 6, 6, 242),
     detail::ponyFrame(2, 2, 239, 232, 6, 6, 242), detail::ponyFrame(243, 235, 239, 230, 6, 6, 242)}};

inline constexpr std::array<PonyDescriptor, 10> ponyDescriptors = {{
    {1,
     "yellowuni",
     "ponysprites.yellowuni",
     "ponysprites/yellowuni.png",
     243,
     false,
     {yellowuniFrames, ponySheetSize, ponySheetSize},
     yellowuniFrames,
     {{{"pony_01a", 1}, {"pony_01b", 2}, {"pony_01c", 3}, {"pony_01d", 4}}}},
    {2,
     "bluebow",
     "ponysprites.bluebow",
     "ponysprites/bluebow.png",
     242,
     false,
     {bluebowFrames, ponySheetSize, ponySheetSize},
     bluebowFrames,
     {{{"pony_10a", 1}, {"pony_10b", 2}, {"pony_10c", 3}, {"pony_10d", 4}}}},
    {3,
     "bluepony",
     "ponysprites.bluepony",
     "ponysprites/bluepony.png",
     206,
     false,
     {blueponyFrames, ponySheetSize, ponySheetSize},
     blueponyFrames,
     {{{"pony_02a", 1}, {"pony_02b", 2}, {"pony_02c", 3}, {"pony_02d", 4}}}},
    {4,
     "bluewings",
     "ponysprites.bluewings",
     "ponysprites/bluewings.png",
     243,
     true,
     {bluewingsFrames, ponySheetSize, ponySheetSize},
     bluewingsFrames,
     {{{"pony_03a", 1}, {"pony_03b", 2}, {"pony_03c", 3}, {"pony_03d", 4}}}},
    {5,
     "pinkpony",
     "ponysprites.pinkpony",
     "ponysprites/pinkpony.png",
     230,
     false,
     {pinkponyFrames, ponySheetSize, ponySheetSize},
     pinkponyFrames,
     {{{"pony_07a", 1}, {"pony_07b", 2}, {"pony_07c", 3}, {"pony_07d", 4}}}},
    {6,
     "pinkwings",
     "ponysprites.pinkwings",
     "ponysprites/pinkwings.png",
     235,
     true,
     {pinkwingsFrames, ponySheetSize, ponySheetSize},
     pinkwingsFrames,
     {{{"pony_09a", 1}, {"pony_09b", 2}, {"pony_09c", 3}, {"pony_09d", 4}}}},
    {7,
     "purplepony",
     "ponysprites.purplepony",
     "ponysprites/purplepony.png",
     215,
     false,
     {purpleponyFrames, ponySheetSize, ponySheetSize},
     purpleponyFrames,
     {{{"pony_05a", 1}, {"pony_05b", 2}, {"pony_05c", 3}, {"pony_05d", 4}}}},
    {8,
     "purpleuni",
     "ponysprites.purpleuni",
     "ponysprites/purpleuni.png",
     234,
     false,
     {purpleuniFrames, ponySheetSize, ponySheetSize},
     purpleuniFrames,
     {{{"pony_04a", 1}, {"pony_04b", 2}, {"pony_04c", 3}, {"pony_04d", 4}}}},
    {9,
     "redpony",
     "ponysprites.redpony",
     "ponysprites/redpony.png",
     220,
     false,
     {redponyFrames, ponySheetSize, ponySheetSize},
     redponyFrames,
     {{{"pony_06a", 1}, {"pony_06b", 2}, {"pony_06c", 3}, {"pony_06d", 4}}}},
    {10,
     "yellowpony",
     "ponysprites.yellowpony",
     "ponysprites/yellowpony.png",
     242,
     false,
     {yellowponyFrames, ponySheetSize, ponySheetSize},
     yellowponyFrames,
     {{{"pony_08a", 1}, {"pony_08b", 2}, {"pony_08c", 3}, {"pony_08d", 4}}}},
}};

static_assert(ponyDescriptors.size() == 10);

// Descriptor by roster index 1..10; nullptr outside.
constexpr const PonyDescriptor* ponyDescriptor(int rosterIndex) {
    if (rosterIndex < 1 || rosterIndex > static_cast<int>(ponyDescriptors.size())) return nullptr;
    return &ponyDescriptors[static_cast<std::size_t>(rosterIndex - 1)];
}

// Descriptor by roster name ("pinkwings") or module name ("ponysprites.pinkwings"); nullptr if none.
constexpr const PonyDescriptor* ponyDescriptor(std::string_view name) {
    for (const auto& p : ponyDescriptors)
        if (p.pony == name || p.module == name) return &p;
    return nullptr;
}

// The pony's "walk" sequence: frames 1-4, 750 ms a pass, endless.
inline constexpr std::string_view walkSequenceName = "walk";
inline constexpr std::array<int, 4> walkSequenceFrames = {1, 2, 3, 4};
inline constexpr int walkSequenceTime = 750;
inline constexpr int walkSequenceLoops = 0;

static_assert(ponyDescriptor("yellowuni")->getFrameIndex("pony_01c") == 3);
static_assert(!ponyDescriptor("yellowuni")->getFrameIndex("pony_02c").has_value());

}  // namespace sheets
