// The mode shape drawing: a vertical axis on hatched ground with one dot per storey, displaced sideways by
// the storey's normalised shape component, and the swinging animation of it.
#pragma once

#include "Canvas.h"

#include <span>

namespace modeshape {

struct AnalysisState;

inline constexpr int kPlotWidth = 180;
inline constexpr int kPlotHeight = 300;
inline constexpr int kAxisX = 90;
inline constexpr int kStaticScale = 50;

// The animation's amplitude steps by kAnimationStep and turns once past +-kAnimationTurn.
inline constexpr int kAnimationStep = 5;
inline constexpr int kAnimationTurn = 50;

// y of storey i of n: round(280 - 260 i / n), halves to even.
int StoreyY(int storey, int storeys);
// x of a dot: round(90 - scale * component), halves to even; a positive component moves it left.
int DotX(double component, int scale);

// Frame, axis, ground and hatch; leaves a red pen at the foot of the axis.
void DrawBackground(Canvas& canvas);

// shape[1..storeys] drawn at scale 50: dot, then the red line to it, then the blue line from the axis.
void DrawStaticShape(Canvas& canvas, std::span<const double> shape, int storeys);

// One animation frame at `scale`: the red line first, then the dot, then the blue line.
void DrawAnimationShape(Canvas& canvas, std::span<const double> shape, int storeys, int scale);

// Amplitude of the animation; never reset while the program runs.
struct AnimationState {
    int AnimAmplitude = 0;
    bool AnimRising = false;

    // Advances one tick: steps of kAnimationStep between -55 and 55, turning once past +-kAnimationTurn.
    void Step();
};

// Row `eigenIndex` of the normalised shapes of the complete results and how many storeys of it may be
// read (AnalysisState::CompleteStoreys). Without complete results, and for a row outside them, the row
// reads as all zeros.
struct ShapeRow {
    std::span<const double> shape;
    int storeys = 0;
};
ShapeRow StoredShape(const AnalysisState& s, int eigenIndex);

} // namespace modeshape
