// modeshape.Result and its parts: every figure read from the tables and the JSON object the batch tool
// writes, so that the module and the tool cannot disagree.
#include "Bindings.h"

#include "analysis/DesignMembers.h"
#include "analysis/Tables.h"
#include "analysis/Units.h"
#include "batch/Results.h"
#include "numeric/Text.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <variant>

namespace modeshape::python {

namespace {

// A column of a table as a numpy array: int64 for counts, float64 for the rest.
py::array ColumnArray(const Table& table, std::string_view key) {
    const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                     [&](const Column& c) { return c.key == key; });
    if (column == table.columns.end())
        throw Error("the table has no column \"" + std::string(key) + "\"");
    const auto c = static_cast<std::size_t>(column - table.columns.begin());
    const auto rows = static_cast<py::ssize_t>(table.rows.size());
    if (!table.rows.empty() && std::holds_alternative<int>(table.rows.front()[c])) {
        py::array_t<std::int64_t> values(rows);
        for (py::ssize_t r = 0; r < rows; ++r)
            values.mutable_at(r) = std::get<int>(table.rows[static_cast<std::size_t>(r)][c]);
        return values;
    }
    py::array_t<double> values(rows);
    for (py::ssize_t r = 0; r < rows; ++r)
        values.mutable_at(r) = std::get<Real>(table.rows[static_cast<std::size_t>(r)][c]);
    return values;
}

py::dict TableColumns(const Table& table) {
    py::dict columns;
    for (const Column& column : table.columns)
        columns[py::str(std::string(column.key))] = ColumnArray(table, column.key);
    return columns;
}

// The JSON value as Python objects; a number that is not finite is None, as the batch tool writes it.
py::object ToPython(const nlohmann::ordered_json& value) {
    using json = nlohmann::ordered_json;
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return py::none();
    case json::value_t::boolean:
        return py::bool_(value.get<bool>());
    case json::value_t::number_integer:
        return py::int_(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return py::int_(value.get<std::uint64_t>());
    case json::value_t::number_float: {
        const double number = value.get<double>();
        return std::isfinite(number) ? py::object(py::float_(number)) : py::object(py::none());
    }
    case json::value_t::string:
        return py::str(value.get_ref<const std::string&>());
    case json::value_t::array: {
        py::list list;
        for (const json& element : value)
            list.append(ToPython(element));
        return list;
    }
    case json::value_t::object: {
        py::dict dict;
        for (const auto& [key, member] : value.items())
            dict[py::str(key)] = ToPython(member);
        return dict;
    }
    case json::value_t::binary:
        break;
    }
    throw Error("a JSON value of an unexpected type");
}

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

// One record's entry of the batch tool's "history" list: "record", "steps", "dt", "damping", "peak"
// and "envelope", named and ordered as ListHistoryValues gives them.
py::dict HistoryDict(const HistoryValues& values) {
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
    return record;
}

py::array_t<double> Array(const std::vector<Real>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// The views share the result: a view outlives the Result object it came from.
struct ModalView {
    SharedResult result;
    const Table& Modes() const { return result->modes; }
};

struct SpectrumView {
    SharedResult result;
    const ResponseSpectrumResult& Response() const { return *result->result.Response(); }
    const Table& Storeys() const { return result->storeys; }
    const Table& Modes() const { return result->spectrumModes; }
};

struct ResultView {
    SharedResult result;
    const Table& Modes() const { return result->modes; }
};

struct DesignView {
    SharedResult result;
    const DesignCheckResult& Check() const { return *result->result.Design(); }
    const Table& Storeys() const { return result->design; }
};

struct HistoryView {
    SharedResult result;
    std::size_t record = 0;
    const HistoryResult& History() const { return result->result.History()[record]; }
    const HistoryValues& Values() const { return result->historyValues[record]; }
};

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
        const std::vector<Real>& v = series.Values[static_cast<std::size_t>(q)];
        if (v.empty())
            continue;
        py::array_t<double> array({samples, static_cast<py::ssize_t>(series.Storeys)});
        std::copy(v.begin(), v.end(), array.mutable_data());
        values[py::str(std::string(HistoryQuantityName(static_cast<HistoryQuantity>(q))))] = array;
    }
    return values;
}

// The unit text of every quantity in the building's system, by the quantity's name.
py::dict Units(UnitSystem units) {
    py::dict texts;
    for (const Quantity quantity : kQuantities)
        texts[py::str(std::string(QuantityName(quantity)))] = UnitText(units, quantity);
    return texts;
}

// Storey by mode, longest period first: column p is mode p + 1's normalised shape.
py::array_t<double> Shapes(const AnalysisResult& result) {
    const ModalProperties& modal = *result.Modal();
    const auto n = static_cast<py::ssize_t>(modal.Storeys);
    py::array_t<double> shapes({n, static_cast<py::ssize_t>(modal.Modes.size())});
    auto out = shapes.mutable_unchecked<2>();
    for (py::ssize_t p = 0; p < out.shape(1); ++p)
        for (py::ssize_t i = 0; i < n; ++i)
            out(i, p) = modal.Modes[static_cast<std::size_t>(p)].Shape[static_cast<std::size_t>(i + 1)];
    return shapes;
}

py::object Pandas(const ResultView& view, bool withUnits) {
    const py::module_ pandas = py::module_::import("pandas");
    const UnitLookup unitOf = UnitLookupFor(view.result->result.Model().Units());
    const auto frame = [&](const Table& table, const char* index) {
        py::object data = pandas.attr("DataFrame")(TableColumns(table)).attr("set_index")(index);
        if (!withUnits)
            return data;
        py::dict names;
        for (const Column& column : table.columns)
            if (const std::string unit = column.percent ? std::string() : unitOf(column.quantity);
                !unit.empty())
                names[py::str(std::string(column.key))] = std::string(column.key) + " (" + unit + ")";
        return data.attr("rename")(py::arg("columns") = names);
    };
    py::dict frames;
    frames["modes"] = frame(view.Modes(), "mode");
    py::array modes = ColumnArray(view.Modes(), "mode");
    py::array_t<std::int64_t> storeys(view.result->result.StoreyCount());
    for (py::ssize_t i = 0; i < storeys.shape(0); ++i)
        storeys.mutable_at(i) = i + 1;
    frames["shapes"] =
        pandas.attr("DataFrame")(Shapes(view.result->result),
                                 py::arg("index") = pandas.attr("Index")(storeys, py::arg("name") = "storey"),
                                 py::arg("columns") = pandas.attr("Index")(modes, py::arg("name") = "mode"));
    if (view.result->result.Response()) {
        const SpectrumView spectrum{view.result};
        frames["storeys"] = frame(spectrum.Storeys(), "storey");
        frames["spectrum_modes"] = frame(spectrum.Modes(), "mode");
    }
    if (view.result->result.Design())
        frames["design"] = frame(view.result->design, "storey");
    if (!view.result->result.History().empty()) {
        frames["history_peaks"] = frame(view.result->historyPeaks, "record");
        py::list envelopes;
        for (const Table& envelope : view.result->historyEnvelopes)
            envelopes.append(frame(envelope, "storey"));
        frames["history_envelopes"] = pandas.attr("concat")(
            envelopes, py::arg("keys") = ColumnArray(view.result->historyPeaks, "record"),
            py::arg("names") = py::make_tuple("record", "storey"));
    }
    return frames;
}

constexpr const char* kResultDoc =
    R"(What Building.analyze() gives: the modes, their modal properties and, as asked, the
response-spectrum analysis, the design check and the response histories. Every figure is the double the batch tool writes to its JSON.

Arrays run over the modes, longest period first, or over the storeys, storey 1 first.
)";

// A property that is a column of one of a view's tables, by its key in the batch tool's JSON.
struct ColumnProperty {
    const char* name;
    const char* key;
    const char* doc;
};

template <class View>
void AddColumns(py::class_<View>& view, const Table& (View::*table)() const,
                std::initializer_list<ColumnProperty> properties) {
    for (const ColumnProperty& p : properties)
        view.def_property_readonly(
            p.name, [table, key = p.key](const View& v) { return ColumnArray((v.*table)(), key); }, p.doc);
}

} // namespace

py::object WrapResult(SharedResult result) { return py::cast(ResultView{std::move(result)}); }

void AddResult(py::module_& module) {
    py::class_<ModalView> modal(
        module, "ModalResult",
        "The modal properties for a uniform base excitation, one value a mode, longest period "
        "first.");
    modal
        .def_property_readonly(
            "total_mass", [](const ModalView& v) { return v.result->result.Modal()->TotalMass; },
            "The sum of the masses.")
        .def_property_readonly(
            "modes_for_90_percent",
            [](const ModalView& v) { return v.result->result.Modal()->ModesForRequiredMass; },
            "The fewest modes whose effective masses reach 90 % of the total mass (0 if all fall short).");
    AddColumns(modal, &ModalView::Modes,
               {{"participation_factors", "participation_factor",
                 "Gamma = phi' M r / phi' M phi with the shapes normalised to a largest component of 1."},
                {"effective_masses", "effective_mass", "(phi' M r)^2 / phi' M phi."},
                {"mass_ratios", "mass_ratio", "Effective mass / total mass, as fractions."},
                {"cumulative_mass_ratios", "cumulative_mass_ratio",
                 "The mass ratios of modes 1 to p summed, as fractions."}});

    py::class_<SpectrumView> spectrum(
        module, "SpectrumResult",
        "The response-spectrum analysis: the settings it ran with, the combined response per "
        "storey (storey 1 first) and the spectrum's values per mode.");
    spectrum
        .def_property_readonly(
            "spectrum", [](const SpectrumView& v) { return v.Response().SpectrumDescription; },
            "The spectrum's canonical text form.")
        .def_property_readonly(
            "damping", [](const SpectrumView& v) { return v.Response().Options.Damping; },
            "The damping ratio.")
        .def_property_readonly(
            "gravity", [](const SpectrumView& v) { return v.Response().Options.Gravity; },
            "g in the model's units.")
        .def_property_readonly(
            "scale", [](const SpectrumView& v) { return v.Response().Options.Scale; },
            "The factor on the spectrum.")
        .def_property_readonly(
            "combination",
            [](const SpectrumView& v) { return Lower(CombinationName(v.Response().Options.Combination)); },
            "\"cqc\" or \"srss\".")
        .def_property_readonly(
            "base_shear", [](const SpectrumView& v) { return v.Response().BaseShear; },
            "The combined shear of storey 1.");
    AddColumns(
        spectrum, &SpectrumView::Modes,
        {{"modal_base_shears", "base_shear", "Each mode's base shear: effective mass times Sa."},
         {"spectral_values", "spectral_value", "S(T) of each mode, a fraction of g, before the scale."},
         {"accelerations", "acceleration", "Sa = S(T) scale g of each mode."}});
    AddColumns(spectrum, &SpectrumView::Storeys,
               {{"forces", "force", "The combined storey forces."},
                {"shears", "shear", "The combined storey shears."},
                {"displacements", "displacement", "The combined storey displacements."},
                {"drifts", "drift", "The combined inter-storey drifts."}});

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
            "drift_ok",
            [](DV v) {
                py::array_t<bool> ok(static_cast<py::ssize_t>(v.Check().Storeys.size()));
                for (std::size_t i = 0; i < v.Check().Storeys.size(); ++i)
                    ok.mutable_at(static_cast<py::ssize_t>(i)) = v.Check().Storeys[i].DriftOk;
                return ok;
            },
            "Whether each storey's drift ratio is within its limit.")
        .def_property_readonly(
            "stability_ok",
            [](DV v) {
                py::array_t<bool> ok(static_cast<py::ssize_t>(v.Check().Storeys.size()));
                for (std::size_t i = 0; i < v.Check().Storeys.size(); ++i)
                    ok.mutable_at(static_cast<py::ssize_t>(i)) = v.Check().Storeys[i].StabilityOk;
                return ok;
            },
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
            "peak", [](HV v) { return py::object(HistoryDict(v.Values())["peak"]); },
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

    py::class_<ResultView> result(module, "Result", kResultDoc);
    AddColumns(result, &ResultView::Modes,
               {{"periods", "period", "The natural periods T, longest first."},
                {"frequencies", "frequency", "f = 1 / T."},
                {"circular_frequencies", "circular_frequency", "omega = 2 pi / T."}});
    result
        .def_property_readonly(
            "building", [](const ResultView& v) { return v.result->result.Model(); },
            "The building analysed.")
        .def_property_readonly(
            "storeys", [](const ResultView& v) { return v.result->result.StoreyCount(); },
            "The number of storeys (and modes).")
        .def_property_readonly(
            "rotations", [](const ResultView& v) { return v.result->result.Rotations(); },
            "The Jacobi rotations the solver made.")
        .def_property_readonly(
            "warnings", [](const ResultView& v) { return v.result->result.Warnings(); },
            "The solver's warnings, in the order they were met (each was also issued as a SolverWarning).")
        .def_property_readonly(
            "shapes", [](const ResultView& v) { return Shapes(v.result->result); },
            "The mode shapes, an n x n array, storey by mode: column p is mode p + 1, normalised to a "
            "largest component of 1.")
        .def_property_readonly(
            "modal", [](const ResultView& v) { return ModalView{v.result}; },
            "The modal properties (ModalResult).")
        .def_property_readonly(
            "spectrum",
            [](const ResultView& v) {
                return v.result->result.Response() ? py::cast(SpectrumView{v.result})
                                                   : py::object(py::none());
            },
            "The response-spectrum analysis (SpectrumResult), or None without a spectrum.")
        .def_property_readonly(
            "design",
            [](const ResultView& v) {
                return v.result->result.Design() ? py::cast(DesignView{v.result}) : py::object(py::none());
            },
            "The design check (DesignResult), or None without a design case.")
        .def_property_readonly(
            "history",
            [](const ResultView& v) {
                py::list records;
                for (std::size_t i = 0; i < v.result->result.History().size(); ++i)
                    records.append(HistoryView{v.result, i});
                return records;
            },
            "The response history under each record (HistoryResult), in the order asked; empty without.")
        .def_property_readonly(
            "units", [](const ResultView& v) { return Units(v.result->result.Model().Units()); },
            "The unit text of each quantity in the building's unit system, by the quantity's name: "
            "{\"time\": \"s\", \"force\": \"kN\", \"moment\": \"kN\u00b7m\", ...}; empty for a pure number.")
        .def(
            "to_dict",
            [](const ResultView& v) {
                py::dict json = ToPython(ResultJson(v.result->result));
                if (const auto& check = v.result->result.Design())
                    json["design"] = ToPython(DesignMembers(*check));
                if (!v.result->historyValues.empty()) {
                    py::list records;
                    for (const HistoryValues& values : v.result->historyValues)
                        records.append(HistoryDict(values));
                    json["history"] = records;
                }
                return json;
            },
            "to_dict() -> dict\n\nThe object modeshape-batch --json writes for the building, as Python "
            "values, with \"design\" and \"history\" where they were asked for.")
        .def("to_pandas", &Pandas, py::arg("units") = false,
             "to_pandas() -> dict[str, pandas.DataFrame]\n\n\"modes\" (the modal properties, by mode), "
             "\"shapes\" "
             "(storey by mode) and, with a spectrum, \"storeys\" (force, shear, displacement, drift) and "
             "\"spectrum_modes\" (period, spectral value, acceleration, base shear by mode); with a design "
             "case \"design\" (by storey); with records \"history_peaks\" (by record) and "
             "\"history_envelopes\" (by record and storey). With units=True each column that has a unit "
             "is named with it: \"period (s)\". Needs pandas.")
        .def("__repr__", [](const ResultView& v) {
            return "<modeshape.Result: " + std::to_string(v.result->result.StoreyCount()) + " modes, T1 = " +
                   py::repr(py::float_(v.result->result.Modes().Period[1])).cast<std::string>() + " s>";
        });
}

} // namespace modeshape::python
