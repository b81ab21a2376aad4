// The analysis that the keywords of analyze() and analyze_many() ask for, read once and shared by every
// building it is run on.
#pragma once

#include "analysis/Analyze.h"
#include "analysis/Table.h"

#include <pybind11/pybind11.h>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modeshape::python {

namespace py = pybind11;

class Request {
public:
    // spectrum: None or the batch tool's text form; damping, gravity: None or a number. Throws the
    // batch tool's Error for a bad spectrum or value, named as the keywords are.
    static std::shared_ptr<const Request> Read(const py::object& spectrum, const std::string& combination,
                                               const py::object& damping, const py::object& gravity,
                                               double scale);

    // For one building: without a gravity of its own the request uses the building's unit system's.
    AnalysisRequest For(const Building& building) const;

private:
    // One request per unit system; all alike when the gravity was given.
    std::array<std::optional<SpectrumRequest>, 4> spectra_;
};

// A result with the batch tool's tables of it, made on the thread that calculated it, so that the
// thread that hands the results to Python only copies figures.
struct Analysed {
    AnalysisResult result;
    Table modes;                  // ModalPropertiesTable
    Table storeys, spectrumModes; // StoreyResponseTable and SpectrumModeTable; empty without a spectrum
};
using SharedResult = std::shared_ptr<const Analysed>;

// What the calculation of one building gives: its result or its error, and the warnings met on the way
// (also before an error, as the batch tool writes them).
struct Calculation {
    SharedResult result;
    std::exception_ptr error;
    std::vector<std::string> warnings;
};

// The calculation of one building, with every analysis asked for. Throws nothing and needs no
// interpreter: it runs with the GIL released.
Calculation Calculate(const Building& building, const Request& request);

} // namespace modeshape::python
