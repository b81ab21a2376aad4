// The Modal Properties window: participation factors, effective masses and mass ratios of the modes of the
// last calculation, as a table and a chart.
#pragma once

#include "AnalysisWindow.h"
#include "analysis/ModalProperties.h"

#include <optional>

namespace modeshape {

class MassRatioChart;

class ModalWindow : public AnalysisWindow {
    Q_OBJECT
public:
    // A window of its own, owned by `form`.
    explicit ModalWindow(TForm1& form);

    // The modal properties of the results when the last Calc completed, otherwise that there are none.
    void Refresh() override;

    // What the window shows; nothing while there are no current results.
    const std::optional<ModalProperties>& Shown() const { return shown_; }

    MassRatioChart* Chart = nullptr;

protected:
    bool HasFigures() const override { return shown_.has_value(); }
    std::string Csv() const override;
    void ClearFigures(const QString& why) override;

private:
    void ShowProperties(const ModalProperties& mp);

    std::optional<ModalProperties> shown_;
};

} // namespace modeshape
