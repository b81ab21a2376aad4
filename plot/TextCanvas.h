// A canvas that also writes text, clips, dashes its pen and fills polygons: what a labelled sheet of
// several drawings and the charts need beyond the window's drawing. Implemented by the SVG canvas here and
// by a painter-backed canvas in the window; the raster canvas of the animated drawing does without.
#pragma once

#include "Canvas.h"

#include <string_view>
#include <vector>

namespace modeshape {

enum class TextAnchor { Start, Middle, End };

// Dashes are four pen widths on, two off; dots one on, two off.
enum class PenStyle { Solid, Dash, Dot };

struct CanvasPoint {
    int x, y;
    friend bool operator==(CanvasPoint, CanvasPoint) = default;
};

class TextCanvas : public Canvas {
public:
    // Text in the pen colour with its baseline at y, `size` pixels high (UTF-8); `anchor` says which end
    // of the text (or its middle) lies at x.
    virtual void Text(int x, int y, std::string_view text, TextAnchor anchor, int size) = 0;
    // The same text turned a quarter turn anticlockwise, reading upwards: the baseline runs up through
    // (x, y) and `anchor` says which end lies at y.
    virtual void VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) = 0;
    // The style of the lines and outlines that follow; solid until set.
    virtual void SetPenStyle(PenStyle style) = 0;
    // The closed polygon through the centres of the pixels `points`, filled with the brush and outlined
    // with the pen.
    virtual void Polygon(const std::vector<CanvasPoint>& points) = 0;
    // Limits what follows to the rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded,
    // until ClearClip.
    virtual void Clip(int x1, int y1, int x2, int y2) = 0;
    virtual void ClearClip() = 0;
};

// A canvas of `width` x `height` pixels whose origin lies at (x, y) of `target`: one drawing placed on a
// larger sheet. The pen and brush are the target's.
class OffsetCanvas : public Canvas {
public:
    OffsetCanvas(Canvas& target, int x, int y, int width, int height)
        : target_(target), x_(x), y_(y), width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { target_.SetPenColor(color); }
    void SetPenWidth(int width) override { target_.SetPenWidth(width); }
    void SetBrushColor(Rgb color) override { target_.SetBrushColor(color); }
    void MoveTo(int x, int y) override { target_.MoveTo(x_ + x, y_ + y); }
    void LineTo(int x, int y) override { target_.LineTo(x_ + x, y_ + y); }
    void Ellipse(int x1, int y1, int x2, int y2) override {
        target_.Ellipse(x_ + x1, y_ + y1, x_ + x2, y_ + y2);
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        target_.Rectangle(x_ + x1, y_ + y1, x_ + x2, y_ + y2);
    }

private:
    Canvas& target_;
    int x_;
    int y_;
    int width_;
    int height_;
};

} // namespace modeshape
