#include "DesignCharts.h"

namespace modeshape {

void DriftRatioChart::SetRatios(DriftProfile ratios) {
    data_ = std::move(ratios);
    SetHasData(tr("Drift ratio"), tr("Storey"));
}

ChartFrame DriftRatioChart::Frame() const { return DriftProfileFrame(Bounds(), data_, Texts()); }

void DriftRatioChart::Draw(TextCanvas& canvas) const {
    DrawDriftProfileChart(canvas, Bounds(), data_, Texts());
}

void DesignShearChart::SetShears(ShearComparison shears) {
    data_ = std::move(shears);
    SetHasData(tr("Storey shear"), tr("Storey"));
}

ChartFrame DesignShearChart::Frame() const { return ShearComparisonFrame(Bounds(), data_, Texts()); }

void DesignShearChart::Draw(TextCanvas& canvas) const {
    DrawShearComparisonChart(canvas, Bounds(), data_, Texts());
}

} // namespace modeshape
