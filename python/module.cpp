// The Python module modeshape._core: the study layer's Building and Analyze, with the batch tool's JSON
// and threads, for scripts and notebooks. The errors of the program become ValueError with its messages.
#include "Bindings.h"

#include "batch/Results.h"
#include "numeric/Error.h"

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape::python {

namespace {

// Created once when the module is imported; the interpreter keeps it alive with the module.
PyObject* solverWarning = nullptr;

} // namespace

py::object Deliver(Calculation calculation) {
    for (const std::string& warning : calculation.warnings)
        if (PyErr_WarnEx(solverWarning, warning.c_str(), 2) != 0)
            throw py::error_already_set();
    if (calculation.error)
        std::rethrow_exception(calculation.error);
    return WrapResult(std::move(calculation.result));
}

} // namespace modeshape::python

PYBIND11_MODULE(_core, module) {
    namespace py = pybind11;
    using namespace modeshape::python;
    module.doc() = "The calculation of modeshape: see the package modeshape.";
    module.attr("__version__") = MODESHAPE_VERSION;

    solverWarning = PyErr_NewExceptionWithDoc("modeshape.SolverWarning",
                                              "A warning of the solver that did not stop the calculation "
                                              "(\"Singular matrix.\"): the results may be "
                                              "inaccurate.",
                                              PyExc_RuntimeWarning, nullptr);
    if (solverWarning == nullptr)
        throw py::error_already_set();
    module.attr("SolverWarning") = py::handle(solverWarning);

    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const modeshape::Error& e) {
            PyErr_SetString(PyExc_ValueError, modeshape::ErrorMessage(e).c_str());
        }
    });

    AddBuilding(module);
    AddAnalysisViews(module);
    AddResult(module);
    AddAnalyzeMany(module);
}
