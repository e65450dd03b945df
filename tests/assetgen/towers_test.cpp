// The stone joints of a castle tower stay on its wall: in every picture that shows a tower (the castle
// and the close castle with the puzzles painted on them, and the title page behind the title and the
// parents' screen), the backdrop half a stone out from either side of a tower's wall shows no joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "asset_dir.hpp"
#include "tools/assetgen/raster.hpp"

namespace {

// A tower in picture units: the middle of its foot, its wall's width and height.
struct Tower {
    double x, baseY, w, h;
};

// The three towers of a far castle whose gate stands on (cx, baseY), `s` times its usual size: two
// 22 × 70 at 48 units either side of the gate, one 26 × 50 on the keep, its foot 40 units up.
std::vector<Tower> farCastle(double cx, double baseY, double s) {
    return {{cx - 48 * s, baseY, 22 * s, 70 * s},
            {cx + 48 * s, baseY, 22 * s, 70 * s},
            {cx, baseY - 40 * s, 26 * s, 50 * s}};
}

// The close castle's wall of stones behind its towers: rows 12 units tall from y 70 to 270, stones 22
// units long, every other row laid 11 units along, 1.6 units between two stones, each outlined. Where
// such a gap lies near the place read, the wall has a vertical line of its own there (beside the right
// tower, in every other row).
bool closeWallGapNear(double x, double y) {
    if (y < 70 || y >= 270) return false;
    const int row = static_cast<int>((y - 70) / 12);
    const double first = row % 2 == 0 ? 0.0 : -11.0;
    const double nearest = first + 22 * std::round((x - first) / 22);
    // The gap's half width with its outlines (1.1), the neighbours read beside the place (1.5), the
    // JPEG's blur (1).
    return std::abs(x - nearest) < 3.6;
}

// The pictures painted on one backdrop, with its towers where the generator lays them out.
struct Backdrop {
    std::vector<const char*> files;  // the @4x files: the finest lines the generator draws
    std::vector<Tower> towers;
    // Where the backdrop has vertical lines of its own at a place x (nowhere by default).
    std::function<bool(double x, double y)> ownLines;
    // Courses read at least in each picture, so that the check cannot pass by skipping them: about
    // four in five of those read in the pictures as they are (the rest lie behind a keep's battlements,
    // a tree, the close wall's gaps or off the picture).
    int leastRead;
};

constexpr int kPixelsPerUnit = 4;
// Half a stone out from the wall: where a course laid half a stone along the wrong way starts its
// first joint, and as far as a stone reaches past the wall's other edge.
constexpr double kOut = 5.0;
// The neighbours read on either side of the place: past a joint's 0.6 units and the JPEG's blur of it,
// short of the wall's outline (1.2 units on its edge) and of the roof's eaves, 4 units out.
constexpr double kBeside = 1.5;
// A joint is drawn at half opacity in its wall's colour 18 % darker: on the sky, the keep or a stone it
// moves one channel by 23 to 45 at the line's middle in the @4x file; where there is none, the middle
// of a course reads within 5 of its neighbours' mean. A row whose two neighbours differ by more than
// kEven has an edge of another part of the picture (a hill, a battlement, a pony) near the place and
// is not read; a course whose rows read more than kLine off their neighbours' mean shows a line.
constexpr int kEven = 10;
constexpr int kLine = 15;
// A course is read on 2 units of its height at least, and on most of its rows that the backdrop does
// not line itself.
constexpr std::size_t kLeastRows = 2 * kPixelsPerUnit;

// One channel at a place, averaged over the two pixel columns either side of it.
double channel(const assetgen::Rgba& img, double x, int row, int c) {
    const int px = static_cast<int>(std::lround(kPixelsPerUnit * x));
    return (img.at(px - 1, row)[c] + img.at(px, row)[c]) / 2.0;
}

std::string units(double v) {
    char s[16];
    std::snprintf(s, sizeof s, "%.1f", v);
    return s;
}

}  // namespace

TEST(CastleTowers, NoStoneJointReachesPastTheWall) {
    REQUIRE_ASSETS();
    std::vector<Tower> title = farCastle(55, 305, 0.9);
    for (const Tower& t : farCastle(640, 305, 0.9)) title.push_back(t);
    const Backdrop backdrops[] = {
        {{"castle@4x.jpg", "puzzle1@4x.jpg", "puzzle8@4x.jpg"}, farCastle(200, 170, 1.0), {}, 40},
        {{"castleclose@4x.jpg", "puzzle4@4x.jpg", "puzzle10@4x.jpg", "puzzle12@4x.jpg"},
         {{25, 270, 50, 210}, {360, 270, 50, 210}},
         closeWallGapNear,
         20},
        {{"ponysprites/titlepage@4x.jpg"}, title, {}, 55},
    };
    for (const Backdrop& backdrop : backdrops)
        for (const char* file : backdrop.files) {
            const assetgen::Rgba img = assetgen::readImage(assettest::assetDir() / file);
            ASSERT_TRUE(img.ok()) << file;
            const double width = static_cast<double>(img.width) / kPixelsPerUnit;
            int read = 0;
            for (std::size_t t = 0; t < backdrop.towers.size(); ++t) {
                const Tower& tower = backdrop.towers[t];
                for (int side : {-1, 1}) {
                    const double x = tower.x + side * (tower.w / 2 + kOut);
                    if (x - kBeside < 0 || x + kBeside > width) continue;  // off the picture
                    // The courses lie 7 units apart, the first 6 below the wall's top; a joint runs a
                    // course's height up from its line. Rows within 1.5 units of a course line are left
                    // out (the eaves stand just above the first).
                    int course = 1;
                    for (double yy = tower.baseY - tower.h + 6; yy < tower.baseY; yy += 7, ++course) {
                        const int top = static_cast<int>(std::ceil(kPixelsPerUnit * (yy - 7 + 1.5)));
                        const int bottom = static_cast<int>(std::floor(kPixelsPerUnit * (yy - 1.5)));
                        std::vector<double> lines;
                        std::size_t open = 0;
                        for (int row = top; row < bottom; ++row) {
                            if (backdrop.ownLines && backdrop.ownLines(x, (row + 0.5) / kPixelsPerUnit))
                                continue;
                            ++open;
                            double uneven = 0, line = 0;
                            for (int c = 0; c < 3; ++c) {
                                const double a = channel(img, x - kBeside, row, c);
                                const double b = channel(img, x + kBeside, row, c);
                                uneven = std::max(uneven, std::abs(a - b));
                                line = std::max(line, std::abs(channel(img, x, row, c) - (a + b) / 2));
                            }
                            if (uneven <= kEven) lines.push_back(line);
                        }
                        if (lines.size() < kLeastRows || lines.size() * 2 < open) continue;
                        ++read;
                        // The median row: a bird or a leaf crossing a few rows is no joint.
                        std::nth_element(lines.begin(), lines.begin() + lines.size() / 2, lines.end());
                        EXPECT_LE(lines[lines.size() / 2], kLine)
                            << file << ": a line " << (side < 0 ? "left" : "right") << " of tower " << t + 1
                            << " (x " << units(tower.x) << "), at x " << units(x) << " beside course "
                            << course << " from the top (y " << units(yy - 7) << " to " << units(yy) << ")";
                    }
                }
            }
            EXPECT_GE(read, backdrop.leastRead) << file;
        }
}
