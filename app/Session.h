// The study the window works on: the building of the last calculation, its results and the model file
// the input came from. The main window, the analysis windows and the exports observe it instead of
// reading the calculation's working state.
#pragma once

#include "analysis/Analyze.h"
#include "files/BuildingFile.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace modeshape {

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr) : QObject(parent) {}

    // The results of the last calculation that ran to its end, as long as no later one has begun its
    // stages: what the main window shows, saves and draws. nullptr when there are none.
    const AnalysisResult* Results() const { return results_.get(); }
    std::shared_ptr<const AnalysisResult> SharedResults() const { return results_; }
    // Whether the last Calc ran to its end: a Calc that fails while reading its input leaves the results
    // of the one before on show, but they no longer describe the input.
    bool ResultsCurrent() const { return current_ && results_; }
    // The building the results are of.
    const Building* ResultBuilding() const { return results_ ? &results_->Model() : nullptr; }

    // The model file the input was last opened from or saved to; empty for the built-in example.
    const QString& ModelPath() const { return modelPath_; }
    void SetModelPath(const QString& path);

    // What the building file the input was opened from (or saved to) gives beyond the grid's masses and
    // stiffnesses: the storeys' heights, weights and gravity loads, the unit system, the name and the
    // design case. nullopt for a .dat file and the built-in example.
    const std::optional<BuildingFile>& BuildingData() const { return buildingData_; }
    void SetBuildingData(std::optional<BuildingFile> data) { buildingData_ = std::move(data); }
    // Whether BuildingData() gives a height, weight or gravity load, which a .dat file cannot keep.
    bool HasStoreyData() const;
    // The grid's building with BuildingData()'s storey data (storey by storey, as far as both go), its
    // unit system and its name where it has one.
    Building WithBuildingData(const Building& grid) const;

    // A calculation starts its stages: from here on the earlier results are gone.
    void BeginCalculation();
    // A calculation ran to its end.
    void Finish(AnalysisResult result);
    // A calculation failed; the results stay only where its stages had not begun.
    void Fail();

Q_SIGNALS:
    // Results(), or whether they are current, changed.
    void ResultsChanged();
    void ModelPathChanged();

private:
    std::shared_ptr<const AnalysisResult> results_;
    bool current_ = false;
    QString modelPath_;
    std::optional<BuildingFile> buildingData_;
};

} // namespace modeshape
