// The one analysis call: a building in, one immutable result out, with the modes, the analyses built on
// them and the warnings met on the way. The window and the batch tool are two views of this call.
#pragma once

#include "Analysis.h"
#include "Building.h"
#include "DesignCheck.h"
#include "ModalProperties.h"
#include "ResponseHistory.h"
#include "ResponseSpectrum.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modeshape {

// A response-spectrum analysis to run on the modes.
struct SpectrumRequest {
    Spectrum spectrum;
    ResponseSpectrumOptions options;
};

// What to compute beyond the modes. The modal properties are also computed whenever an analysis that
// needs them is asked for.
struct AnalysisRequest {
    bool Modal = false;
    const SpectrumRequest* Spectrum = nullptr; // kept by the caller for the call's duration
    const HistoryRequest* History = nullptr;   // the records already read; kept by the caller likewise
    const DesignRequest* Design = nullptr;     // the same; needs storey heights
};

class AnalysisResult {
public:
    const Building& Model() const { return building_; }
    // The faithful results: periods, mode order, eigenvalues and vectors, shapes and normalised shapes.
    const AnalysisState& Modes() const { return state_; }
    int StoreyCount() const { return state_.StoreyCount; }
    int Rotations() const { return rotations_; }
    // The solver's warnings, in the order they were met.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Present when asked for (or needed by another analysis that was).
    const std::optional<ModalProperties>& Modal() const { return modal_; }
    const std::optional<ResponseSpectrumResult>& Response() const { return response_; }
    // One per record of the history request, in its order; empty when none was asked for.
    const std::vector<HistoryResult>& History() const { return history_; }
    const std::optional<DesignCheckResult>& Design() const { return design_; }

private:
    friend struct AnalysisAccess;

    Building building_;
    AnalysisState state_;
    int rotations_ = 0;
    std::vector<std::string> warnings_;
    std::optional<ModalProperties> modal_;
    std::optional<ResponseSpectrumResult> response_;
    std::vector<HistoryResult> history_;
    std::optional<DesignCheckResult> design_;
};

// Calculates the building's modes and what `request` asks for. hooks.warning also receives every
// warning as it is met, during the calculation (the window shows its box from there). Throws the first
// error: a floating-point fault names its message, an analysis option out of range names the option.
AnalysisResult Analyze(const Building& building, const AnalysisRequest& request = {},
                       const CalcHooks& hooks = {});

// The same, calculated in `state`, which afterwards holds what the calculation left there, also when it
// fails: the window keeps its program-wide analysis state so.
AnalysisResult Analyze(const Building& building, const AnalysisRequest& request, const CalcHooks& hooks,
                       AnalysisState& state);

// The analyses `request` asks for on the modes of an earlier result, which are not calculated again;
// what the earlier result holds and the request does not ask for is kept.
AnalysisResult Analyze(const AnalysisResult& modes, const AnalysisRequest& request);

} // namespace modeshape
