// modeshape.DesignResult, modeshape.HistoryResult and modeshape.BaseShearCheck: a design check, the
// response history under one record and the records' base shears against the spectrum's, as arrays and
// plain values read from the core's results and tables.
#include "Views.h"

#include "analysis/DesignMembers.h"

#include <pybind11/stl.h>

#include <cmath>

namespace modeshape::python {

namespace {

// A design check's members as Python objects, in DesignMembers' order: the batch tool's "design" object.
py::object ToPython(const DataValue& value) {
    switch (value.kind) {
    case DataValue::Kind::Null:
        break;
    case DataValue::Kind::Boolean:
        return py::bool_(value.boolean);
    case DataValue::Kind::Integer:
        return py::int_(value.integer);
    case DataValue::Kind::Number:
        return std::isfinite(value.number) ? py::object(py::float_(value.number)) : py::object(py::none());
    case DataValue::Kind::Text:
        return py::str(value.text);
    case DataValue::Kind::Array: {
        py::list list;
        for (const DataValue& item : value.items)
            list.append(ToPython(item));
        return list;
    }
    case DataValue::Kind::Object: {
        py::dict dict;
        for (std::size_t i = 0; i < value.keys.size(); ++i)
            dict[py::str(value.keys[i])] = ToPython(value.items[i]);
        return dict;
    }
    }
    return py::none();
}

py::object Finite(Real value) {
    return std::isfinite(value) ? py::object(py::float_(value)) : py::object(py::none());
}

py::array_t<double> Array(const std::vector<Real>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// The time series kept: "time", "ground_acceleration", then each response as a samples x storeys array.
py::dict Series(const HistorySeries& series) {
    py::dict values;
    const auto samples = static_cast<py::ssize_t>(series.Samples());
    py::array_t<double> time(samples);
    for (py::ssize_t k = 0; k < samples; ++k)
        time.mutable_at(k) = static_cast<Real>(k) * series.Step;
    values["time"] = time;
    values["ground_acceleration"] = Array(series.Ground);
    for (int q = 0; q < kHistoryQuantities; ++q) {
        const auto& v = series.Values[static_cast<std::size_t>(q)];
        if (v.empty())
            continue;
        py::array_t<double> array({samples, static_cast<py::ssize_t>(series.Storeys)});
        std::copy(v.begin(), v.end(), array.mutable_data());
        values[py::str(std::string(HistoryQuantityName(static_cast<HistoryQuantity>(q))))] = array;
    }
    return values;
}

// A verdict of every storey, storey 1 first.
py::array_t<bool> Verdicts(const DesignCheckResult& check, bool DesignStorey::*verdict) {
    py::array_t<bool> ok(static_cast<py::ssize_t>(check.Storeys.size()));
    for (std::size_t i = 0; i < check.Storeys.size(); ++i)
        ok.mutable_at(static_cast<py::ssize_t>(i)) = check.Storeys[i].*verdict;
    return ok;
}

} // namespace

// One record's entry of the batch tool's "history" list: "record", "steps", "dt", "damping", "peak"
// and "envelope", named and ordered as ListHistoryValues gives them, then "base_shear_ratio".
py::dict HistoryDict(const HistoryView& view) {
    const HistoryValues& values = view.Values();
    py::dict record;
    record["record"] = values.Record;
    record["steps"] = values.Steps;
    record["dt"] = Finite(values.Step);
    py::list damping;
    for (const Real ratio : values.Damping)
        damping.append(Finite(ratio));
    record["damping"] = damping;
    py::dict peak, envelope;
    for (const auto& [name, value] : values.Peak)
        peak[py::str(std::string(name))] = Finite(value);
    for (const auto& [name, storeys] : values.Envelope) {
        py::list list;
        for (const Real value : storeys)
            list.append(Finite(value));
        envelope[py::str(std::string(name))] = list;
    }
    record["peak"] = peak;
    record["envelope"] = envelope;
    if (const auto& check = view.result->baseShearCheck)
        record["base_shear_ratio"] = Finite(check->Ratios[view.record]);
    return record;
}

py::object DesignObject(const DesignCheckResult& check) { return ToPython(DesignMembers(check)); }

void AddAnalysisViews(py::module_& module) {
    py::class_<DesignView> design(
        module, "DesignResult",
        "The design check against a code's case: the lateral-force method, the spectrum analysis scaled "
        "to it, the drifts against the code's limits and the stability, per storey (storey 1 first) and "
        "overall, with the clause of every failed check.");
    using DV = const DesignView&;
    design
        .def_property_readonly(
            "case", [](DV v) { return v.Check().Case; }, "The case's canonical text.")
        .def_property_readonly(
            "code", [](DV v) { return v.Check().Code; }, "The code: \"ASCE 7-16\".")
        .def_property_readonly(
            "gravity", [](DV v) { return v.Check().Gravity; }, "g in the model's units.")
        .def_property_readonly(
            "period", [](DV v) { return v.Check().Period; }, "T_1.")
        .def_property_readonly(
            "period_used", [](DV v) { return v.Check().PeriodUsed; }, "The lateral-force method's period T.")
        .def_property_readonly(
            "total_weight", [](DV v) { return v.Check().TotalWeight; }, "The sum of the seismic weights.")
        .def_property_readonly(
            "elf_coefficient", [](DV v) { return v.Check().ElfCoefficient; },
            "The code's base-shear coefficient: C_s = V / W, alpha_1.")
        .def_property_readonly(
            "elf_governing", [](DV v) { return v.Check().ElfGoverning; },
            "The equation or rule that set the coefficient: \"ASCE 7-16, 12.8-3\".")
        .def_property_readonly(
            "elf_base_shear", [](DV v) { return v.Check().ElfBaseShear; }, "The lateral-force base shear.")
        .def_property_readonly(
            "rsa_base_shear_unscaled", [](DV v) { return v.Check().RsaBaseShearUnscaled; },
            "The spectrum analysis's base shear before scaling.")
        .def_property_readonly(
            "scale_factor", [](DV v) { return v.Check().ScaleFactor; },
            "The factor on the spectrum analysis's forces, shears and moments.")
        .def_property_readonly(
            "drift_scale_factor", [](DV v) { return v.Check().DriftScaleFactor; },
            "The factor on its drifts.")
        .def_property_readonly(
            "rsa_base_shear", [](DV v) { return v.Check().RsaBaseShear; }, "The scaled base shear.")
        .def_property_readonly(
            "modes_for_90_percent", [](DV v) { return v.Check().ModesForRequiredMass; },
            "The fewest modes whose effective masses reach 90 % of the total mass.")
        .def_property_readonly(
            "notes", [](DV v) { return v.Check().Notes; },
            "What the code asks to be reported, each with its clause.")
        .def_property_readonly(
            "failed", [](DV v) { return v.Check().Failed; },
            "Every failed check with its clause; empty when the building passes.")
        .def_property_readonly(
            "ok", [](DV v) { return v.Check().Ok(); }, "Whether every check passes.")
        .def_property_readonly(
            "drift_ok", [](DV v) { return Verdicts(v.Check(), &DesignStorey::DriftOk); },
            "Whether each storey's drift ratio is within its limit.")
        .def_property_readonly(
            "stability_ok", [](DV v) { return Verdicts(v.Check(), &DesignStorey::StabilityOk); },
            "Whether each storey's stability coefficient passes.")
        .def("__repr__", [](DV v) {
            return "<modeshape.DesignResult: " + v.Check().Code + (v.Check().Ok() ? ", ok>" : ", failed>");
        });
    AddColumns(
        design, &DesignView::Storeys,
        {{"height", "height", "The storey heights."},
         {"elevation", "elevation", "The elevation of the floor above each storey."},
         {"weight", "weight", "The seismic weights."},
         {"gravity_load", "gravity_load", "The gravity loads of the stability check."},
         {"elf_forces", "elf_force", "The lateral-force method's storey forces."},
         {"elf_shears", "elf_shear", "Its storey shears."},
         {"elf_moments", "elf_moment", "Its overturning moments at each storey's foot."},
         {"rsa_forces", "rsa_force", "The spectrum analysis's storey forces, after scaling."},
         {"rsa_shears", "rsa_shear", "Its storey shears, after scaling."},
         {"rsa_moments", "rsa_moment", "Its overturning moments, after scaling."},
         {"elf_drifts", "elf_drift", "The lateral-force drift where the code reports it (NaN else)."},
         {"drifts", "drift", "The design storey drifts, judged."},
         {"drift_ratios", "drift_ratio", "Drift / height."},
         {"drift_limits", "drift_limit", "The allowed ratios; NaN where a drift is reported, not judged."},
         {"stability", "stability_coefficient", "The stability coefficients (theta)."},
         {"stability_limits", "stability_limit", "Their limits (theta_max)."},
         {"stability_factors", "stability_factor", "1 / (1 - theta) where the code asks for it, else 1."},
         {"minimum_shears", "minimum_shear", "GB 50011-2010 5.2.5's least shears (NaN for other codes)."},
         {"minimum_shear_factors", "minimum_shear_factor",
          "The factors that raised the shears to them (1 where met)."}});

    py::class_<HistoryView> history(
        module, "HistoryResult",
        "The response history of the building under one ground-motion record, by modal superposition: "
        "sample k at time k dt, the building at rest at the first sample, displacements relative to the "
        "ground, accelerations absolute; a peak is the largest magnitude at the samples.");
    using HV = const HistoryView&;
    history
        .def_property_readonly(
            "record", [](HV v) { return v.History().Record; }, "The record's name.")
        .def_property_readonly(
            "steps", [](HV v) { return v.History().Steps; }, "The samples in the record.")
        .def_property_readonly(
            "dt", [](HV v) { return v.History().Step; }, "The step between samples, s.")
        .def_property_readonly(
            "damping", [](HV v) { return Array(v.History().ModalDamping); },
            "The damping ratio of each mode, longest period first.")
        .def_property_readonly(
            "peak", [](HV v) { return py::object(HistoryDict(v)["peak"]); },
            "The peak magnitudes, each followed by the time it is first reached: {\"ground_acceleration\", "
            "\"ground_acceleration_time\", \"base_shear\", \"base_shear_time\", \"roof_displacement\", ...}; "
            "drift ratio and base moment only with heights.")
        .def_property_readonly(
            "envelope",
            [](HV v) {
                py::dict envelope;
                for (const auto& [name, storeys] : v.Values().Envelope)
                    envelope[py::str(std::string(name))] = Array(storeys);
                return envelope;
            },
            "The envelopes over the height, arrays storey 1 first: {\"displacement\", "
            "\"displacement_time\", \"drift\", ..., \"acceleration\", \"acceleration_time\"}.")
        .def_property_readonly(
            "base_shear_ratio",
            [](HV v) {
                const auto& check = v.result->baseShearCheck;
                return check ? Finite(check->Ratios[v.record]) : py::object(py::none());
            },
            "The peak base shear's magnitude over the spectrum analysis's base shear (GB 50011-2010 5.1.2 "
            "asks for at least 0.65), the batch tool's \"base_shear_ratio\"; None without a spectrum.")
        .def_property_readonly(
            "series",
            [](HV v) {
                return v.History().Series ? py::object(Series(*v.History().Series)) : py::object(py::none());
            },
            "With history_series: {\"time\", \"ground_acceleration\", then each response as an array of "
            "samples x storeys}; else None.")
        .def("__repr__", [](HV v) {
            return "<modeshape.HistoryResult: " + v.History().Record + ", " +
                   std::to_string(v.History().Steps) + " steps>";
        });

    py::class_<BaseShearCheckView> check(
        module, "BaseShearCheck",
        "GB 50011-2010 5.1.2 (3): each record's peak base shear at least 65 % of the response-spectrum "
        "analysis's, and the records' mean at least 80 % of it.");
    using CV = const BaseShearCheckView&;
    check
        .def_property_readonly(
            "ratios", [](CV v) { return Array(v.Check().Ratios); },
            "Each record's peak base-shear magnitude over the spectrum's base shear, in the order asked: "
            "the records' \"base_shear_ratio\".")
        .def_property_readonly(
            "record_ok",
            [](CV v) {
                const std::vector<bool>& passes = v.Check().RecordPasses;
                py::array_t<bool> ok(static_cast<py::ssize_t>(passes.size()));
                for (std::size_t r = 0; r < passes.size(); ++r)
                    ok.mutable_at(static_cast<py::ssize_t>(r)) = passes[r];
                return ok;
            },
            "Whether each record's ratio is at least record_limit.")
        .def_property_readonly(
            "mean_ratio", [](CV v) { return v.Check().MeanRatio; },
            "The mean of the records' peak base shears over the spectrum's base shear.")
        .def_property_readonly(
            "mean_ok", [](CV v) { return v.Check().MeanPasses; },
            "Whether mean_ratio is at least mean_limit.")
        .def_property_readonly(
            "ok", [](CV v) { return v.Check().Passes; }, "Whether every record and the mean pass.")
        .def_property_readonly(
            "record_limit", [](CV) { return kRecordBaseShearRatio; }, "0.65: the least ratio of a record.")
        .def_property_readonly(
            "mean_limit", [](CV) { return kMeanBaseShearRatio; }, "0.80: the least ratio of the mean.")
        .def("__repr__", [](CV v) {
            return std::string("<modeshape.BaseShearCheck: ") + (v.Check().Passes ? "ok" : "fails") +
                   ", mean " + py::repr(py::float_(v.Check().MeanRatio)).cast<std::string>() + ">";
        });
}

} // namespace modeshape::python
