// Where the raster's figures lie as vector shapes, so that vector output (SVG, a painter at any device
// pixel ratio) covers the same pixels as the pixel canvas. A pixel (x, y) is the unit square from (x, y)
// to (x + 1, y + 1); lines run through pixel centres.
#pragma once

namespace modeshape {

struct Segment {
    double x1, y1, x2, y2;
};

// The centre line, to be stroked with square caps, of a pen of `penWidth` drawn from (x1, y1) to
// (x2, y2): it covers the pixels the raster line paints, the end point excluded. A wide pen covers the
// point and the pixels before it, as on the raster.
Segment LineSegment(int x1, int y1, int x2, int y2, int penWidth);

struct Box {
    double x, y, width, height;
};

// The outline's centre line of a figure covering (x1, y1) to (x2, y2) without the right and bottom edges,
// the outline lying inside the covered pixels. The corners may come in any order.
Box FigureBox(int x1, int y1, int x2, int y2, int penWidth);

} // namespace modeshape
