// The completion swap: every piece placed at its home over "back.jpg" shows the same picture as
// the finished scene with the puzzle's ponies at frame 1 and its decoration on top, as the
// celebration stacks them. Checked at the 2x tier for the grids that assemble at L = 95.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "asset_dir.hpp"
#include "puzzle/catalogue.hpp"
#include "sheets/pony_sheets.hpp"
#include "tools/assetgen/compose.hpp"
#include "tools/assetgen/cut.hpp"
#include "tools/assetgen/raster.hpp"

namespace {

using assetgen::Surface;

// The finished view in board units x 95..480 at 2 pixels a unit: scenery, ponies, decoration.
Surface finishedView(const puzzle::PuzzleEntry& e) {
    const auto dir = assettest::assetDir();
    const std::string scenery(e.sceneryPicture);
    const Surface base =
        assetgen::toSurface(assetgen::readImage(dir / (scenery.substr(0, scenery.size() - 4) + "@2x.jpg")));
    Surface out(770, 640);
    assetgen::Context cr(out);
    cairo_set_source_surface(cr, base.get(), 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, 2, 2);
    cairo_translate(cr, -95, 0);
    for (const auto& p : e.shownPonies()) {
        const auto* d = sheets::ponyDescriptor(p.pony);
        const Surface sheet = assetgen::toSurface(
            assetgen::readImage(dir / ("ponysprites/" + std::string(p.pony) + "@2x.png")));
        const auto& f = d->frames[0];
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, p.facing == puzzle::Facing::right ? -p.scale : p.scale, p.scale);
        cairo_translate(cr, -f.sourceWidth / 2.0, -f.sourceHeight / 2.0);
        cairo_rectangle(cr, f.sourceX, f.sourceY, f.width, f.height);
        cairo_clip(cr);
        cairo_translate(cr, f.sourceX - f.x, f.sourceY - f.y);
        cairo_scale(cr, 0.5, 0.5);
        cairo_set_source_surface(cr, sheet.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (const auto* deco = puzzle::decorationFor(e.sceneryPicture)) {
        const std::string img(deco->image);
        const Surface s =
            assetgen::toSurface(assetgen::readImage(dir / (img.substr(0, img.size() - 4) + "@2x.png")));
        cairo_save(cr);
        cairo_translate(cr, deco->x - deco->width / 2, deco->y - deco->height / 2);
        cairo_scale(cr, 0.5, 0.5);
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return out;
}

class SwapTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(SwapTest, PlacedPiecesShowTheFinishedPicture) {
    REQUIRE_ASSETS();
    const int k = GetParam();
    const auto* e = puzzle::puzzleEntry(k);
    const Surface finished = finishedView(*e);
    cairo_surface_flush(finished.get());
    for (int n : {9, 12, 16}) {
        SCOPED_TRACE(std::string(e->puzzleName) + " with " + std::to_string(n) + " pieces");
        const Surface board = assetgen::assembleBoard(assettest::assetDir(), k, n, 2);
        ASSERT_TRUE(board.valid());
        cairo_surface_flush(board.get());
        // pixels within a unit of a cut are left out: there the bleed blends two pieces
        const assetgen::CutGeometry cut(n);
        Surface nearCut(770, 640);
        {
            assetgen::Context c(nearCut);
            cairo_scale(c, 2, 2);
            cairo_set_line_width(c, 2.0);
            cairo_set_source_rgb(c, 1, 1, 1);
            for (const auto& seg : cut.cuts()) {
                cairo_move_to(c, seg[0].x, seg[0].y);
                for (const auto& q : seg) cairo_line_to(c, q.x, q.y);
                cairo_stroke(c);
            }
        }
        cairo_surface_flush(nearCut.get());
        long compared = 0, off = 0;
        double total = 0;
        for (int y = 0; y < 640; y += 1)
            for (int x = 0; x < 770; x += 1) {
                if (nearCut.row(y)[x] >> 24) continue;
                const std::uint32_t a = board.row(y)[x], b = finished.row(y)[x];
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(static_cast<int>((a >> (8 * c)) & 0xff) -
                                                     static_cast<int>((b >> (8 * c)) & 0xff)));
                total += worst;
                off += worst > 40;
                ++compared;
            }
        // both pass through JPEG once; away from sharp edges they agree closely
        EXPECT_LT(total / static_cast<double>(compared), 3.0);
        EXPECT_LT(static_cast<double>(off) / static_cast<double>(compared), 0.003);
    }
}

INSTANTIATE_TEST_SUITE_P(TwelvePuzzles, SwapTest, ::testing::Range(1, 13));
