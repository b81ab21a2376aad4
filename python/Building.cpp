// modeshape.Building: the study layer's Building made from Python numbers or cell texts, read from and
// written to model files, and its analyze() method.
#include "Bindings.h"
#include "Request.h"

#include "analysis/DesignCase.h"
#include "analysis/Table.h"
#include "files/BuildingFile.h"
#include "files/LineList.h"
#include "files/ModelFile.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace modeshape::python {

constexpr const char* kDesignAttribute = "_design";

Job JobOf(const py::handle& building) {
    Job job{building.cast<Building>(), std::nullopt};
    const py::object design = py::getattr(building, kDesignAttribute, py::none());
    if (!design.is_none())
        job.design = design.cast<std::string>();
    return job;
}

namespace {

// A value as given: a number, or a cell text.
struct Value {
    double number = 0.0;
    std::optional<std::string> text;
};

std::vector<Value> ValuesOf(const py::handle& values, int column) {
    std::vector<Value> read;
    for (const py::handle item : py::iter(values)) {
        if (py::isinstance<py::str>(item))
            read.push_back({0.0, item.cast<std::string>()});
        else if (PyNumber_Check(item.ptr()) != 0)
            read.push_back({item.cast<double>(), std::nullopt});
        else
            throw py::type_error("storey " + std::to_string(read.size() + 1) + ", " +
                                 std::string(ColumnName(column)) + ": a number or a text, not " +
                                 py::type::of(item).attr("__name__").cast<std::string>());
    }
    return read;
}

// The text of a number that the calculation's own reading gives back as the same number: the shortest
// one mostly; more digits where its extended-precision reading would round the other way.
std::string ModelText(Real value) {
    std::string text = FormatFraction(value);
    for (int digits = 17; digits <= 21; ++digits) {
        try {
            if (ParseReal(text, '.') == value || !std::isfinite(value))
                return text;
        } catch (const Error&) {
            return text;
        }
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        text = buffer;
    }
    return text;
}

// The Python object of a building and its design case.
py::object Wrap(BuildingFile file) {
    py::object building = py::cast(std::move(file.building));
    if (file.design)
        building.attr(kDesignAttribute) = *file.design;
    return building;
}

// A case text as the building keeps it: read and checked, then in its canonical form; None for none.
void SetDesign(const py::object& building, const py::object& design) {
    if (design.is_none())
        building.attr(kDesignAttribute) = py::none();
    else
        building.attr(kDesignAttribute) = FormatDesignCase(ParseDesignCase(design.cast<std::string>()));
}

// One optional value a storey: None for the column, one number for every storey, or an entry per storey
// (None where not known).
std::vector<std::optional<Real>> OptionalColumn(const py::object& values, std::size_t storeys,
                                                const char* plural) {
    std::vector<std::optional<Real>> column(storeys);
    if (values.is_none())
        return column;
    if (PyNumber_Check(values.ptr()) != 0 && !py::isinstance<py::array>(values)) {
        std::fill(column.begin(), column.end(), values.cast<double>());
        return column;
    }
    std::size_t i = 0;
    for (const py::handle item : py::iter(values)) {
        if (i < storeys && !item.is_none())
            column[i] = item.cast<double>();
        ++i;
    }
    if (i != storeys)
        throw Error("The building has " + std::to_string(storeys) + " storeys and " + std::to_string(i) +
                    " " + plural + "; give one a storey, or None");
    return column;
}

Building MakeBuilding(const py::object& mass, const py::object& stiffness, const py::object& height,
                      const py::object& weight, const std::string& units, const py::object& name,
                      const py::object& gravityLoad) {
    const std::vector<Value> masses = ValuesOf(mass, kMassColumn),
                             stiffnesses = ValuesOf(stiffness, kStiffColumn);
    const UnitSystem system = ParseUnitSystem(units);
    const bool anyText =
        std::any_of(masses.begin(), masses.end(), [](const Value& v) { return v.text; }) ||
        std::any_of(stiffnesses.begin(), stiffnesses.end(), [](const Value& v) { return v.text; });
    std::vector<Storey> storeys;
    if (anyText) {
        if (masses.size() != stiffnesses.size()) // the numbers' message for the same mistake
            Building::FromNumbers(std::vector<Real>(masses.size()), std::vector<Real>(stiffnesses.size()));
        ModelTexts texts;
        const auto text = [](const Value& v) { return v.text ? *v.text : ModelText(v.number); };
        std::transform(masses.begin(), masses.end(), std::back_inserter(texts.mass), text);
        std::transform(stiffnesses.begin(), stiffnesses.end(), std::back_inserter(texts.stiff), text);
        storeys = ReadBuilding(texts, '.').Storeys();
    } else {
        const auto number = [](const Value& v) { return v.number; };
        std::vector<Real> m, k;
        std::transform(masses.begin(), masses.end(), std::back_inserter(m), number);
        std::transform(stiffnesses.begin(), stiffnesses.end(), std::back_inserter(k), number);
        storeys = Building::FromNumbers(m, k).Storeys();
    }
    const auto heights = OptionalColumn(height, storeys.size(), "heights");
    const auto weights = OptionalColumn(weight, storeys.size(), "weights");
    const auto loads = OptionalColumn(gravityLoad, storeys.size(), "gravity loads");
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        storeys[i].Height = heights[i];
        storeys[i].Weight = weights[i];
        storeys[i].GravityLoad = loads[i];
    }
    return Building(std::move(storeys), name.is_none() ? std::string() : name.cast<std::string>(), system);
}

py::array_t<double> Column(const Building& building, Real Storey::*member) {
    py::array_t<double> values(building.StoreyCount());
    auto out = values.mutable_unchecked<1>();
    for (int i = 0; i < building.StoreyCount(); ++i)
        out(i) = building.At(i + 1).*member;
    return values;
}

// None when no storey has the value, else an array with NaN where a storey lacks it.
py::object OptionalColumnOf(const Building& building, std::optional<Real> Storey::*member) {
    const auto& storeys = building.Storeys();
    if (std::none_of(storeys.begin(), storeys.end(),
                     [&](const Storey& s) { return (s.*member).has_value(); }))
        return py::none();
    py::array_t<double> values(building.StoreyCount());
    auto out = values.mutable_unchecked<1>();
    for (int i = 0; i < building.StoreyCount(); ++i)
        out(i) = (storeys[static_cast<std::size_t>(i)].*member).value_or(std::nan(""));
    return values;
}

py::object ReadBuildingFile(const std::string& path, char decimalSeparator) {
    if (HasBuildingFileExtension(path))
        return Wrap(LoadBuildingFile(path, decimalSeparator));
    LineList lines;
    return Wrap({ReadBuilding(LoadModel(path, lines), decimalSeparator), std::nullopt});
}

void WriteBuildingFile(const py::object& self, const std::string& path) {
    Job job = JobOf(self);
    if (HasBuildingFileExtension(path)) {
        SaveBuildingFile(path, BuildingFile{std::move(job.building), std::move(job.design)});
        return;
    }
    ModelTexts texts;
    for (const Storey& storey : job.building.Storeys()) {
        texts.mass.push_back(ModelText(storey.Mass));
        texts.stiff.push_back(ModelText(storey.Stiffness));
    }
    LineList lines;
    SaveModel(path, lines, job.building.StoreyCount(), CellsOf(texts));
}

std::string Repr(const Building& building) {
    std::string text = "modeshape.Building(storeys=" + std::to_string(building.StoreyCount());
    if (!building.Name().empty())
        text += ", name=" + py::repr(py::str(building.Name())).cast<std::string>();
    return text + ", units='" + std::string(UnitSystemName(building.Units())) + "')";
}

constexpr const char* kBuildingDoc =
    R"(A shear building: one mass and one storey stiffness per storey, storey 1 at the bottom.

Building(mass, stiffness, height=None, weight=None, units="t-kN-m", name=None, gravity_load=None)

mass, stiffness: sequences or numpy arrays of 2 to 20 values each, storey 1 first. The values are
    numbers, or texts read exactly as the window's grid and a model file read them ("1.5e3"; a full
    stop as the decimal separator). When any value is a text, every number is read as the shortest
    text that gives it back. Every stiffness must be positive.
height, weight, gravity_load: None, one number for every storey, or one value a storey (None where a
    storey has none): the storey heights floor to floor, the seismic weights (m g when not given)
    and the gravity loads of the stability check (the weights when not given). A design check
    needs every storey's height; drift ratios and overturning moments of a response history too.
units: "t-kN-m", "kg-N-m", "kip-in" or "kip-ft": the units the numbers are in; they give the gravity
    of the analyses unless analyze() is given one, and the unit texts of Result.units.
name: a name for the building, or None.

A value that is wrong raises ValueError with the program's message, naming its storey and column as
the batch tool does: "storey 3, stiffness: 'abc' is not a valid floating point value".

Building.read(path) and building.write(path) read and write model files (.dat, the masses and
stiffnesses only) and building files (.json: the name, units, heights, weights, gravity loads and the
design case), chosen by the name's extension. building.design is the design case that
analyze(design=True) checks the building against.
)";

constexpr const char* kAnalyzeDoc =
    R"(analyze(spectrum=None, combination="cqc", damping=None, gravity=None, scale=1.0, design=None, history=None, history_damping=0.05, history_units="g", history_scale=1.0, history_series=False) -> Result

Calculates the natural modes and the modal properties and, as asked, the response-spectrum analysis,
the design check and the response histories: the same call and the same figures as modeshape-batch
--json.

spectrum: None, or a spectrum in the batch tool's text form: "gb50011:alpha_max=0.08,tg=0.35",
    "asce7:...", "ec8:..." or "table:FILE" (see modeshape-batch --help).
combination: "cqc" or "srss", how the modal responses are combined (also in the design check).
damping: the damping ratio of the spectrum and of CQC; None for the spectrum's own, else 0.05. A
    value the spectrum's text contradicts raises ValueError.
gravity: g in the building's units; None for its unit system's (9.81 for t-kN-m and kg-N-m).
scale: a factor on the spectrum.
design: None; a design case in the batch tool's text form, "asce7-16:sds=1.0,sd1=0.6,s1=0.6,tl=8,
    r=8,cd=5.5", "gb50011-2010:..." or "en1998-1:..."; or True for the building's own case
    (building.design, from its building file). Needs every storey's height. Gives Result.design.
history: None, or a list of ground-motion records, each a path (PEER .AT2, two columns of time and
    acceleration, or one column at a step stated in the file) or a tuple (acceleration, dt) or
    (name, acceleration, dt) of a numpy array and its step in seconds. Gives Result.history, one
    entry a record in the list's order.
history_damping: the damping ratio of every mode, or a sequence of one ratio a mode, longest period
    first.
history_units: the records' acceleration unit: "g" (an AT2 file's), "m/s2", "cm/s2", "in/s2" or
    "ft/s2"; history_scale: a factor on every record.
history_series: False; True to keep the time series of every response (HistoryResult.series), or n
    to keep every n-th sample.

Errors raise ValueError with the program's message ("The design check needs every storey's height; storey 2 ..."); solver
warnings are issued as modeshape.SolverWarning. The GIL is released while the building is calculated.
)";

} // namespace

void AddBuilding(py::module_& module) {
    py::class_<Building>(module, "Building", py::dynamic_attr(), kBuildingDoc)
        .def(py::init(&MakeBuilding), py::arg("mass"), py::arg("stiffness"), py::arg("height") = py::none(),
             py::arg("weight") = py::none(), py::arg("units") = "t-kN-m", py::arg("name") = py::none(),
             py::arg("gravity_load") = py::none())
        .def_static("read", &ReadBuildingFile, py::arg("path"), py::arg("decimal_separator") = '.',
                    "Building.read(path, decimal_separator='.') -> Building\n\nReads a building file (.json) "
                    "or a model file (any other name) as the batch tool does; a model file's numbers are "
                    "written with decimal_separator. A building file's design case becomes "
                    "building.design.")
        .def("write", &WriteBuildingFile, py::arg("path"),
             "write(path)\n\nWrites the building as a building file (.json: the name, units, storeys and "
             "the design case) or as a model file (any other name: the masses and stiffnesses only), both "
             "read back as the same numbers.")
        .def_property(
            "design", [](const py::object& self) { return py::getattr(self, kDesignAttribute, py::none()); },
            &SetDesign,
            "The design case (its canonical text) that analyze(design=True) uses and a building file keeps, "
            "or None. Setting it reads and checks the text.")
        .def_property_readonly("storeys", &Building::StoreyCount, "The number of storeys.")
        .def("__len__", &Building::StoreyCount)
        .def_property_readonly(
            "mass", [](const Building& b) { return Column(b, &Storey::Mass); }, "The masses, storey 1 first.")
        .def_property_readonly(
            "stiffness", [](const Building& b) { return Column(b, &Storey::Stiffness); },
            "The storey stiffnesses, storey 1 first.")
        .def_property_readonly(
            "height", [](const Building& b) { return OptionalColumnOf(b, &Storey::Height); },
            "The storey heights (NaN where not given), or None.")
        .def_property_readonly(
            "weight", [](const Building& b) { return OptionalColumnOf(b, &Storey::Weight); },
            "The seismic weights (NaN where not given), or None.")
        .def_property_readonly(
            "gravity_load", [](const Building& b) { return OptionalColumnOf(b, &Storey::GravityLoad); },
            "The gravity loads of the stability check (NaN where not given), or None.")
        .def_property_readonly(
            "units", [](const Building& b) { return std::string(UnitSystemName(b.Units())); },
            "The unit system: \"t-kN-m\", \"kg-N-m\", \"kip-in\" or \"kip-ft\".")
        .def_property_readonly(
            "name",
            [](const Building& b) { return b.Name().empty() ? py::object(py::none()) : py::str(b.Name()); },
            "The name, or None.")
        .def(
            "__eq__", [](const Building& a, const Building& b) { return a == b; }, py::is_operator())
        .def("__repr__", &Repr)
        .def(
            "analyze",
            [](const py::object& self, const py::object& spectrum, const std::string& combination,
               const py::object& damping, const py::object& gravity, double scale, const py::object& design,
               const py::object& history, const py::object& historyDamping, const std::string& historyUnits,
               double historyScale, const py::object& historySeries) {
                const auto request =
                    Request::Read({spectrum, combination, damping, gravity, scale, design, history,
                                   historyDamping, historyUnits, historyScale, historySeries});
                const Job job = JobOf(self);
                Calculation calculation;
                {
                    py::gil_scoped_release released;
                    calculation = Calculate(job, *request);
                }
                return Deliver(std::move(calculation));
            },
            py::arg("spectrum") = py::none(), py::arg("combination") = "cqc", py::arg("damping") = py::none(),
            py::arg("gravity") = py::none(), py::arg("scale") = 1.0, py::arg("design") = py::none(),
            py::arg("history") = py::none(), py::arg("history_damping") = 0.05,
            py::arg("history_units") = "g", py::arg("history_scale") = 1.0, py::arg("history_series") = false,
            kAnalyzeDoc);
}

} // namespace modeshape::python
