#include "Session.h"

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
    return Building(std::move(storeys), building.Name(), building.Units());
}

bool Session::HoldsStoreyData(const Building& building) const {
    for (int i = 1; i <= building.StoreyCount(); ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        if (LoadsOf(building.At(i)) != (index < storeyData_.size() ? storeyData_[index] : StoreyLoads{}))
            return false;
    }
    return true;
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
