// The Design Check window's charts as widgets: the drift ratios over the height against their limits, and
// the storey shears of the lateral-force method against the scaled spectrum analysis's. The drawing is
// plot/DesignCharts'.
#pragma once

#include "Charts.h"
#include "plot/DesignCharts.h"

namespace modeshape {

class DriftRatioChart : public Chart {
    Q_OBJECT
public:
    explicit DriftRatioChart(QWidget* parent) : Chart(parent) {}
    void SetRatios(DriftRatios ratios);

protected:
    ChartFrame Frame() const override;
    void Draw(TextCanvas& canvas) const override;

private:
    DriftRatios data_;
};

class DesignShearChart : public Chart {
    Q_OBJECT
public:
    explicit DesignShearChart(QWidget* parent) : Chart(parent) {}
    void SetShears(DesignShears shears);

protected:
    ChartFrame Frame() const override;
    void Draw(TextCanvas& canvas) const override;

private:
    DesignShears data_;
};

} // namespace modeshape
