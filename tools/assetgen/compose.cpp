/*
 * Builds pictures with cairo from the image files of an asset directory. For a board, each piece
 * is cut from the puzzle's sheet through its own mask, then painted over the background so that
 * its anchor lands on its home position. The grid tables give frames, offsets and anchors at full
 * size, and tier f is the number of pixels to a unit. The sea title and the contact sheet place
 * whole images, stretched to a given box.
 */
#include "tools/assetgen/compose.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/catalogue.hpp"
#include "sheets/piece_tables.hpp"

namespace assetgen {

namespace fs = std::filesystem;

// Walks the piece's frame pixel by pixel, taking colour from the sheet and coverage from the
// mask's alpha. An unknown grid or an unloaded image gives an invalid Surface, but i is not
// checked, so it must be a piece of grid n.
Surface maskedPiece(const Rgba& sheet, const Rgba& mask, int n, int i, int f) {
    const sheets::GridTable* g = sheets::gridTable(n);
    if (!g || !sheet.ok() || !mask.ok()) return {};
    const sheets::SheetFrame fr = sheets::scaled(*g->frame(i), f);
    const sheets::PieceRow& row = *g->piece(i);
    // mask centre = frame centre + offset, in sheet units of the tier
    const double mcx = fr.width / 2.0 + row.maskOffsetX * f, mcy = fr.height / 2.0 + row.maskOffsetY * f;
    // The cast drops the fraction: a frame 100 wide with no offset and a mask 81 wide gives 50 -
    // 40.5 = 9.5, so the mask starts at 9.
    const int mx0 = static_cast<int>(mcx - mask.width / 2.0), my0 = static_cast<int>(mcy - mask.height / 2.0);
    Surface s(fr.width, fr.height);
    for (int y = 0; y < fr.height; ++y) {
        std::uint32_t* r = s.row(y);
        for (int x = 0; x < fr.width; ++x) {
            const int sx = fr.x + x, sy = fr.y + y;
            const int mx = x - mx0, my = y - my0;
            std::uint32_t cov = 0;
            if (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height) cov = mask.at(mx, my)[3];
            // A frame may reach past the sheet's edge; those pixels turn transparent, and the
            // sheet is not read there.
            if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) cov = 0;
            if (!cov) {
                r[x] = 0;
                continue;
            }
            const std::uint8_t* p = sheet.at(sx, sy);
            // Cairo's ARGB32 wants colour already multiplied by alpha. Adding 127 rounds to
            // nearest: c 200 at cov 128 gives 25727 / 255 = 100.
            auto pm = [cov](std::uint32_t c) { return (c * cov + 127) / 255; };
            r[x] = (cov << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    // The pixels were written directly to memory, so cairo has to be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(s.get());
    return s;
}

namespace {

std::string tierSuffix(int f) {
    // Any tier other than 4 falls back to the @2x files.
    return f == 4 ? "@4x" : "@2x";
}

void drawImage(cairo_t* cr, const Surface& img, double x, double y, double w, double h, double alpha = 1.0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / img.width(), h / img.height());
    cairo_set_source_surface(cr, img.get(), 0, 0);
    // The filter belongs to the pattern that the line above has just created, so it cannot be set
    // earlier.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Draws piece i with its anchor at (px, py) content units, scaled by `scale` of full size.
void drawPiece(cairo_t* cr, const Surface& piece, int n, int i, int f, double px, double py, double scale) {
    const sheets::GridTable* g = sheets::gridTable(n);
    const sheets::SheetFrame& fr = *g->frame(i);
    const sheets::PieceRow& row = *g->piece(i);
    const double ax = row.pieceAnchorX.value() * fr.width, ay = row.pieceAnchorY.value() * fr.height;
    cairo_save(cr);
    // Cairo applies the last transform first: pixels become units, the anchor moves to the origin,
    // the scale acts around it, and the result goes to (px, py). With f 2 and an anchor at unit
    // 30, pixel 60 lands on px whatever the scale.
    cairo_translate(cr, px, py);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -ax, -ay);
    cairo_scale(cr, 1.0 / f, 1.0 / f);
    cairo_set_source_surface(cr, piece.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

Surface assembleBoard(const fs::path& assets, int puzzleNumber, int n, int f) {
    const puzzle::PuzzleEntry* e = puzzle::puzzleEntry(puzzleNumber);
    const sheets::GridTable* g = sheets::gridTable(n);
    if (!e || !g) return {};
    const Rgba sheet = readImage(assets / (std::string(e->puzzleName) + tierSuffix(f) + ".jpg"));
    const Rgba back = readImage(assets / ("back" + tierSuffix(f) + ".jpg"));
    if (!sheet.ok() || !back.ok()) return {};
    Surface out(385 * f, 320 * f);
    Context cr(out);
    cairo_scale(cr, f, f);
    // Content x 95 becomes pixel column 0. The background is drawn from 94 to 481, so it overlaps
    // the board's edges by a unit on both sides.
    cairo_translate(cr, -95, 0);
    drawImage(cr, toSurface(back), 94, 0, 387, 322);
    for (int i = 1; i <= n; ++i) {
        const Rgba mask = readImage(assets / sheets::maskFileName(n, i, tierSuffix(f)));
        const Surface piece = maskedPiece(sheet, mask, n, i, f);
        // One piece that cannot be cut voids the whole board, rather than leaving a hole in it.
        if (!piece.valid()) return {};
        const sheets::PieceRow& row = *g->piece(i);
        drawPiece(cr, piece, n, i, f, row.homeX, row.homeY, 1.0);
    }
    return out;
}

bool writeSeaPreview(const fs::path& assets, const fs::path& out) {
    // the dormant sea title as its screens lay it out, at 2 pixels a unit
    auto load = [&](const char* name) { return toSurface(readImage(assets / name)); };
    const Surface bg = load("titlepage@2x.jpg"), hull = load("piratesprites/heroship@2x.png"),
                  sails = load("piratesprites/herosails@2x.png"), flags = load("piratesprites/flags@2x.png"),
                  back = load("piratesprites/wave3@2x.png"), front = load("piratesprites/wave3b@2x.png"),
                  logo = load("piratesprites/titletext@2x.png");
    if (!bg.valid() || !hull.valid() || !flags.valid()) return false;
    Surface big(960, 640);
    {
        // The inner block ends this context before the picture is filtered and written.
        Context cr(big);
        cairo_scale(cr, 2, 2);
        const double s = 0.63, hx = 161, hy = 193;
        drawImage(cr, bg, -60, -20, 600, 360);
        // Positions are centres, so half the scaled size is taken off: 161 - 385 * 0.63 / 2 puts
        // the hull's left edge at 39.725.
        drawImage(cr, hull, hx - 385 * s / 2, hy - 147 * s / 2, 385 * s, 147 * s);
        drawImage(cr, sails, hx - 385 * s / 2, 124.33 - 234 * s / 2, 385 * s, 234 * s);
        const double fx[] = {-137, -45, 58}, fy[] = {-180, -217, -175};
        for (int k = 0; k < 3; ++k) {
            const double cx = hx + fx[k] * s, cy = hy + fy[k] * s;
            cairo_save(cr);
            // The clip lets one 80 x 60 cell of the flag sheet show, centred on an offset from the
            // ship that shrinks with it.
            cairo_rectangle(cr, cx - 40 * s, cy - 30 * s, 80 * s, 60 * s);
            cairo_clip(cr);
            // frame 5 of the sheet: x 0, y 60
            cairo_translate(cr, cx - 40 * s, cy - 30 * s - 60 * s);
            cairo_scale(cr, s / 2, s / 2);
            cairo_set_source_surface(cr, flags.get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // Painted after the ship, so the waves lie in front of the hull.
        drawImage(cr, back, 239 - 300, 269 - 70, 600, 140);
        drawImage(cr, front, 239 - 300, 297 - 45, 600, 90);
        drawImage(cr, logo, 258 - 219.5, 0, 439, 92);
    }
    return writePng(out, boxFilter(big, 2));
}

bool writeContactSheet(const fs::path& assets, const fs::path& out) {
    // every image at its plain resolution (masks at @2x), in name order, with its name under it
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        const std::string ext = p.extension().string(), stem = p.stem().string();
        if (ext != ".png" && ext != ".jpg") continue;
        const bool isMask = stem.find('p') != std::string::npos &&
                            std::isdigit(static_cast<unsigned char>(stem[0])) &&
                            stem.find("outline") == std::string::npos;
        const bool tiered = stem.size() > 3 && (stem.ends_with("@2x") || stem.ends_with("@4x"));
        // Masks are kept only at @2x, other images only without a tier suffix: 7p2@2x and title
        // stay, 7p2@4x and title@2x go.
        if (isMask ? !stem.ends_with("@2x") : tiered) continue;
        files.push_back(p);
    }
    // Directory iteration has no fixed order; sorting keeps the sheet the same from run to run.
    std::sort(files.begin(), files.end());
    const int cellW = 170, cellH = 150, cols = 14;
    // Rounds up, so 15 files take (15 + 13) / 14 = 2 rows. With no files this is 0, and the max
    // below still leaves one row of height.
    const int rows = static_cast<int>((files.size() + cols - 1) / cols);
    Surface sheet(cols * cellW, std::max(1, rows) * cellH);
    Context cr(sheet);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
    cairo_paint(cr);
    for (std::size_t k = 0; k < files.size(); ++k) {
        const double x = static_cast<double>(k % cols) * cellW, y = static_cast<double>(k / cols) * cellH;
        // a checker shows what is transparent
        for (int cy = 0; cy < 12; ++cy)
            for (int cx = 0; cx < 16; ++cx) {
                // 16 by 12 squares of 10 pixels fill exactly the 160 x 120 box that the image is
                // fitted into.
                cairo_rectangle(cr, x + 5 + cx * 10, y + 5 + cy * 10, 10, 10);
                const double v = ((cx + cy) % 2) ? 0.55 : 0.75;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_fill(cr);
            }
        const Rgba img = readImage(files[k]);
        // An unreadable file keeps its cell, with the bare checker and its name.
        if (img.ok()) {
            // The tighter side decides: 320 x 120 gets 0.5 and becomes 160 x 60, centred 30 down.
            // Small images are enlarged the same way.
            const double s = std::min(160.0 / img.width, 120.0 / img.height);
            const double w = img.width * s, h = img.height * s;
            drawImage(cr, toSurface(img), x + 5 + (160 - w) / 2, y + 5 + (120 - h) / 2, w, h);
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 5, y + 140);
        cairo_show_text(cr, fs::relative(files[k], assets).string().c_str());
    }
    return writePng(out, sheet);
}

}  // namespace assetgen
