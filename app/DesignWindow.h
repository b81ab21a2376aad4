// The Design Check window: the storeys' heights, seismic weights and gravity loads (kept in the session for
// every Calc), a design case chosen by code from its parameter page, the combination and the damping; and
// the check of the last calculation against it: per storey with failing cells marked and their clauses,
// the overall figures, the verdict listing every failed check, and the drift ratios and storey shears over
// the height.
#pragma once

#include "AnalysisWindow.h"
#include "Session.h"
#include "analysis/Analyze.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;

namespace modeshape {

class DesignShearChart;
class DriftRatioChart;

class DesignWindow : public AnalysisWindow {
    Q_OBJECT
public:
    // A window of its own, owned by `form`; it starts with the first code's defaults, CQC and 5 % damping.
    explicit DesignWindow(TForm1& form);

    // Reads the storeys and the case; a value that is not a number or out of range is reported and nothing
    // changes. The storeys go to the session; where the results do not hold them yet, a Calc follows (as the
    // Calc button), else the check is made on the current results.
    void Apply();
    // After a Calc: the storeys of the session, and the check with the case last applied.
    void Refresh() override;
    // Fills every storey's height with the one in AllHeights.
    void SetAllHeights();

    const std::optional<DesignCheckResult>& Shown() const { return shown_; }
    // The case of the check on show; nullptr while none is.
    const DesignRequest* Applied() const { return shown_ && applied_ ? &*applied_ : nullptr; }

    // The storeys: height, weight, gravity load. A weight or load left to its default shows it in grey.
    QTableWidget* Storeys = nullptr;
    QLineEdit* AllHeights = nullptr;
    QPushButton* SetHeightsButton = nullptr;
    QComboBox* Code = nullptr; // over kDesignCodes
    QStackedWidget* Pages = nullptr;
    QLineEdit* Damping = nullptr;
    QComboBox* Combination = nullptr;
    QPushButton* ApplyButton = nullptr;
    QLabel* Verdict = nullptr;
    DriftRatioChart* DriftPlot = nullptr;
    DesignShearChart* ShearPlot = nullptr;

    enum StoreyColumn { kHeight, kWeight, kLoad };

protected:
    bool HasFigures() const override { return shown_.has_value(); }
    std::string Csv() const override;
    void ClearFigures(const QString& why) override;

private:
    QWidget* MakeInputs();
    DesignRequest ReadRequest() const;
    std::vector<Session::StoreyLoads> ReadStoreys() const;
    // The session's storeys in the table, one row per storey of the results (of the data without them).
    void FillStoreys();
    // The units of the results' building in the storeys' headers and the shear chart's axis.
    void ShowUnits();
    void ShowResult(const DesignCheckResult& result);
    // The verdict's room: its lines, up to a few; more scroll.
    void FitVerdict(std::size_t lines);

    std::optional<DesignRequest> applied_;
    std::optional<DesignCheckResult> shown_;
    bool filling_ = false;
    QScrollArea* verdictScroller_ = nullptr;
    QLabel* allHeightsLabel_ = nullptr;
};

} // namespace modeshape
