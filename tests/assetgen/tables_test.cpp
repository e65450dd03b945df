// What the fixed tables must satisfy: homes follow from frames, anchors and the left margin; frames
// stay on their sheets; the 2x and 4x descriptors are the 1x ones multiplied; pony frames are
// trimmed consistently; the catalogue only names real ponies and places swings on winged ones.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "puzzle/catalogue.hpp"
#include "sheets/flag_sheet.hpp"
#include "sheets/piece_tables.hpp"
#include "sheets/pony_sheets.hpp"

using namespace sheets;

namespace {

// The far edges may touch the sheet's edges: a frame at x 412 and 100 wide ends at 512 and still
// counts as inside a sheet 512 wide, while one unit more does not.
bool inside(const SheetFrame& f, int w, int h) {
    return f.x >= 0 && f.y >= 0 && f.x + f.width <= w && f.y + f.height <= h;
}

// Strict comparisons let frames share an edge. With one frame covering x 0 to 100 and the next
// starting at 100, the test 100 < 100 fails and they do not overlap.
bool overlap(const SheetFrame& a, const SheetFrame& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(PieceTables, HomesFollowFromFrameAnchorAndMargin) {
    for (const auto& g : gridTables) {
        // Both sizes are asserted rather than expected because the loop below dereferences
        // piece(i) and frame(i), which must not be null.
        ASSERT_EQ(g.pieces.size(), static_cast<std::size_t>(g.numberOfPieces));
        ASSERT_EQ(g.frames.size(), static_cast<std::size_t>(g.numberOfPieces));
        // Pieces and frames are numbered from 1, not 0, and each row carries its own number, so a
        // row out of order in the table shows up here.
        for (int i = 1; i <= g.numberOfPieces; ++i) {
            SCOPED_TRACE("grid " + std::to_string(g.numberOfPieces) + " piece " + std::to_string(i));
            const PieceRow& r = *g.piece(i);
            const SheetFrame& f = *g.frame(i);
            EXPECT_EQ(r.piece, i);
            // anchors are written over the frame's own width and height, on whole units
            EXPECT_EQ(r.pieceAnchorX.den, f.width);
            EXPECT_EQ(r.pieceAnchorY.den, f.height);
            // With the frame's width as denominator, the numerator is the anchor's distance in
            // units from the frame's left edge. It has to fall strictly between the two side
            // edges.
            EXPECT_GT(r.pieceAnchorX.num, 0);
            EXPECT_LT(r.pieceAnchorX.num, f.width);
            // The sheet is laid out like the board, so a home is the anchor's place on the sheet
            // moved right by the margin. For example, a frame at x 100 with its anchor 40 units in
            // and a margin of 95 has its home at x 235. No margin is added on the y axis.
            EXPECT_EQ(r.homeX, f.x + r.pieceAnchorX.num + leftMargin(g.numberOfPieces, i));
            EXPECT_EQ(r.homeY, f.y + r.pieceAnchorY.num);
        }
    }
}

// Within a column the pieces' anchor points lie at one sheet x and their homes at one board x, within
// a row at one sheet y and one board y, whatever their frames (wider for a tab, or 20p2's a unit left
// with its anchor making up for it). Only the pieces named here stand apart.
TEST(PieceTables, OnlyTheKnownPiecesStandApartFromTheirRowsAndColumns) {
    using Apart = std::map<int, std::set<int>>;
    const Apart pointX = {{24, {1, 8, 24}}};  // 24p8 and 24p24 a unit right of their columns
    const Apart pointY = {{24, {1}}};
    const Apart homes = {{24, {1}}};  // 24p1: home (136, 41)
    // The pieces of one line (a column or a row) whose value differs from the line's most common one.
    auto standApart = [](const GridTable& g, bool column, auto value) {
        // One set gathers the odd pieces of all lines, so the answer covers a whole grid and a
        // piece is listed once.
        std::set<int> apart;
        const int lines = column ? g.columns : g.rows;
        for (int line = 1; line <= lines; ++line) {
            // The values come from whole numbers, so using doubles as map keys and comparing them
            // exactly is sound here; fractional values could split one line into several
            // near-equal groups.
            std::map<double, int> counts;
            std::vector<int> members;
            for (int i = 1; i <= g.numberOfPieces; ++i)
                if ((column ? g.columnOf(i) : g.rowOf(i)) == line) {
                    members.push_back(i);
                    ++counts[value(i)];
                }
            // The map is walked in rising order and only a strictly larger count replaces the
            // choice, so on a tie the smallest value wins. For values 136, 136 and 137 the common
            // one is 136 and the third piece stands apart.
            double common = 0;
            int most = 0;
            for (const auto& [v, c] : counts)
                if (c > most) most = c, common = v;
            for (int i : members)
                if (value(i) != common) apart.insert(i);
        }
        return apart;
    };
    // A grid that is not in the map is expected to have no odd pieces, so a new irregularity in
    // the 9, 12, 16 or 20 grid fails until it is named above.
    auto expected = [](const Apart& a, int n) { return a.count(n) ? a.at(n) : std::set<int>{}; };
    for (const auto& g : gridTables) {
        SCOPED_TRACE("grid " + std::to_string(g.numberOfPieces));
        const int n = g.numberOfPieces;
        // The sum is the anchor's x on the sheet, not the frame's edge. A frame that starts 10
        // units further left for a tab has an anchor numerator 10 larger, and its point stays in
        // line.
        EXPECT_EQ(
            standApart(g, true, [&](int i) { return double(g.frame(i)->x + g.piece(i)->pieceAnchorX.num); }),
            expected(pointX, n));
        EXPECT_EQ(
            standApart(g, false, [&](int i) { return double(g.frame(i)->y + g.piece(i)->pieceAnchorY.num); }),
            expected(pointY, n));
        // 24p8 and 24p24 are odd in their sheet x but not in their homes, so their left margin has
        // to be a unit smaller than that of their column. Changing leftMargin to one value for the
        // whole grid would break this.
        EXPECT_EQ(standApart(g, true, [&](int i) { return double(g.piece(i)->homeX); }), expected(homes, n));
        EXPECT_EQ(standApart(g, false, [&](int i) { return double(g.piece(i)->homeY); }), expected(homes, n));
        // every home is its own
        std::set<std::pair<int, int>> distinct;
        // Equal pairs collapse in the set, so two pieces sharing a home make it smaller than the
        // table.
        for (const auto& r : g.pieces) distinct.insert({r.homeX, r.homeY});
        EXPECT_EQ(distinct.size(), g.pieces.size());
    }
}

TEST(PieceTables, TrayScaleAndUnknownGrids) {
    EXPECT_DOUBLE_EQ(trayScaleFor(9), 0.2);
    EXPECT_DOUBLE_EQ(trayScaleFor(12), 0.25);
    EXPECT_DOUBLE_EQ(trayScaleFor(16), 0.25);
    EXPECT_DOUBLE_EQ(trayScaleFor(20), 0.25);
    EXPECT_DOUBLE_EQ(trayScaleFor(24), 0.3);
    // These cover zero, a negative count, counts between real grids and one above the largest. An
    // unknown grid yields null or a scale of 0 and never falls back to a neighbouring grid.
    for (int bad : {0, 8, 10, 25, -9}) {
        EXPECT_EQ(gridTable(bad), nullptr);
        EXPECT_DOUBLE_EQ(trayScaleFor(bad), 0.0);
        EXPECT_EQ(pieceSheetDescriptor(bad, 2), nullptr);
    }
    EXPECT_EQ(gridTable(9)->piece(10), nullptr);
    EXPECT_EQ(gridTable(9)->piece(0), nullptr);
    EXPECT_EQ(maskFileName(16, 7, "@2x"), "16p7@2x.png");
    EXPECT_EQ(maskFileName(12, 5, "@4x"), "12p5@4x.png");
}

TEST(PieceSheets, FramesStayOnTheSheetButTheBottomRowsOfTwentyAndTwentyFour) {
    for (const auto& g : gridTables) {
        for (int i = 1; i <= g.numberOfPieces; ++i) {
            const SheetFrame& f = *g.frame(i);
            SCOPED_TRACE("grid " + std::to_string(g.numberOfPieces) + " piece " + std::to_string(i));
            // The frames of the last row in these two grids reach down to 360, below the sheet's
            // own content height. Code that reads them must not assume that a frame lies wholly on
            // its sheet.
            const bool overhangs = (g.numberOfPieces == 20 || g.numberOfPieces == 24) && g.rowOf(i) == g.rows;
            if (overhangs) {
                EXPECT_TRUE(inside(f, pieceSheetWidth, 360));
                EXPECT_EQ(f.y + f.height, 360);
            } else {
                EXPECT_TRUE(inside(f, pieceSheetWidth, pieceSheetHeight));
            }
        }
    }
}

TEST(PieceSheets, DoubleAndQuadrupleAreExactMultiples) {
    for (const auto& g : gridTables) {
        const auto* d1 = pieceSheetDescriptor(g.numberOfPieces, 1);
        ASSERT_NE(d1, nullptr);
        for (int k : {2, 4}) {
            const auto* dk = pieceSheetDescriptor(g.numberOfPieces, k);
            ASSERT_NE(dk, nullptr);
            EXPECT_EQ(dk->name, std::to_string(g.numberOfPieces) + "piece" + std::to_string(k) + "x");
            // The addresses are compared, not the contents: looking up by name and calling
            // getSheet() must both lead to the one stored record.
            EXPECT_EQ(&pieceSheetDescriptor(dk->name)->sheet, &dk->getSheet());
            EXPECT_EQ(dk->sheet.sheetContentWidth, 385 * k);
            EXPECT_EQ(dk->sheet.sheetContentHeight, 320 * k);
            // Equal counts have to be certain before frames are read in pairs, since a missing
            // frame on either side would be a null dereference.
            ASSERT_EQ(dk->sheet.frameCount(), d1->sheet.frameCount());
            for (int i = 1; i <= g.numberOfPieces; ++i) {
                const SheetFrame& a = *d1->sheet.frame(i);
                const SheetFrame& b = *dk->sheet.frame(i);
                EXPECT_EQ(b.x, a.x * k);
                EXPECT_EQ(b.y, a.y * k);
                EXPECT_EQ(b.width, a.width * k);
                EXPECT_EQ(b.height, a.height * k);
            }
        }
    }
    // the 4x 20-grid keeps its odd frames
    const auto& s20 = pieceSheetDescriptor("20piece4x")->getSheet();
    // 156 is 4 times 39, so the frame that starts a unit left of its neighbours keeps that offset,
    // which has grown to 4 pixels at this tier.
    EXPECT_EQ(s20.frame(2)->x, 156);
    // Piece 16 is in the bottom row, whose lower edge is 360 at 1x; 4 times 360 is 1440, which is
    // 160 beyond the content height of 1280.
    EXPECT_EQ(s20.frame(16)->y + s20.frame(16)->height, 1280 + 160);
    EXPECT_EQ(pieceSheetDescriptor("9piece")->sheet.frame(10), nullptr);
}

TEST(PieceTables, MaskBitmapsCoverTheirFrames) {
    // the mask bitmap is frame + twice the offset on each axis, so centred at frame centre + offset
    // it always covers the whole frame; scaled by the tier it stays whole
    for (const auto& g : gridTables)
        for (int i = 1; i <= g.numberOfPieces; ++i) {
            const auto& r = *g.piece(i);
            const auto& f = *g.frame(i);
            for (int k : {2, 4}) {
                // For a frame 100 wide with offset 5 at tier 2, the mask is 220 wide and spans 0
                // to 220 over a frame of 0 to 200. With offset -5 it spans -20 to 200. One edge
                // thus meets the frame exactly, so a smaller bitmap would leave a strip uncovered.
                const int w = (f.width + 2 * std::abs(r.maskOffsetX)) * k;
                const double left = (f.width / 2.0 + r.maskOffsetX) * k - w / 2.0;
                EXPECT_LE(left, 0.0);
                EXPECT_GE(left + w, f.width * k);
            }
        }
}

TEST(PonySheets, FramesAreTrimmedInsideTheirBoxAndSheet) {
    // Collects the name prefixes of all frames of all ponies, to be counted after the loop.
    std::set<std::string> names;
    for (const auto& p : ponyDescriptors) {
        SCOPED_TRACE(std::string(p.pony));
        EXPECT_EQ(ponyDescriptor(p.index), &p);
        EXPECT_EQ(ponyDescriptor(p.pony), &p);
        EXPECT_EQ(p.module, "ponysprites." + std::string(p.pony));
        EXPECT_EQ(p.sheetImage, "ponysprites/" + std::string(p.pony) + ".png");
        const SheetRecord sheet = p.getSheet();
        EXPECT_EQ(sheet.sheetContentWidth, 512);
        EXPECT_EQ(sheet.sheetContentHeight, 512);
        ASSERT_EQ(sheet.frameCount(), 4u);
        for (int i = 1; i <= 4; ++i) {
            const SheetFrame& f = *sheet.frame(i);
            EXPECT_TRUE(f.trimmed);
            EXPECT_TRUE(inside(f, 512, 512));
            EXPECT_EQ(f.sourceWidth, 250);
            EXPECT_EQ(f.sourceHeight, p.untrimmedHeight);
            // The trimmed rectangle, placed at its source offset, must fit in the untrimmed box of
            // 250 by the pony's own height, or the frame would be drawn shifted when it is centred
            // on that box.
            EXPECT_LE(f.sourceX + f.width, f.sourceWidth);
            EXPECT_LE(f.sourceY + f.height, f.sourceHeight);
            // Starting j after i compares each pair of frames once and never a frame with itself.
            for (int j = i + 1; j <= 4; ++j) EXPECT_FALSE(overlap(f, *sheet.frame(j)));
            // The stored array counts from 0 while getFrameIndex answers from 1, hence the shift
            // by one.
            const auto& fi = p.frameIndex[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(p.getFrameIndex(fi.name), i);
            EXPECT_EQ(fi.name.back(), "abcd"[i - 1]);
            // The first seven characters leave out the closing letter, as "pony_99" does for
            // "pony_99a". The four frames of a pony must share them, otherwise the final count
            // would exceed ten.
            names.insert(std::string(fi.name.substr(0, 7)));
        }
        EXPECT_FALSE(p.getFrameIndex("pony_99a").has_value());
        EXPECT_EQ(p.winged, p.pony == "bluewings" || p.pony == "pinkwings");
    }
    EXPECT_EQ(names.size(), 10u);  // every pony has its own two-digit number
    EXPECT_EQ(ponyDescriptor(0), nullptr);
    EXPECT_EQ(ponyDescriptor(11), nullptr);
    EXPECT_EQ(ponyDescriptor("greypony"), nullptr);
    // The lookup by text takes the module name as well as the bare pony name.
    EXPECT_EQ(ponyDescriptor("ponysprites.pinkpony")->index, 5);
}

TEST(FlagSheet, HoldsTheRedSequenceFrames) {
    const SheetRecord& s = flagSheetDescriptor.getSheet();
    EXPECT_GE(s.frameCount(), 8u);
    for (std::size_t i = 1; i <= s.frameCount(); ++i)
        EXPECT_TRUE(inside(*s.frame(static_cast<int>(i)), s.sheetContentWidth, s.sheetContentHeight));
    // The sequence refers to frames by number, so dropping or reordering frames on the sheet has
    // to go together with a change to the sequence.
    for (int f : redSequenceFrames) EXPECT_NE(s.frame(f), nullptr);
}

TEST(Catalogue, EntriesNameRealPoniesAndCarryOneSwing) {
    for (int k = 1; k <= 12; ++k) {
        const auto* e = puzzle::puzzleEntry(k);
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(std::string(e->puzzleName));
        EXPECT_EQ(e->puzzleName, "puzzle" + std::to_string(k));
        EXPECT_GE(e->ponyCount, 1u);
        EXPECT_LE(e->ponyCount, 5u);
        EXPECT_EQ(e->splatBurstCount, k <= 2 ? 3 : 6);
        int carriers = 0, winged = 0;
        std::set<std::string_view> seen;
        for (const auto& p : e->shownPonies()) {
            const auto* d = ponyDescriptor(p.pony);
            ASSERT_NE(d, nullptr) << p.pony;
            EXPECT_TRUE(seen.insert(p.pony).second) << "a pony shown twice";
            EXPECT_GT(p.scale, 0);
            if (!d->winged) {
                EXPECT_EQ(p.swingDegrees, 0);
                EXPECT_FALSE(p.carriesSwing);
            } else {
                // Every winged pony needs a swing angle, yet only one of them in a picture may be
                // marked as carrying the swing; without a winged pony there is no carrier at all.
                ++winged;
                EXPECT_NE(p.swingDegrees, 0);
            }
            carriers += p.carriesSwing;
        }
        EXPECT_EQ(carriers, winged ? 1 : 0);
        const auto* deco = puzzle::decorationFor(e->sceneryPicture);
        // An empty name here means that the scenery has no decoration, in which case the lookup
        // must answer null.
        const std::string_view expected = e->sceneryPicture == puzzle::castlePicture   ? "flower.png"
                                          : e->sceneryPicture == puzzle::forestPicture ? "forestfront.png"
                                                                                       : "";
        if (expected.empty()) {
            EXPECT_EQ(deco, nullptr);
        } else {
            ASSERT_NE(deco, nullptr);
            EXPECT_EQ(deco->image, expected);
        }
    }
    EXPECT_EQ(puzzle::puzzleEntry(0), nullptr);
    EXPECT_EQ(puzzle::puzzleEntry(13), nullptr);
}

#include "sheets/engine_sheet.hpp"

TEST(EngineRecord, CarriesEveryFrameAndTheContentSize) {
    const auto pony = sheets::toEngineRecord(ponyDescriptor("pinkpony")->getSheet());
    ASSERT_EQ(pony.frames.size(), 4u);
    // The engine record's vector counts from 0, so this is the sheet's second frame.
    EXPECT_TRUE(pony.frames[1].trimmed);
    EXPECT_DOUBLE_EQ(pony.frames[1].sourceY, 1);
    EXPECT_DOUBLE_EQ(pony.frames[1].sourceHeight, 230);
    EXPECT_DOUBLE_EQ(pony.sheetContentWidth, 512);
    const auto pieces = sheets::toEngineRecord(pieceSheetDescriptor("20piece4x")->getSheet());
    ASSERT_EQ(pieces.frames.size(), 20u);
    EXPECT_FALSE(pieces.frames[15].trimmed);
    // Index 15 is piece 16. The conversion must keep its overhang, 1440 against a content height
    // of 1280, and not clip the frame to the sheet.
    EXPECT_DOUBLE_EQ(pieces.frames[15].y + pieces.frames[15].height, 1440);
    EXPECT_DOUBLE_EQ(pieces.sheetContentHeight, 1280);
}
