#include "DesignCharts.h"

namespace modeshape {

void DriftRatioChart::SetRatios(DriftRatios ratios) {
    data_ = std::move(ratios);
    SetHasData(tr("Drift ratio"), tr("Storey"));
}

ChartFrame DriftRatioChart::Frame() const { return DriftRatioFrame(Bounds(), data_, Texts()); }

void DriftRatioChart::Draw(TextCanvas& canvas) const {
    DrawDriftRatioChart(canvas, Bounds(), data_, Texts());
}

void DesignShearChart::SetShears(DesignShears shears) {
    data_ = std::move(shears);
    SetHasData(tr("Storey shear"), tr("Storey"));
}

ChartFrame DesignShearChart::Frame() const { return DesignShearFrame(Bounds(), data_, Texts()); }

void DesignShearChart::Draw(TextCanvas& canvas) const {
    DrawDesignShearChart(canvas, Bounds(), data_, Texts());
}

} // namespace modeshape
