// The report's sections, each one function from the input to blocks appended to the document; a section
// whose analysis was not run adds nothing. ReportBlocks calls them in the order kReportSections lists.
#pragma once

#include "Report.h"

#include <array>

namespace modeshape {

using ReportSection = void (*)(ReportDocument& document, const ReportInput& input);

// The storeys with their totals, and the options of every analysis that was run.
void InputSection(ReportDocument& document, const ReportInput& input);
// The eigenproblem, the solver, the normalisation, the modal properties, the spectrum and its clauses.
void MethodSection(ReportDocument& document, const ReportInput& input);
// Periods, normalised shapes, modal properties with their chart, and the mode sheet.
void ResultsSection(ReportDocument& document, const ReportInput& input);
// The spectrum with the modes on it, the per-mode and storey tables and the storey shears.
void SpectrumSection(ReportDocument& document, const ReportInput& input);
// The case, the lateral-force method, the scaled spectrum analysis, the drifts and the stability against
// the code's limits with their charts, and the verdict with every failed clause.
void DesignSection(ReportDocument& document, const ReportInput& input);
// The records, the damping, the peaks and envelopes with their charts, the time series where they were
// kept, and the base-shear checks against a GB 50011 spectrum.
void HistorySection(ReportDocument& document, const ReportInput& input);
// The calculation's warnings, where there are any.
void WarningsSection(ReportDocument& document, const ReportInput& input);

// The design check follows the response spectrum when it exists.
inline constexpr std::array<ReportSection, 7> kReportSections = {
    InputSection,  MethodSection,  ResultsSection, SpectrumSection,
    DesignSection, HistorySection, WarningsSection};

} // namespace modeshape
