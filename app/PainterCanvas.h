// A canvas that paints through a QPainter: the drawings at any device pixel ratio and the mode sheet as a
// picture. Figures lie where the pixel canvas puts them (plot/VectorGeometry.h), anti-aliased.
#pragma once

#include "plot/TextCanvas.h"

class QPainter;

namespace modeshape {

class PainterCanvas : public TextCanvas {
public:
    // `painter` is active on a device of `width` x `height` logical pixels.
    PainterCanvas(QPainter& painter, int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { pen_ = color; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void SetBrushColor(Rgb color) override { brush_ = color; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Text(int x, int y, std::string_view text, TextAnchor anchor, int size) override;
    void Clip(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;

private:
    void UsePenAndBrush();

    QPainter& painter_;
    int width_;
    int height_;
    Rgb pen_ = kBlack;
    Rgb brush_ = kWhite;
    int penWidth_ = 1;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace modeshape
