// The vector shapes of the raster's lines, ellipses and rectangles.
#include "VectorGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace modeshape {

Segment LineSegment(int x1, int y1, int x2, int y2, int penWidth) {
    // The centre line of a width-1 pen lies on the pixel centres; every extra pixel of width moves it half
    // a pixel back. The end point is not painted: the stroke stops one step before it, the step being
    // the one the raster line takes.
    const double shift = 0.5 - (penWidth - 1) / 2.0;
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const double endX = steps == 0 ? x2 : x2 - static_cast<double>(x2 - x1) / steps;
    const double endY = steps == 0 ? y2 : y2 - static_cast<double>(y2 - y1) / steps;
    return {x1 + shift, y1 + shift, endX + shift, endY + shift};
}

Box FigureBox(int x1, int y1, int x2, int y2, int penWidth) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double inset = penWidth / 2.0;
    return {x1 + inset, y1 + inset, std::max(0.0, x2 - x1 - 2 * inset), std::max(0.0, y2 - y1 - 2 * inset)};
}

} // namespace modeshape

namespace modeshape {

void VectorCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void VectorCanvas::LineTo(int x, int y) {
    if (x != penX_ || y != penY_)
        Stroke(LineSegment(penX_, penY_, x, y, penWidth_));
    penX_ = x;
    penY_ = y;
}

void VectorCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    FillRectangle(FigureBox(x1, y1, x2, y2, penWidth_));
}

void VectorCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x2 != x1 && y2 != y1)
        FillEllipse(FigureBox(x1, y1, x2, y2, penWidth_));
}

void VectorCanvas::Polygon(const std::vector<CanvasPoint>& points) {
    if (points.size() < 3)
        return;
    std::vector<Vertex> vertices;
    vertices.reserve(points.size());
    for (const CanvasPoint& p : points)
        vertices.push_back({p.x + 0.5, p.y + 0.5});
    FillPolygon(vertices);
}

} // namespace modeshape
