// The parts of the Python module `modeshape._core`, each registered by its own function, and what they
// share: the building the module holds, and how the program's errors and warnings reach Python.
#pragma once

#include "Request.h"

#include "analysis/Analyze.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

namespace modeshape::python {

namespace py = pybind11;

void AddBuilding(py::module_& module);
void AddAnalysisViews(py::module_& module);
void AddResult(py::module_& module);
void AddAnalyzeMany(py::module_& module);

// The building a modeshape.Building holds, with the design case its file gave it (kept in the object's
// attribute "_design": the core's Building has no case of its own).
Job JobOf(const py::handle& building);

// A calculation's result as a modeshape.Result.
py::object WrapResult(SharedResult result);

// Issues the calculation's warnings as modeshape.SolverWarning (a warning turned into an error raises),
// then raises its error or returns its result as a modeshape.Result.
py::object Deliver(Calculation calculation);

} // namespace modeshape::python
