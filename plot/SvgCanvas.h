// A canvas that records the drawing as an SVG document: vector output of the same canvas calls that the
// window rasterises, crisp at any size. Coordinates are the canvas's pixels; a pixel (x, y) is the unit
// square from (x, y) to (x + 1, y + 1), so lines run through pixel centres as on the raster.
#pragma once

#include "Canvas.h"

#include <string>
#include <string_view>

namespace modeshape {

enum class TextAnchor { Start, Middle, End };

class SvgCanvas : public Canvas {
public:
    SvgCanvas(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { pen_ = color; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void SetBrushColor(Rgb color) override { brush_ = color; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;

    // Text in the pen colour with its baseline at y, `size` pixels high (UTF-8).
    void Text(int x, int y, std::string_view text, TextAnchor anchor = TextAnchor::Start, int size = 11);

    // The complete document.
    std::string Document() const;

private:
    int width_;
    int height_;
    Rgb pen_ = kBlack;
    Rgb brush_ = kWhite;
    int penWidth_ = 1;
    int penX_ = 0;
    int penY_ = 0;
    std::string body_;
};

// Text with &, <, > and " escaped for XML character data and attribute values.
std::string XmlEscaped(std::string_view text);

} // namespace modeshape
