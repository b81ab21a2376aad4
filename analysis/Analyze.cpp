#include "Analyze.h"

#include <utility>

namespace modeshape {

// Fills a result in the order the call defines: modes, then the analyses on them.
struct AnalysisAccess {
    static void CalculateModes(AnalysisResult& result, const Building& building, const CalcHooks& hooks,
                               AnalysisState& state) {
        const int n = building.StoreyCount();
        state.StoreyCount = n;
        for (int i = 1; i <= n; ++i) {
            state.Stiff[i] = building.At(i).Stiffness;
            state.Mass[i] = building.At(i).Mass;
        }
        CalcHooks collecting = hooks;
        collecting.warning = [&result, &hooks](const std::string& message) {
            result.warnings_.push_back(message);
            if (hooks.warning)
                hooks.warning(message);
        };
        // The work matrix belongs to this calculation and is released with it, also on an error.
        matrx2 work;
        result.rotations_ = RunStages(state, work, collecting);
        result.building_ = building;
    }

    static void AddAnalyses(AnalysisResult& result, const AnalysisRequest& request) {
        if ((request.Modal || request.Spectrum || request.Design) && !result.modal_)
            result.modal_ = ComputeModalProperties(result.state_);
        if (request.Spectrum)
            result.response_ = ComputeResponseSpectrum(result.state_, *result.modal_,
                                                       request.Spectrum->spectrum, request.Spectrum->options);
        if (request.History) {
            if (!result.modal_)
                result.modal_ = ComputeModalProperties(result.state_);
            result.history_ =
                ComputeResponseHistories(result.state_, *result.modal_, result.building_, *request.History);
        }
        if (request.Design)
            result.design_ = CheckDesign(result.building_, result.state_, *result.modal_, *request.Design);
    }

    static AnalysisState& State(AnalysisResult& result) { return result.state_; }
};

AnalysisResult Analyze(const Building& building, const AnalysisRequest& request, const CalcHooks& hooks) {
    AnalysisResult result;
    AnalysisAccess::CalculateModes(result, building, hooks, AnalysisAccess::State(result));
    AnalysisAccess::AddAnalyses(result, request);
    return result;
}

AnalysisResult Analyze(const Building& building, const AnalysisRequest& request, const CalcHooks& hooks,
                       AnalysisState& state) {
    AnalysisResult result;
    AnalysisAccess::CalculateModes(result, building, hooks, state);
    AnalysisAccess::State(result) = state;
    AnalysisAccess::AddAnalyses(result, request);
    return result;
}

AnalysisResult Analyze(const AnalysisResult& modes, const AnalysisRequest& request) {
    AnalysisResult result = modes;
    AnalysisAccess::AddAnalyses(result, request);
    return result;
}

} // namespace modeshape
