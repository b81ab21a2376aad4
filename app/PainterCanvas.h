// A canvas that paints through a QPainter: the drawings at any device pixel ratio and the mode sheet as a
// picture, and the charts. Figures lie where the pixel canvas puts them (VectorCanvas), anti-aliased.
#pragma once

#include "plot/VectorGeometry.h"

class QPainter;

namespace modeshape {

class PainterCanvas : public VectorCanvas {
public:
    // `painter` is active on a device of `width` x `height` logical pixels.
    PainterCanvas(QPainter& painter, int width, int height);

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
    void UsePenAndBrush();

    QPainter& painter_;
};

} // namespace modeshape
