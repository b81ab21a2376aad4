// Where the raster's figures lie as vector shapes, so that vector output (SVG, a painter at any device
// pixel ratio) covers the same pixels as the pixel canvas. A pixel (x, y) is the unit square from (x, y)
// to (x + 1, y + 1); lines run through pixel centres.
#pragma once

#include "TextCanvas.h"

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

// A text canvas that draws vector shapes: it keeps the pen, the brush and the pen position, turns the
// canvas calls into segments and boxes, and leaves the output to Stroke, FillRectangle and FillEllipse.
class VectorCanvas : public TextCanvas {
public:
    VectorCanvas(int width, int height) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { pen_ = color; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void SetBrushColor(Rgb color) override { brush_ = color; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void SetPenStyle(PenStyle style) override { style_ = style; }
    void Polygon(const std::vector<CanvasPoint>& points) override;

protected:
    Rgb Pen() const { return pen_; }
    Rgb Brush() const { return brush_; }
    int PenWidth() const { return penWidth_; }
    PenStyle Style() const { return style_; }
    // A line in the pen, square caps.
    virtual void Stroke(const Segment& s) = 0;
    // Filled with the brush, outlined with the pen along the box.
    virtual void FillRectangle(const Box& b) = 0;
    virtual void FillEllipse(const Box& b) = 0;
    // Vertices on pixel centres, at least three.
    struct Vertex {
        double x, y;
    };
    virtual void FillPolygon(const std::vector<Vertex>& vertices) = 0;

private:
    int width_;
    int height_;
    Rgb pen_ = kBlack;
    Rgb brush_ = kWhite;
    int penWidth_ = 1;
    PenStyle style_ = PenStyle::Solid;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace modeshape
