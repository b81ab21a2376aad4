#include "Session.h"

#include <algorithm>

namespace modeshape {

void Session::SetModelPath(const QString& path) {
    if (path == modelPath_)
        return;
    modelPath_ = path;
    Q_EMIT ModelPathChanged();
}

bool Session::HasStoreyData() const {
    if (!buildingData_)
        return false;
    const std::vector<Storey>& storeys = buildingData_->building.Storeys();
    return std::any_of(storeys.begin(), storeys.end(),
                       [](const Storey& s) { return s.Height || s.Weight || s.GravityLoad; });
}

Building Session::WithBuildingData(const Building& grid) const {
    if (!buildingData_)
        return grid;
    const Building& data = buildingData_->building;
    std::vector<Storey> storeys = grid.Storeys();
    for (std::size_t i = 0; i < storeys.size() && i < data.Storeys().size(); ++i) {
        const Storey& given = data.Storeys()[i];
        storeys[i].Height = given.Height;
        storeys[i].Weight = given.Weight;
        storeys[i].GravityLoad = given.GravityLoad;
    }
    return Building(std::move(storeys), data.Name().empty() ? grid.Name() : data.Name(), data.Units());
}

void Session::BeginCalculation() {
    results_.reset();
    current_ = false;
    Q_EMIT ResultsChanged();
}

void Session::Finish(AnalysisResult result) {
    results_ = std::make_shared<const AnalysisResult>(std::move(result));
    current_ = true;
    Q_EMIT ResultsChanged();
}

void Session::Fail() {
    current_ = false;
    Q_EMIT ResultsChanged();
}

} // namespace modeshape
