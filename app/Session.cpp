#include "Session.h"

namespace modeshape {

void Session::SetModelPath(const QString& path) {
    if (path == modelPath_)
        return;
    modelPath_ = path;
    Q_EMIT ModelPathChanged();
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
