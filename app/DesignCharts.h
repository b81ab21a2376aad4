// The Design Check window's charts as widgets: the drift ratios over the height against their limits, and
// the storey shears of the lateral-force method against the scaled spectrum analysis's. The drawing is
// plot/DesignReportCharts', the same as the report's.
#pragma once

#include "Charts.h"
#include "plot/DesignReportCharts.h"

namespace modeshape {

class DriftRatioChart : public Chart {
    Q_OBJECT
public:
    explicit DriftRatioChart(QWidget* parent) : Chart(parent) {}
    void SetRatios(DriftProfile ratios);

protected:
    ChartFrame Frame() const override;
    void Draw(TextCanvas& canvas) const override;

private:
    DriftProfile data_;
};

class DesignShearChart : public Chart {
    Q_OBJECT
public:
    explicit DesignShearChart(QWidget* parent) : Chart(parent) {}
    void SetShears(ShearComparison shears);

protected:
    ChartFrame Frame() const override;
    void Draw(TextCanvas& canvas) const override;

private:
    ShearComparison data_;
};

} // namespace modeshape
