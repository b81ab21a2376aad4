// A canvas that records the drawing as an SVG document: vector output of the same canvas calls that the
// window rasterises, crisp at any size. Coordinates are the canvas's pixels; a pixel (x, y) is the unit
// square from (x, y) to (x + 1, y + 1), so lines run through pixel centres as on the raster.
#pragma once

#include "VectorGeometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

// The fonts SVG text asks for: Arial, or its metric twin, or any sans-serif face.
inline constexpr const char* kSvgFontFamily = "Arial, Liberation Sans, sans-serif";

class SvgCanvas : public VectorCanvas {
public:
    SvgCanvas(int width, int height) : VectorCanvas(width, height) {}

    void Text(int x, int y, std::string_view text, TextAnchor anchor, int size) override;
    void VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) override;
    void Clip(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;

    // The complete document.
    std::string Document() const;

protected:
    void Stroke(const Segment& s) override;
    void FillRectangle(const Box& b) override;
    void FillEllipse(const Box& b) override;
    void FillPolygon(const std::vector<Vertex>& vertices) override;

private:
    // The pen's stroke, width and, for a dashed or dotted pen, its dashes.
    std::string StrokeAttributes() const;
    void WriteText(int x, int y, std::string_view text, TextAnchor anchor, int size,
                   const std::string& transform);

    int clips_ = 0;
    bool clipped_ = false;
    std::string body_;
};

// Text with &, <, > and " escaped for XML character data and attribute values.
std::string XmlEscaped(std::string_view text);

} // namespace modeshape
