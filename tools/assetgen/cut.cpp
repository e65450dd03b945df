/*
 * Cuts a picture into interlocking pieces and draws their masks and outlines. The constructor lays
 * out the grid and has makeSegment build each interior side once, tab included. Point tests and
 * outlines then read those stored sides, so two neighbouring pieces meet along identical points.
 * outline and cutSides gather a piece's sides as polylines, which mask and outlineImage draw with
 * cairo. Nothing changes after construction, so queries may come in any order.
 */
#include "tools/assetgen/cut.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/util/rng.hpp"
#include "sheets/piece_tables.hpp"

namespace assetgen {

namespace {
constexpr double pictureW = 385.0;
constexpr double pictureH = 320.0;
constexpr double bleed = 0.5;  // masks reach this far past the cut, so placed pieces overlap a little
}  // namespace

bool pointInPolygon(const Polyline& poly, double x, double y) {
    bool in = false;
    const std::size_t n = poly.size();
    // j trails i by one and starts at the last point, so the closing edge is tested without a
    // repeated first point. With an empty polygon n - 1 wraps round, but the loop does not run.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        // Counts edges crossed by a ray towards +x; an odd count means inside. The test also rules
        // out a.y == b.y, so the division below cannot be by zero.
        if ((a.y > y) != (b.y > y)) {
            const double xi = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < xi) in = !in;
        }
    }
    return in;
}

double distanceToPolyline(const Polyline& line, double x, double y) {
    double best = 1e30;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Pt& a = line[i];
        const Pt& b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // A zero-length segment takes t = 0, its one point. The clamp makes an end the nearest
        // point when the projection falls past it.
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = a.x + t * dx - x, py = a.y + t * dy - y;
        best = std::min(best, px * px + py * py);
    }
    return std::sqrt(best);
}

CutGeometry::CutGeometry(int numberOfPieces) : n_(numberOfPieces) {
    const sheets::GridTable* g = sheets::gridTable(numberOfPieces);
    // A piece count without a table falls back to one cell: there are then no cuts, and outline(1)
    // is the bare picture rectangle.
    cols_ = g ? g->columns : 1;
    rows_ = g ? g->rows : 1;
    cw_ = pictureW / cols_;
    ch_ = pictureH / rows_;
    // The side each head bulges into is drawn once per grid from a fixed seed.
    eng::Random rng(static_cast<std::uint32_t>(7001 + numberOfPieces));
    const double baseDepth = 0.22 * std::min(cw_, ch_);
    vsegs_.resize(static_cast<std::size_t>(rows_ * (cols_ - 1)));
    hsegs_.resize(static_cast<std::size_t>((rows_ - 1) * cols_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c + 1 < cols_; ++c) {
            Segment& s = vsegs_[static_cast<std::size_t>(r * (cols_ - 1) + c)];
            s.vertical = true;
            s.a = r * cols_ + c + 1;
            s.b = s.a + 1;
            // The order of the draws is part of the cut: sign, then shift, vertical sides before
            // horizontal ones. Changing it would move the tabs although the seed stays the same.
            s.sign = rng.random() < 0.5 ? 1 : -1;
            const double shift = (rng.random() - 0.5) * 0.08;
            makeSegment(s, {(c + 1) * cw_, r * ch_}, {(c + 1) * cw_, (r + 1) * ch_}, baseDepth, shift);
        }
    for (int r = 0; r + 1 < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            Segment& s = hsegs_[static_cast<std::size_t>(r * cols_ + c)];
            s.vertical = false;
            s.a = r * cols_ + c + 1;
            s.b = s.a + cols_;
            s.sign = rng.random() < 0.5 ? 1 : -1;
            const double shift = (rng.random() - 0.5) * 0.08;
            double depth = baseDepth;
            // The middle row line of the 16- and 20-grid has anchors close by on both sides.
            const double y = (r + 1) * ch_;
            // With cells of 77 x 80 the base depth is 0.22 * 77 = 16.94, so the cap shortens the
            // heads on this line to 15. The tolerance absorbs rounding in ch_.
            if ((numberOfPieces == 16 || numberOfPieces == 20) && std::abs(y - 160.0) < 1e-9)
                depth = std::min(depth, 15.0);
            makeSegment(s, {c * cw_, y}, {(c + 1) * cw_, y}, depth, shift);
        }
    for (const auto& s : vsegs_) segments_.push_back(s.points);
    for (const auto& s : hsegs_) segments_.push_back(s.points);
}

// Builds the side in its own frame: u runs from p0 to p1, v stands out towards the bulge. The ends
// must differ, as the direction is divided by the length. With depth 15 the head radius is 7.8 and
// its centre lies at 7.2, so the tip reaches 15.
void CutGeometry::makeSegment(Segment& s, Pt p0, Pt p1, double depth, double shift) {
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const double ux = (p1.x - p0.x) / len, uy = (p1.y - p0.y) / len;
    // Normal toward +x for a vertical segment, +y for a horizontal one; the sign picks the side.
    const double nx = s.vertical ? 1.0 : 0.0, ny = s.vertical ? 0.0 : 1.0;
    const double sg = s.sign;
    const double m = len * (0.5 + shift);
    const double rh = 0.52 * depth;                       // head radius
    const double cv = depth - rh;                         // head centre height
    // The 0.72 bound keeps nk below rh, so the root below is real. vj must stay above zero because
    // the neck loops divide by it; that holds while nk is more than 0.2 * depth.
    const double nk = std::min(0.09 * len, 0.72 * rh);    // neck half-width
    const double vj = cv - std::sqrt(rh * rh - nk * nk);  // where the neck meets the head
    const double flare = 0.55 * nk;
    auto at = [&](double u, double v) {
        return Pt{p0.x + u * ux + v * sg * nx, p0.y + u * uy + v * sg * ny};
    };

    Polyline tab;
    constexpr int neckSteps = 10;
    // The half-width eases from 1.55 * nk at the base, where t is 1, to nk at the head, where t is
    // 0.
    for (int k = 0; k <= neckSteps; ++k) {
        const double v = vj * k / neckSteps;
        const double t = 1.0 - v / vj;
        tab.push_back(at(m - (nk + flare * t * t), v));
    }
    // The added turn makes the angle fall from phiL to phiR over the top of the head, from about
    // 224 to -44 degrees when nk = 0.72 * rh. Without it the arc would take the short way across
    // the neck.
    const double phiL = std::atan2(vj - cv, -nk) + 2 * std::numbers::pi;
    const double phiR = std::atan2(vj - cv, nk);
    constexpr int arcSteps = 40;
    // The arc's two end points are left out because the neck loops add them.
    for (int k = 1; k < arcSteps; ++k) {
        const double phi = phiL + (phiR - phiL) * k / arcSteps;
        tab.push_back(at(m + rh * std::cos(phi), cv + rh * std::sin(phi)));
    }
    for (int k = neckSteps; k >= 0; --k) {
        const double v = vj * k / neckSteps;
        const double t = 1.0 - v / vj;
        tab.push_back(at(m + (nk + flare * t * t), v));
    }
    s.head = tab;
    s.points.clear();
    s.points.push_back(p0);
    s.points.insert(s.points.end(), tab.begin(), tab.end());
    s.points.push_back(p1);
}

// Null stands for the picture's border, so callers can ask for all four sides of a cell without
// checking where it lies.
const CutGeometry::Segment* CutGeometry::vertical(int r, int c) const {
    if (r < 0 || r >= rows_ || c < 0 || c + 1 >= cols_) return nullptr;
    return &vsegs_[static_cast<std::size_t>(r * (cols_ - 1) + c)];
}

const CutGeometry::Segment* CutGeometry::horizontal(int r, int c) const {
    if (r < 0 || r + 1 >= rows_ || c < 0 || c >= cols_) return nullptr;
    return &hsegs_[static_cast<std::size_t>(r * cols_ + c)];
}

int CutGeometry::regionAt(double x, double y) const {
    if (x < 0 || y < 0 || x > pictureW || y > pictureH) return 0;
    // Points on the far edges count as inside. There x / cw_ gives cols_, and the clamp brings it
    // back to the last column.
    const int c = std::clamp(static_cast<int>(x / cw_), 0, cols_ - 1);
    const int r = std::clamp(static_cast<int>(y / ch_), 0, rows_ - 1);
    const int self = r * cols_ + c + 1;
    // A neighbour's head that bulges into this cell takes the point.
    const Segment* sides[4] = {vertical(r, c - 1), vertical(r, c), horizontal(r - 1, c), horizontal(r, c)};
    for (const Segment* s : sides) {
        if (!s) continue;
        const int owner = s->sign > 0 ? s->a : s->b;
        if (owner == self) continue;
        if (pointInPolygon(s->head, x, y)) return owner;
    }
    return self;
}

// Walks clockwise from the top-left corner. Cuts are stored left to right and top to bottom, so
// the bottom and left sides are added in reverse. A border side adds just its starting corner.
Polyline CutGeometry::outline(int i) const {
    const int r = (i - 1) / cols_, c = (i - 1) % cols_;
    const double x0 = c * cw_, x1 = (c + 1) * cw_, y0 = r * ch_, y1 = (r + 1) * ch_;
    Polyline out;
    auto add = [&out](const Polyline& p, bool reversed) {
        // each side ends where the next begins: drop the last point
        if (!reversed)
            out.insert(out.end(), p.begin(), p.end() - 1);
        else
            out.insert(out.end(), p.rbegin(), p.rend() - 1);
    };
    if (const Segment* s = horizontal(r - 1, c))
        add(s->points, false);
    else
        out.push_back({x0, y0});
    if (const Segment* s = vertical(r, c))
        add(s->points, false);
    else
        out.push_back({x1, y0});
    if (const Segment* s = horizontal(r, c))
        add(s->points, true);
    else
        out.push_back({x1, y1});
    if (const Segment* s = vertical(r, c - 1))
        add(s->points, true);
    else
        out.push_back({x0, y1});
    return out;
}

std::vector<Polyline> CutGeometry::cutSides(int i) const {
    const int r = (i - 1) / cols_, c = (i - 1) % cols_;
    std::vector<Polyline> out;
    for (const Segment* s : {horizontal(r - 1, c), vertical(r, c), horizontal(r, c), vertical(r, c - 1)})
        if (s) out.push_back(s->points);
    return out;
}

double CutGeometry::leftExtension(int i) const {
    // A piece placed further right than a neighbour beside, above or below it opens a gap at its
    // left-facing edges by the difference; it is widened to the left by the largest such step.
    const int r = (i - 1) / cols_, c = (i - 1) % cols_;
    const int li = sheets::leftMargin(n_, i);
    // Starting from 0 means a piece is not narrowed when its neighbours lie further right. A
    // margin of 102 beside a smallest neighbouring margin of 100 gives 2.
    int ext = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int rr = r + dr, cc = c + dc;
            if ((dr == 0 && dc == 0) || rr < 0 || rr >= rows_ || cc < 0 || cc >= cols_) continue;
            ext = std::max(ext, li - sheets::leftMargin(n_, rr * cols_ + cc + 1));
        }
    return ext;
}

double CutGeometry::distanceToCut(double x, double y) const {
    double best = 1e30;
    for (const auto& s : segments_) best = std::min(best, distanceToPolyline(s, x, y));
    return best;
}

namespace {
void tracePolygon(cairo_t* cr, const Polyline& p, double dx, double dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, p[0].x + dx, p[0].y + dy);
    for (std::size_t k = 1; k < p.size(); ++k) cairo_line_to(cr, p[k].x + dx, p[k].y + dy);
    cairo_close_path(cr);
}
}  // namespace

// Needs a table for n_ with a frame and row for piece i, as all are dereferenced at once. f has to
// divide 4, since the reduction factor is 4 / f.
Surface CutGeometry::mask(int i, int f) const {
    const sheets::GridTable* g = sheets::gridTable(n_);
    const sheets::SheetFrame& fr = *g->frame(i);
    const sheets::PieceRow& row = *g->piece(i);
    const int ox = row.maskOffsetX, oy = row.maskOffsetY;
    // Twice the offset is added so the bitmap still covers the frame after its centre moves. A
    // frame 100 wide with ox = 3 gives 106 units from fr.x, centred at fr.x + 53; ox = -3 starts
    // at fr.x - 6.
    const int wUnits = fr.width + 2 * std::abs(ox), hUnits = fr.height + 2 * std::abs(oy);
    // Top-left of the bitmap in picture units: frame centre + offset - half the bitmap.
    const double left = fr.x + ox - std::abs(ox), top = fr.y + oy - std::abs(oy);
    // Draw at 4x; the 2x mask is the 4x one box-filtered, so the tiers agree.
    Surface s(wUnits * 4, hUnits * 4);
    {
        Context cr(s);
        cairo_scale(cr, 4, 4);
        cairo_translate(cr, -left, -top);
        cairo_rectangle(cr, 0, 0, pictureW, pictureH);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Half the stroke falls outside the outline, so this width grows the piece by bleed. The
        // clip above stops that at the picture's border.
        cairo_set_line_width(cr, 2 * bleed);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const Polyline poly = outline(i);
        const double ext = leftExtension(i);
        // Repeats the outline at steps of at most a quarter unit, one pixel at 4x, so the sweep
        // leaves no gaps. ext = 2 gives 9 copies, ext = 0 one.
        const int steps = static_cast<int>(std::ceil(ext / 0.25));
        for (int k = 0; k <= steps; ++k) {
            const double dx = steps ? -ext * k / steps : 0.0;
            tracePolygon(cr, poly, dx, 0);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
        }
    }
    if (f == 4) return s;
    return boxFilter(s, 4 / f);
}

Surface CutGeometry::outlineImage() const {
    constexpr int outlineW = 388, outlineH = 320;
    constexpr double outlineLeft = 96;  // content x of the image's left edge
    Surface s(outlineW * 4, outlineH * 4);
    Context cr(s);
    cairo_scale(cr, 4, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The light lines of the whole grid go down first; otherwise a later piece's light line could
    // cover a dark one. The light rim shows (2.2 - 0.9) / 2 = 0.65 units on each side.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.85);
            cairo_set_line_width(cr, 2.2);
        } else {
            cairo_set_source_rgba(cr, 0.22, 0.12, 0.28, 0.95);
            cairo_set_line_width(cr, 0.9);
        }
        for (int i = 1; i <= n_; ++i) {
            const double dx = sheets::leftMargin(n_, i) - outlineLeft;
            for (const auto& side : cutSides(i)) {
                cairo_new_path(cr);
                cairo_move_to(cr, side[0].x + dx, side[0].y);
                for (std::size_t k = 1; k < side.size(); ++k) cairo_line_to(cr, side[k].x + dx, side[k].y);
                cairo_stroke(cr);
            }
        }
    }
    return s;
}

}  // namespace assetgen
