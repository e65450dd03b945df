#pragma once
// The jigsaw cut of one grid, in 1x picture units (0..385 x 0..320). Straight lattice lines at
// equal division; every interior segment between two cells carries one round-headed tab in its
// middle, bulging to a side drawn from a fixed seed. Piece i (row by row) is its cell plus the heads
// it owns minus the heads its neighbours push into it; the pieces partition the picture.
#include <vector>

#include "tools/assetgen/raster.hpp"

namespace assetgen {

struct Pt {
    double x = 0;
    double y = 0;
};

using Polyline = std::vector<Pt>;

class CutGeometry {
  public:
    explicit CutGeometry(int numberOfPieces);

    int numberOfPieces() const { return n_; }
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    double cellWidth() const { return cw_; }
    double cellHeight() const { return ch_; }

    // The piece whose region holds the point (1..N); 0 outside the picture.
    int regionAt(double x, double y) const;
    // Closed outline of piece i, clockwise, without the closing repeat.
    Polyline outline(int i) const;
    // The sides of piece i that are cuts (not the picture's border), each as a polyline.
    std::vector<Polyline> cutSides(int i) const;
    // Every interior cut once (for distance tests and drawing).
    const std::vector<Polyline>& cuts() const { return segments_; }
    // How far piece i is widened to the left so that a neighbour placed further left leaves no gap
    // (only in the 24-grid, whose columns are placed 0-2 units apart).
    double leftExtension(int i) const;

    // Mask of piece i at f pixels a unit (2 or 4): the region dilated by half a unit, clipped to the
    // picture, in a bitmap whose centre lies at the frame centre plus the piece's mask offset.
    Surface mask(int i, int f) const;
    // The grid's outline picture at 4 pixels a unit (388 x 320 content, content x 96..484).
    Surface outlineImage() const;

    // Shortest distance from a point to any cut of the grid, picture units.
    double distanceToCut(double x, double y) const;

  private:
    struct Segment {
        bool vertical = false;
        int a = 0;        // piece on the left / top
        int b = 0;        // piece on the right / bottom
        int sign = 1;     // +1: the head bulges right / down (a owns it)
        Polyline points;  // from the segment's first end to its last, tab included
        Polyline head;    // the tab alone, closed along its base
    };

    const Segment* vertical(int r, int c) const;    // between (r, c) and (r, c + 1), 0-based
    const Segment* horizontal(int r, int c) const;  // between (r, c) and (r + 1, c)
    void makeSegment(Segment& s, Pt p0, Pt p1, double depth, double shift);

    int n_ = 0, cols_ = 0, rows_ = 0;
    double cw_ = 0, ch_ = 0;
    std::vector<Segment> vsegs_;  // rows_ * (cols_ - 1)
    std::vector<Segment> hsegs_;  // (rows_ - 1) * cols_
    std::vector<Polyline> segments_;
};

bool pointInPolygon(const Polyline& poly, double x, double y);
double distanceToPolyline(const Polyline& line, double x, double y);

}  // namespace assetgen
