#include "Request.h"

#include "analysis/SpectrumSettings.h"
#include "analysis/Tables.h"
#include "files/SpectrumTableFile.h"

namespace modeshape::python {

namespace {

constexpr std::array kUnitSystems = {UnitSystem::TonneKilonewtonMetre, UnitSystem::KilogramNewtonMetre,
                                     UnitSystem::KipInch, UnitSystem::KipFoot};

std::size_t IndexOf(UnitSystem units) { return static_cast<std::size_t>(units); }

} // namespace

std::shared_ptr<const Request> Request::Read(const py::object& spectrum, const std::string& combination,
                                             const py::object& damping, const py::object& gravity,
                                             double scale) {
    auto request = std::make_shared<Request>();
    if (spectrum.is_none())
        return request;
    const auto text = spectrum.cast<std::string>();
    // In the batch tool's order, so that the first problem is the one it names.
    SpectrumChoice choice = ParseSpectrumChoice(text);
    ResponseSpectrumOptions options;
    options.Scale = scale;
    options.Combination = ParseCombination(combination);
    std::optional<DampingSetting> dampingSetting;
    if (!damping.is_none())
        dampingSetting = DampingSetting{damping.cast<double>(), py::str(damping).cast<std::string>()};
    const SpectrumRequest common = MakeSpectrumRequest(std::move(choice), text, options, dampingSetting,
                                                       {"spectrum", "damping"}, ReadSpectrumTableFile);
    for (const UnitSystem units : kUnitSystems) {
        SpectrumRequest& own = request->spectra_[IndexOf(units)].emplace(common);
        own.options.Gravity = gravity.is_none() ? StandardGravity(units) : gravity.cast<double>();
    }
    return request;
}

AnalysisRequest Request::For(const Building& building) const {
    AnalysisRequest request;
    request.Modal = true;
    if (const auto& spectrum = spectra_[IndexOf(building.Units())])
        request.Spectrum = &*spectrum;
    return request;
}

Calculation Calculate(const Building& building, const Request& request) {
    Calculation calculation;
    CalcHooks hooks;
    hooks.warning = [&](const std::string& message) { calculation.warnings.push_back(message); };
    try {
        auto analysed = std::make_shared<Analysed>();
        analysed->result = Analyze(building, request.For(building), hooks);
        analysed->modes = ModalPropertiesTable(*analysed->result.Modal());
        if (const auto& response = analysed->result.Response()) {
            analysed->storeys = StoreyResponseTable(*response);
            analysed->spectrumModes = SpectrumModeTable(*response);
        }
        calculation.result = std::move(analysed);
    } catch (...) {
        calculation.error = std::current_exception();
    }
    return calculation;
}

} // namespace modeshape::python
