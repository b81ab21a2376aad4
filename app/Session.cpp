#include "Session.h"

#include <algorithm>

namespace modeshape {

void Session::SetModelPath(const QString& path) {
    if (path == modelPath_)
        return;
    modelPath_ = path;
    Q_EMIT ModelPathChanged();
}

namespace {

Session::StoreyLoads LoadsOf(const Storey& storey) {
    return {storey.Height, storey.Weight, storey.GravityLoad};
}

} // namespace

Building Session::WithStoreyData(const Building& building) const {
    std::vector<Storey> storeys = building.Storeys();
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        const StoreyLoads loads = i < storeyData_.size() ? storeyData_[i] : StoreyLoads{};
        storeys[i].Height = loads.Height;
        storeys[i].Weight = loads.Weight;
        storeys[i].GravityLoad = loads.GravityLoad;
    }
    if (!buildingData_)
        return Building(std::move(storeys), building.Name(), building.Units());
    const Building& data = buildingData_->building;
    return Building(std::move(storeys), data.Name().empty() ? building.Name() : data.Name(), data.Units());
}

bool Session::HoldsStoreyData(const Building& building) const {
    for (int i = 1; i <= building.StoreyCount(); ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        if (LoadsOf(building.At(i)) != (index < storeyData_.size() ? storeyData_[index] : StoreyLoads{}))
            return false;
    }
    return true;
}

void Session::SetBuildingData(std::optional<BuildingFile> data) {
    storeyData_.clear();
    if (data)
        for (const Storey& storey : data->building.Storeys())
            storeyData_.push_back(LoadsOf(storey));
    buildingData_ = std::move(data);
}

bool Session::HasStoreyData() const {
    return std::any_of(storeyData_.begin(), storeyData_.end(),
                       [](const StoreyLoads& s) { return s.Height || s.Weight || s.GravityLoad; });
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
