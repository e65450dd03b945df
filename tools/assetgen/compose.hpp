#pragma once
// Pictures composed from the generated files: the contact sheet of every image, a board assembled
// from its masked pieces, and the dormant sea title laid out.
#include <filesystem>

#include "tools/assetgen/raster.hpp"

namespace assetgen {

// Piece i of a grid cut from a picture's sheet at tier f (2 or 4): frame-sized, masked.
Surface maskedPiece(const Rgba& sheet, const Rgba& mask, int numberOfPieces, int i, int f);

// The board of a puzzle (1..12) at tier f with every piece at its home, drawn over "back.jpg", in
// content units x 95..480 at f pixels a unit (385 f x 320 f). Invalid when files are missing.
Surface assembleBoard(const std::filesystem::path& assets, int puzzle, int numberOfPieces, int f);

bool writeContactSheet(const std::filesystem::path& assets, const std::filesystem::path& out);
bool writeSeaPreview(const std::filesystem::path& assets, const std::filesystem::path& out);

}  // namespace assetgen
