#pragma once
// The bridge from a descriptor's `sheet` record to the engine's image-sheet record, which the
// engine's sheet loader takes with the image file.
#include "engine/core/display/image.hpp"
#include "sheets/sheet_types.hpp"

namespace sheets {

inline eng::SheetRecord toEngineRecord(const SheetRecord& r) {
    eng::SheetRecord out;
    out.frames.reserve(r.frames.size());
    for (const SheetFrame& f : r.frames) {
        eng::SheetFrame e;
        e.x = f.x;
        e.y = f.y;
        e.width = f.width;
        e.height = f.height;
        e.trimmed = f.trimmed;
        e.sourceX = f.sourceX;
        e.sourceY = f.sourceY;
        e.sourceWidth = f.sourceWidth;
        e.sourceHeight = f.sourceHeight;
        out.frames.push_back(e);
    }
    out.sheetContentWidth = r.sheetContentWidth;
    out.sheetContentHeight = r.sheetContentHeight;
    return out;
}

}  // namespace sheets
