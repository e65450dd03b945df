#pragma once
// The ten ponies, drawn facing left in their untrimmed box (250 x h units), in four walk poses.
#include <cairo.h>

#include "sheets/pony_sheets.hpp"
#include "tools/assetgen/raster.hpp"

namespace assetgen {

// Draws walk pose `frame` (1..4) of the pony in its untrimmed box coordinates.
void paintPony(cairo_t* cr, const sheets::PonyDescriptor& pony, int frame);
// The pony's sheet at 4 pixels a unit (2048 x 2048): each frame clipped to its trimmed rectangle.
Surface ponySheet4x(const sheets::PonyDescriptor& pony);

}  // namespace assetgen
