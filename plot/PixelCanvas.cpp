// Rasterising the canvas calls into a pixel buffer.
#include "PixelCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace modeshape {

PixelCanvas::PixelCanvas(std::uint32_t* pixels, int width, int height, int stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

void PixelCanvas::Plot(int x, int y, std::uint32_t color) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_)
        pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = color;
}

void PixelCanvas::PenDot(int x, int y) {
    // A wide pen is a square centred on the point; width 2 covers the point and the pixel before it.
    const int from = -(penWidth_ / 2);
    for (int dy = from; dy < from + penWidth_; ++dy)
        for (int dx = from; dx < from + penWidth_; ++dx)
            Plot(x + dx, y + dy, pen_);
}

void PixelCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void PixelCanvas::LineTo(int x, int y) {
    // Bresenham from the pen position; the end point itself is not painted.
    int cx = penX_;
    int cy = penY_;
    const int dx = std::abs(x - cx);
    const int dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1;
    const int sy = cy < y ? 1 : -1;
    int err = dx + dy;
    const int margin = penWidth_;
    while (cx != x || cy != y) {
        // Points far outside the surface cannot paint anything, however wide the pen.
        if (cx >= -margin && cx < width_ + margin && cy >= -margin && cy < height_ + margin)
            PenDot(cx, cy);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    penX_ = x;
    penY_ = y;
}

void PixelCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const int w = penWidth_;
    for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, width_); ++x) {
            const bool edge = x < x1 + w || x >= x2 - w || y < y1 + w || y >= y2 - w;
            Plot(x, y, edge ? pen_ : brush_);
        }
}

void PixelCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0;
    const double ry = (y2 - y1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    // A pixel belongs to the ellipse when its centre does.
    const auto inside = [&](int x, int y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2)
            return false;
        const double u = (x + 0.5 - cx) / rx;
        const double v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, width_); ++x) {
            if (!inside(x, y))
                continue;
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            Plot(x, y, edge ? pen_ : brush_);
        }
}

} // namespace modeshape
