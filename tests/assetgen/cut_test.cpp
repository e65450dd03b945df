// The jigsaw cut: the regions partition the picture and sit inside their frames; the mask files
// placed at their homes cover every pixel and overlap only along the cuts; the tiers agree; the
// outline lines lie on the cuts; and the assembled board is the finished picture.
#include "tools/assetgen/cut.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_dir.hpp"
#include "sheets/piece_tables.hpp"
#include "tools/assetgen/raster.hpp"

using assetgen::CutGeometry;
using assetgen::Rgba;

namespace {

// The piece counts under test; both parameterised suites draw on this list.
const int grids[] = {9, 12, 16, 20, 24};

// Starts inside out, so the first point sets all four sides. With no points it stays inverted.
struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

Box boundsOf(const assetgen::Polyline& p) {
    Box b;
    for (const auto& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

class GridTest : public ::testing::TestWithParam<int> {};

}  // namespace

// Checks two separate answers against each other: the polygon test on the outlines and the
// geometry's own regionAt.
TEST_P(GridTest, RegionsPartitionThePicture) {
    const int n = GetParam();
    const CutGeometry cut(n);
    std::vector<assetgen::Polyline> outlines;
    std::vector<Box> boxes;
    for (int i = 1; i <= n; ++i) {
        outlines.push_back(cut.outline(i));
        boxes.push_back(boundsOf(outlines.back()));
    }
    int checked = 0;
    // Samples one point per unit square, 385 by 320 or 123,200 in all. The uneven offsets keep the
    // samples off whole coordinates.
    for (double y = 0.37; y < 320; y += 1.0)
        for (double x = 0.41; x < 385; x += 1.0) {
            // This close to a cut, rounding may put the point on either side, so it proves
            // nothing.
            if (cut.distanceToCut(x, y) < 0.05) continue;
            int holders = 0, holder = 0;
            for (int i = 0; i < n; ++i) {
                const Box& b = boxes[static_cast<std::size_t>(i)];
                // A cheap rejection that saves the full polygon test for pieces that cannot hold
                // the point.
                if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) continue;
                if (assetgen::pointInPolygon(outlines[static_cast<std::size_t>(i)], x, y))
                    ++holders, holder = i + 1;
            }
            // Zero holders would be a gap and two an overlap. This comes before the next check
            // because holder keeps just the last match and means something only when there is one.
            ASSERT_EQ(holders, 1) << "at " << x << ", " << y;
            ASSERT_EQ(holder, cut.regionAt(x, y)) << "at " << x << ", " << y;
            ++checked;
        }
    // Guards against a pass with little tested: at most 23,199 of the samples may be skipped as
    // too near a cut.
    EXPECT_GT(checked, 100000);
}

TEST_P(GridTest, RegionsFitTheirFramesAndHoldTheirAnchors) {
    const int n = GetParam();
    const CutGeometry cut(n);
    const auto* g = sheets::gridTable(n);
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const auto& f = *g->frame(i);
        const Box b = boundsOf(cut.outline(i));
        // The extension widens a piece on its left side, so it is subtracted in the left check
        // alone. With b.x0 at 100, ext 2 and a frame starting at 96, the spare room is 1.5.
        const double bleed = 0.5, ext = cut.leftExtension(i);
        // at least 1 unit to spare on every side that is not the picture's border
        if (b.x0 > 0) {
            EXPECT_GE(b.x0 - bleed - ext - f.x, 1.0);
        }
        if (b.y0 > 0) {
            EXPECT_GE(b.y0 - bleed - f.y, 1.0);
        }
        if (b.x1 < 385) {
            EXPECT_GE(f.x + f.width - (b.x1 + bleed), 1.0);
        }
        if (b.y1 < 320) {
            EXPECT_GE(f.y + f.height - (b.y1 + bleed), 1.0);
        }
        const auto& r = *g->piece(i);
        // Anchors are measured from the frame's corner; adding the frame's position gives picture
        // coordinates, which regionAt and distanceToCut work in.
        const double ax = f.x + r.pieceAnchorX.num, ay = f.y + r.pieceAnchorY.num;
        EXPECT_EQ(cut.regionAt(ax, ay), i);
        EXPECT_GE(cut.distanceToCut(ax, ay), 4.0);
    }
}

// Compares alpha, channel 3, of the two mask sizes by shrinking the larger one to half.
TEST_P(GridTest, MaskTiersAgree) {
    REQUIRE_ASSETS();
    const int n = GetParam();
    for (int i = 1; i <= n; ++i) {
        const Rgba m2 = assetgen::readImage(assettest::assetDir() / sheets::maskFileName(n, i, "@2x"));
        const Rgba m4 = assetgen::readImage(assettest::assetDir() / sheets::maskFileName(n, i, "@4x"));
        // Must hold before the sizes and pixels below are used.
        ASSERT_TRUE(m2.ok() && m4.ok());
        ASSERT_EQ(m4.width, m2.width * 2);
        ASSERT_EQ(m4.height, m2.height * 2);
        int worst = 0;
        for (int y = 0; y < m2.height; ++y)
            for (int x = 0; x < m2.width; ++x) {
                // Averages the two by two block behind one small pixel. Adding 2 rounds to
                // nearest: 255, 255, 0 and 0 sum to 510, and 512 / 4 gives 128.
                const int avg = (m4.at(2 * x, 2 * y)[3] + m4.at(2 * x + 1, 2 * y)[3] +
                                 m4.at(2 * x, 2 * y + 1)[3] + m4.at(2 * x + 1, 2 * y + 1)[3] + 2) /
                                4;
                worst = std::max(worst, std::abs(avg - m2.at(x, y)[3]));
            }
        // One level of difference is allowed for rounding.
        EXPECT_LE(worst, 1) << "piece " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllGrids, GridTest, ::testing::ValuesIn(grids));

namespace {

// One test case: the piece count and the pixels per picture unit, 2 or 4.
struct Tier {
    int grid;
    int f;
};

class MaskTest : public ::testing::TestWithParam<Tier> {};

// GoogleTest wants unique names of letters and digits, so grid 9 at factor 2 becomes "9at2x".
std::string name(const ::testing::TestParamInfo<Tier>& i) {
    return std::to_string(i.param.grid) + "at" + std::to_string(i.param.f) + "x";
}

// Pairs five grids with two factors, which makes ten cases.
std::vector<Tier> allTiers() {
    std::vector<Tier> t;
    for (int n : grids)
        for (int f : {2, 4}) t.push_back({n, f});
    return t;
}

}  // namespace

// Lays the masks of one grid onto a shared buffer at their board positions, then judges the buffer
// pixel by pixel for gaps, thin seams and overlaps away from the cuts.
TEST_P(MaskTest, PlacedMasksCoverThePictureAndOverlapOnlyAtCuts) {
    REQUIRE_ASSETS();
    const int n = GetParam().grid, f = GetParam().f;
    const auto* g = sheets::gridTable(n);
    const CutGeometry cut(n);
    const std::string suffix = f == 4 ? "@4x" : "@2x";
    // coverage in board space: picture x p of piece i lands at p + L_i; buffer x 0 is board x 95
    const int bw = (385 + 3) * f, bh = 320 * f;
    // Adds up alpha from the pieces that reach a pixel; overlaps go beyond 255, so the cells are
    // int.
    std::vector<int> sum(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), 0);
    std::vector<int> best(sum.size(), 0);  // the most opaque piece at each pixel
    // Starting values for a running maximum and minimum over the first and last columns.
    int leftmost = 0, rightmost = 1000;
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const Rgba m = assetgen::readImage(assettest::assetDir() / sheets::maskFileName(n, i, suffix));
        ASSERT_TRUE(m.ok());
        const auto& fr = *g->frame(i);
        const auto& r = *g->piece(i);
        // The image exceeds the frame by twice the offset: a width of 100 with offset -3 at factor
        // 2 gives 212 pixels.
        ASSERT_EQ(m.width, (fr.width + 2 * std::abs(r.maskOffsetX)) * f);
        ASSERT_EQ(m.height, (fr.height + 2 * std::abs(r.maskOffsetY)) * f);
        // The extra width lies on the side the offset points to. Offset 3 starts the image at the
        // frame's left edge with 6 spare units on the right; offset -3 starts it 6 units further
        // left.
        const int left = fr.x + r.maskOffsetX - std::abs(r.maskOffsetX);
        const int top = fr.y + r.maskOffsetY - std::abs(r.maskOffsetY);
        const int shift = sheets::leftMargin(n, i) - 95;
        if (g->columnOf(i) == 1) leftmost = std::max(leftmost, sheets::leftMargin(n, i));
        if (g->columnOf(i) == g->columns) rightmost = std::min(rightmost, sheets::leftMargin(n, i));
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int c = m.at(x, y)[3];
                // The image may be larger than the frame, so transparent pixels are allowed
                // outside it and skip the checks below.
                if (!c) continue;
                // grey equals alpha
                ASSERT_EQ(m.at(x, y)[0], c);
                // inside its frame
                const double px = left + (x + 0.5) / f, py = top + (y + 0.5) / f;
                // The test uses pixel centres, hence the added 0.5, so a pixel that merely touches
                // the frame's edge from outside fails.
                ASSERT_TRUE(px >= fr.x && px <= fr.x + fr.width && py >= fr.y && py <= fr.y + fr.height)
                    << "mask pixel outside the frame at " << px << ", " << py;
                const int bx = (left + shift) * f + x, by = top * f + y;
                // A piece's margin can move pixels past the buffer's sides; those are dropped, not
                // wrapped into a neighbouring row.
                if (bx >= 0 && by >= 0 && bx < bw && by < bh) {
                    const std::size_t at = static_cast<std::size_t>(by) * static_cast<std::size_t>(bw) +
                                           static_cast<std::size_t>(bx);
                    sum[at] += c;
                    best[at] = std::max(best[at], c);
                }
            }
    }
    // the placed picture spans board x from the largest L of column 1 to the smallest right edge
    const int x0 = (leftmost - 95) * f, x1 = (385 + rightmost - 95) * f;
    // Half a unit plus one and a half pixels: 1.25 units at factor 2 and 0.875 at factor 4. The
    // 24-piece grid gets 2.5 more.
    const double tolerance = 0.5 + 1.5 / f + (n == 24 ? 2.5 : 0.0);
    int holes = 0, seams = 0, strayOverlaps = 0;
    // Columns outside x0 to x1 are left out, since rows with different margins do not all reach
    // them.
    for (int y = 0; y < bh; ++y)
        for (int x = x0; x < x1; ++x) {
            const int s =
                sum[static_cast<std::size_t>(y) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(x)];
            // A sum can hide a weak joint: two pieces at alpha 128 add up to 256 and are no hole,
            // but the best single piece has 128, so the pixel counts as a seam.
            if (s < 250) ++holes;
            // along a cut one piece still covers the pixel fully (the bleed), so no backdrop shows
            if (best[static_cast<std::size_t>(y) * static_cast<std::size_t>(bw) +
                     static_cast<std::size_t>(x)] < 250)
                ++seams;
            if (s > 255 + 3) {
                const double px = (x + 0.5) / f, py = (y + 0.5) / f;
                // Neighbouring pieces can be placed up to a few units apart, so the board point is
                // traced back with shifts of 0, 1 and 2. The overlap is stray only if it is far
                // from the cuts under all three.
                if (cut.distanceToCut(px, py) > tolerance && cut.distanceToCut(px - 1, py) > tolerance &&
                    cut.distanceToCut(px - 2, py) > tolerance)
                    ++strayOverlaps;
            }
        }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(seams, 0);
    EXPECT_EQ(strayOverlaps, 0);
}

// Checks both directions: drawn lines must lie near a cut, and cuts must have a line drawn near
// them. Either check alone would pass an image with lines missing or with lines too many.
TEST_P(MaskTest, OutlineLinesLieOnThePlacedCuts) {
    REQUIRE_ASSETS();
    const int n = GetParam().grid, f = GetParam().f;
    const CutGeometry cut(n);
    const std::string file = std::to_string(n) + "outline" + (f == 4 ? "@4x" : "@2x") + ".png";
    const Rgba o = assetgen::readImage(assettest::assetDir() / file);
    ASSERT_TRUE(o.ok());
    ASSERT_EQ(o.width, 388 * f);
    ASSERT_EQ(o.height, 320 * f);
    std::vector<int> shifts;
    // Picture x plus this shift is the outline image's x, so image x 0 stands for board x 96, one
    // unit right of the mask test's origin.
    for (int i = 1; i <= n; ++i) shifts.push_back(sheets::leftMargin(n, i) - 96);
    std::sort(shifts.begin(), shifts.end());
    // std::unique removes only neighbouring duplicates, which is why the sort comes first.
    shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
    auto lineAt = [&](double cx, double cy) {
        const int x = static_cast<int>(cx * f), y = static_cast<int>(cy * f);
        // A probe outside the image counts as no line, and the pixel read below stays within
        // bounds.
        if (x < 0 || y < 0 || x >= o.width || y >= o.height) return false;
        return o.at(x, y)[3] > 64;
    };
    // every line pixel lies within 1.5 units of a placed cut
    int stray = 0;
    // Takes every second pixel in both directions, a quarter of the image.
    for (int y = 0; y < o.height; y += 2)
        for (int x = 0; x < o.width; x += 2) {
            if (o.at(x, y)[3] <= 64) continue;
            const double ox = (x + 0.5) / f, oy = (y + 0.5) / f;
            double best = 1e9;
            // A pixel does not say which piece's placement it belongs to, so the nearest cut under
            // any of the shifts counts.
            for (int s : shifts) best = std::min(best, cut.distanceToCut(ox - s, oy));
            if (best > 1.5) ++stray;
        }
    EXPECT_EQ(stray, 0);
    // every cut point has a line pixel within 1 unit where its pieces are placed
    int missing = 0;
    // Comparing k + 1 with the size also copes with an empty segment, where size() - 1 would wrap
    // round to a huge number.
    for (const auto& seg : cut.cuts())
        for (std::size_t k = 0; k + 1 < seg.size(); ++k) {
            const auto& a = seg[k];
            const auto& b = seg[k + 1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            // Probes at half-unit steps. Two equal points give len 0, so the body does not run and
            // nothing is divided by zero.
            for (double t = 0; t < len; t += 0.5) {
                const double px = a.x + (b.x - a.x) * t / len, py = a.y + (b.y - a.y) * t / len;
                bool found = false;
                // Nine probes around the point find the pieces on both sides of the cut, whose
                // margins, and so their drawn lines, can differ.
                for (double dy = -0.6; dy <= 0.6 && !found; dy += 0.6)
                    for (double dx = -0.6; dx <= 0.6 && !found; dx += 0.6) {
                        const int piece = cut.regionAt(px + dx, py + dy);
                        // Zero names no piece, so there is no margin to look up.
                        if (!piece) continue;
                        const double s = sheets::leftMargin(n, piece) - 96;
                        // Searches a disc of radius 1 in quarter-unit steps around the placed
                        // point. One hit for one neighbouring piece is enough and ends all four
                        // loops through found.
                        for (double ry = -1; ry <= 1 && !found; ry += 0.25)
                            for (double rx = -1; rx <= 1 && !found; rx += 0.25)
                                if (rx * rx + ry * ry <= 1 && lineAt(px + s + rx, py + ry)) found = true;
                    }
                if (!found) ++missing;
            }
        }
    EXPECT_EQ(missing, 0);
}

// The last argument supplies the readable case names in place of plain indices.
INSTANTIATE_TEST_SUITE_P(AllTiers, MaskTest, ::testing::ValuesIn(allTiers()), name);
