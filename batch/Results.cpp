#include "Results.h"

#include "Json.h"
#include "files/SpectrumTableFile.h"
#include "numeric/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace modeshape {

namespace {

using ordered_json = nlohmann::ordered_json;

// A number of the command line: '.' whatever the locale, correctly rounded, like the spectrum's own
// parameters.
Real OptionNumber(const std::string& name, const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw Error(name + " needs a number written with '.', not '" + text + "'");
    return value;
}

// Whether the spectrum's text names its own damping ("...,damping=3").
bool NamesDamping(const std::string& choice) {
    std::string lower = choice;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("damping") != std::string::npos && lower.rfind("table:", 0) != 0;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string CsvNumber(Real value) { return JsonNumber(value); }

} // namespace

std::optional<SpectrumRequest> ReadSpectrumRequest(const BatchOptions& options) {
    if (!options.spectrum)
        return std::nullopt;
    ResponseSpectrumOptions settings;
    SpectrumChoice choice = ParseSpectrumChoice(*options.spectrum);
    if (options.gravity)
        settings.Gravity = OptionNumber("--gravity", *options.gravity);
    if (options.scale)
        settings.Scale = OptionNumber("--scale", *options.scale);
    if (options.combination)
        settings.Combination = ParseCombination(*options.combination);

    // One damping ratio serves the spectrum and the CQC correlation; EN 1998-1 writes it in percent.
    const auto spectrumDamping = [&]() -> std::optional<Real> {
        if (const auto* gb = std::get_if<Gb50011Parameters>(&choice))
            return gb->Damping;
        if (const auto* ec8 = std::get_if<Ec8Parameters>(&choice))
            return ec8->Damping / 100.0;
        return std::nullopt;
    }();
    if (options.damping) {
        const Real damping = OptionNumber("--damping", *options.damping);
        if (NamesDamping(*options.spectrum) && spectrumDamping && *spectrumDamping != damping)
            throw Error("--damping " + *options.damping +
                        " is not the damping that --spectrum names; give it once");
        settings.Damping = damping;
        if (auto* gb = std::get_if<Gb50011Parameters>(&choice))
            gb->Damping = damping;
        if (auto* ec8 = std::get_if<Ec8Parameters>(&choice))
            ec8->Damping = damping * 100.0;
        // The spectrum checks the value it is given, in its own terms.
        choice = ParseSpectrumChoice(FormatSpectrumChoice(choice));
    } else if (spectrumDamping) {
        settings.Damping = *spectrumDamping;
    }
    Spectrum spectrum = MakeSpectrum(choice, ReadSpectrumTableFile);
    return SpectrumRequest{std::move(spectrum), settings};
}

void AddModalResults(ModelResults& results, const SpectrumRequest* spectrum) {
    results.modal = ComputeModalProperties(results.state);
    if (spectrum)
        results.response =
            ComputeResponseSpectrum(results.state, *results.modal, spectrum->spectrum, spectrum->options);
}

ordered_json ResultJson(const ModelResults& results) {
    const ModalProperties& modal = *results.modal;
    ordered_json json;
    json["storeys"] = modal.Storeys;
    json["rotations"] = results.rotations;
    json["total_mass"] = modal.TotalMass;
    json["modes_for_90_percent"] = modal.ModesForRequiredMass;
    auto& modes = json["modes"] = ordered_json::array();
    for (const ModeProperties& m : modal.Modes) {
        ordered_json& mode = modes.emplace_back();
        mode["mode"] = m.Mode;
        mode["period"] = m.Period;
        mode["frequency"] = m.Frequency;
        mode["circular_frequency"] = m.CircularFrequency;
        mode["participation_factor"] = m.Participation;
        mode["effective_mass"] = m.EffectiveMass;
        mode["mass_ratio"] = m.MassRatio;
        mode["cumulative_mass_ratio"] = m.CumulativeRatio;
        auto& shape = mode["shape"] = ordered_json::array();
        for (int i = 1; i <= modal.Storeys; ++i)
            shape.push_back(m.Shape[static_cast<std::size_t>(i)]);
    }
    if (results.response) {
        const ResponseSpectrumResult& r = *results.response;
        ordered_json& rs = json["response_spectrum"];
        rs["spectrum"] = r.SpectrumDescription;
        rs["damping"] = r.Options.Damping;
        rs["gravity"] = r.Options.Gravity;
        rs["scale"] = r.Options.Scale;
        rs["combination"] = Lower(CombinationName(r.Options.Combination));
        rs["base_shear"] = r.BaseShear;
        auto& modal_shear = rs["modal_base_shear"] = ordered_json::array();
        for (const ModeResponse& m : r.Modes)
            modal_shear.push_back(m.BaseShear);
        auto& storeys = rs["storeys"] = ordered_json::array();
        for (int i = 1; i <= r.Storeys; ++i) {
            const auto k = static_cast<std::size_t>(i);
            storeys.push_back(ordered_json{{"storey", i},
                                           {"force", r.Force[k]},
                                           {"shear", r.Shear[k]},
                                           {"displacement", r.Displacement[k]},
                                           {"drift", r.Drift[k]}});
        }
    }
    return json;
}

std::string ModesCsv(const ModalProperties& modal) {
    std::string csv =
        "mode,period,frequency,circular_frequency,participation_factor,effective_mass,mass_ratio,"
        "cumulative_mass_ratio\r\n";
    for (const ModeProperties& m : modal.Modes) {
        csv += std::to_string(m.Mode);
        for (const Real value : {m.Period, m.Frequency, m.CircularFrequency, m.Participation, m.EffectiveMass,
                                 m.MassRatio, m.CumulativeRatio})
            csv.append(",").append(CsvNumber(value));
        csv += "\r\n";
    }
    return csv;
}

std::string StoreysCsv(const ResponseSpectrumResult& r) {
    std::string csv = "storey,force,shear,displacement,drift\r\n";
    for (int i = 1; i <= r.Storeys; ++i) {
        const auto k = static_cast<std::size_t>(i);
        csv += std::to_string(i);
        for (const Real value : {r.Force[k], r.Shear[k], r.Displacement[k], r.Drift[k]})
            csv.append(",").append(CsvNumber(value));
        csv += "\r\n";
    }
    return csv;
}

} // namespace modeshape
