// A canvas that rasterises into a caller-owned 32-bit pixel buffer (0xffRRGGBB, as QImage::Format_RGB32),
// without anti-aliasing, so that every pixel of the drawing is predictable. A plain Canvas, not a
// TextCanvas: it draws only the window's mode-shape picture, which has no text, dashes or polygons; the
// charts and the sheet, which do, go through the painter or SVG.
#pragma once

#include "Canvas.h"

#include <cstdint>

namespace modeshape {

class PixelCanvas : public Canvas {
public:
    // `pixels` holds `height` rows of `stride` pixels each, of which the first `width` are drawn on.
    PixelCanvas(std::uint32_t* pixels, int width, int height, int stride);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { pen_ = Pack(color); }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void SetBrushColor(Rgb color) override { brush_ = Pack(color); }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;

    static std::uint32_t Pack(Rgb c) { return 0xff000000u | (std::uint32_t{c.r} << 16) | (c.g << 8) | c.b; }

private:
    void Plot(int x, int y, std::uint32_t color);
    void PenDot(int x, int y);

    std::uint32_t* pixels_;
    int width_;
    int height_;
    int stride_;
    std::uint32_t pen_ = Pack(kBlack);
    std::uint32_t brush_ = Pack(kWhite);
    int penWidth_ = 1;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace modeshape
