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
// The ground: a line from kGroundLeft to kGroundRight, hatched below every kHatchStep pixels.
constexpr int kGroundLeft = 80;
constexpr int kGroundRight = 100;
constexpr int kHatchStep = 5;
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
    canvas.MoveTo(kGroundLeft, kGroundY);
    canvas.LineTo(kGroundRight, kGroundY);
    canvas.SetPenWidth(1);
    for (int x = kGroundLeft; x < kGroundRight; x += kHatchStep) {
        canvas.MoveTo(x, kGroundY + kHatchStep);
        canvas.LineTo(x + kHatchStep, kGroundY);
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

void DrawStaticShape(Canvas& canvas, std::span<const double> shape, int storeys) {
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
        AnimAmplitude += kAnimationStep;
    else
        AnimAmplitude -= kAnimationStep;
    if (AnimAmplitude > kAnimationTurn)
        AnimRising = !AnimRising;
    if (AnimAmplitude < -kAnimationTurn)
        AnimRising = !AnimRising;
}

ShapeRow StoredShape(const AnalysisState& s, int eigenIndex) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        return {kZeroRow, 0};
    if (eigenIndex < 0 || eigenIndex > n)
        return {kZeroRow, n};
    return {std::span<const double>(s.NormShape[eigenIndex], static_cast<std::size_t>(n) + 1), n};
}

} // namespace modeshape
