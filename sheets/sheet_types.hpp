#pragma once
// Sprite-sheet descriptor records shared by the piece sheets, the pony sheets and the flag sheet.
// A descriptor yields one `sheet` record: the frames (numbered from 1) and the sheet's content size,
// all in the sheet's own units. Data only: no loading, no drawing.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace sheets {

// One frame of a sheet. Trimmed frames (pony sheets) also carry where the trimmed rectangle lies
// inside the untrimmed box and that box's size; untrimmed frames leave them 0 and `trimmed` false.
struct SheetFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    bool trimmed = false;
};

// The `sheet` record: frames 1..n and the sheet's content size.
struct SheetRecord {
    std::span<const SheetFrame> frames;
    int sheetContentWidth = 0;
    int sheetContentHeight = 0;

    constexpr std::size_t frameCount() const { return frames.size(); }
    // Frame by its 1-based number; nullptr outside 1..n.
    constexpr const SheetFrame* frame(int number) const {
        if (number < 1 || static_cast<std::size_t>(number) > frames.size()) return nullptr;
        return &frames[static_cast<std::size_t>(number - 1)];
    }
};

// Every value of a frame multiplied by a whole factor (the 2x and 4x piece sheets are derived this way).
constexpr SheetFrame scaled(const SheetFrame& f, int k) {
    return SheetFrame{f.x * k,       f.y * k,           f.width * k,        f.height * k, f.sourceX * k,
                      f.sourceY * k, f.sourceWidth * k, f.sourceHeight * k, f.trimmed};
}

template <std::size_t N>
constexpr std::array<SheetFrame, N> scaledFrames(const std::array<SheetFrame, N>& frames, int k) {
    std::array<SheetFrame, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = scaled(frames[i], k);
    return out;
}

}  // namespace sheets
