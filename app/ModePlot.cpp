#include "ModePlot.h"

#include "analysis/AnalysisState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace modeshape {

namespace {

constexpr int kTopY = 20;
constexpr int kGroundY = 280;
constexpr int kSpan = kGroundY - kTopY;
constexpr int kDotRadius = 4;
// Keeps far-off dots representable; the surface clips them anyway.
constexpr long double kCoordinateLimit = 1.0e5L;

int RoundHalfEven(long double v) {
    // The default rounding mode is to nearest, halves to even.
    return static_cast<int>(std::nearbyint(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

const std::array<double, MaxStoreys + 1> kZeroRow{};

} // namespace

int StoreyY(int storey, int storeys) {
    return RoundHalfEven(kGroundY - static_cast<long double>(kSpan * storey) / storeys);
}

int DotX(double component, int scale) {
    if (std::isnan(component))
        return kAxisX;
    return RoundHalfEven(kAxisX - static_cast<long double>(scale) * component);
}

void DrawBackground(Canvas& canvas) {
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.SetPenWidth(2);
    canvas.MoveTo(kAxisX, kTopY);
    canvas.LineTo(kAxisX, kGroundY);
    canvas.MoveTo(80, kGroundY);
    canvas.LineTo(100, kGroundY);
    canvas.SetPenWidth(1);
    for (int x = 80; x < 100; x += 5) {
        canvas.MoveTo(x, kGroundY + 5);
        canvas.LineTo(x + 5, kGroundY);
    }
    canvas.SetPenColor(kRed);
    canvas.MoveTo(kAxisX, kGroundY);
}

namespace {

void Dot(Canvas& canvas, int x, int y) {
    canvas.SetBrushColor(kRed);
    canvas.Ellipse(x - kDotRadius, y - kDotRadius, x + kDotRadius, y + kDotRadius);
}

void Spoke(Canvas& canvas, int x, int y) {
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(kAxisX, y);
    canvas.LineTo(x, y);
    canvas.SetPenColor(kRed);
}

void Finish(Canvas& canvas) {
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kWhite);
}

} // namespace

void DrawModeShape(Canvas& canvas, std::span<const double> shape, int storeys) {
    DrawBackground(canvas);
    for (int i = 1; i <= storeys; ++i) {
        const int x = DotX(shape[i], kStaticScale);
        const int y = StoreyY(i, storeys);
        Dot(canvas, x, y);
        canvas.LineTo(x, y);
        Spoke(canvas, x, y);
    }
    Finish(canvas);
}

void DrawAnimationShape(Canvas& canvas, std::span<const double> shape, int storeys, int scale) {
    DrawBackground(canvas);
    for (int i = 1; i <= storeys; ++i) {
        const int x = DotX(shape[i], scale);
        const int y = StoreyY(i, storeys);
        canvas.LineTo(x, y);
        Dot(canvas, x, y);
        Spoke(canvas, x, y);
    }
    Finish(canvas);
}

void AnimationState::Step() {
    // The flag as it was at the start of the tick decides the direction of this step.
    if (AnimRising)
        AnimAmplitude += 5;
    else
        AnimAmplitude -= 5;
    if (AnimAmplitude > 50)
        AnimRising = !AnimRising;
    if (AnimAmplitude < -50)
        AnimRising = !AnimRising;
}

ShapeRow StoredShape(const AnalysisState& s, int eigenIndex) {
    const matrx2& norm = s.NormShape;
    const int held = std::clamp(std::min(norm.Rows(), norm.Cols()) - 1, 0, MaxStoreys);
    if (held == 0)
        return {kZeroRow, 0};
    if (eigenIndex < 0 || eigenIndex > held)
        return {kZeroRow, held};
    return {std::span<const double>(norm[eigenIndex], static_cast<std::size_t>(held) + 1), held};
}

} // namespace modeshape
