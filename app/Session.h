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
#include <vector>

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

    // The storey heights, weights and gravity loads, storey 1 first, from the building file opened or the
    // Design Check window: what each Calc adds to the masses and stiffnesses it reads. A storey beyond
    // them has none.
    struct StoreyLoads {
        std::optional<Real> Height, Weight, GravityLoad;
        friend bool operator==(const StoreyLoads&, const StoreyLoads&) = default;
    };
    const std::vector<StoreyLoads>& StoreyData() const { return storeyData_; }
    void SetStoreyData(std::vector<StoreyLoads> storeys) { storeyData_ = std::move(storeys); }
    // `building` with StoreyData() in its storeys, and the unit system and name (where it has one) of
    // BuildingData().
    Building WithStoreyData(const Building& building) const;
    // Whether `building` holds StoreyData() in every storey it has.
    bool HoldsStoreyData(const Building& building) const;
    // What the building file the input was opened from (or saved to) gives beyond the grid's masses and
    // stiffnesses: the storeys' heights, weights and gravity loads, the unit system, the name and the
    // design case. nullopt for a .dat file and the built-in example. Setting it also sets StoreyData()
    // to the file's storeys (to none for nullopt: a .dat file has none).
    const std::optional<BuildingFile>& BuildingData() const { return buildingData_; }
    void SetBuildingData(std::optional<BuildingFile> data);
    // Whether StoreyData() gives a height, weight or gravity load, which a .dat file cannot keep.
    bool HasStoreyData() const;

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
    std::vector<StoreyLoads> storeyData_;
    std::optional<BuildingFile> buildingData_;
};

} // namespace modeshape
