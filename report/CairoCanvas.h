// The plot/ text canvas onto a cairo context: the charts and the mode sheet drawn into the report as
// vectors, their texts set with Pango. Canvas pixels are the context's user units at the time of
// drawing, so the caller places and scales a drawing with the context's transform.
#pragma once

#include "PangoText.h"
#include "plot/VectorGeometry.h"

namespace modeshape {

class CairoCanvas : public VectorCanvas {
public:
    CairoCanvas(cairo_t* cr, const PangoText& text, int width, int height);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void Text(int x, int y, std::string_view text, TextAnchor anchor, int size) override;
    void VerticalText(int x, int y, std::string_view text, TextAnchor anchor, int size) override;
    void Clip(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;

protected:
    void Stroke(const Segment& s) override;
    void FillRectangle(const Box& b) override;
    void FillEllipse(const Box& b) override;
    void FillPolygon(const std::vector<Vertex>& vertices) override;

private:
    void SetPen(bool squareCaps);
    void SetSource(Rgb colour);
    void FillAndStroke();
    // Text with its baseline's anchor point at the user-space origin.
    void WriteText(std::string_view text, TextAnchor anchor, int size);

    cairo_t* cr_;
    const PangoText& text_;
    bool clipped_ = false;
};

} // namespace modeshape
