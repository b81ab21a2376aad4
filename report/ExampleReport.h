// The report of docs/examples: the built-in example with storeys 3 m high, its modal properties, a
// GB 50011 spectrum (intensity 8, frequent earthquakes, design group 1, site class II), the design check
// of that case for an RC frame, and its response history under docs/examples/artificial.at2 at 5 %
// damping, dated and versioned once so that its text stays the same from build to build.
#pragma once

#include "Report.h"

namespace modeshape {

inline constexpr const char* kExampleReportDate = "2026-01-01";
inline constexpr const char* kExampleReportVersion = "1.0.0";
inline constexpr const char* kExampleDesignCase =
    "gb50011-2010:intensity=8,level=frequent,group=1,site=II,structure=rc-frame";
// The example record, read where the source tree holds it: the example tool is not installed.
inline constexpr const char* kExampleRecordPath = MODESHAPE_EXAMPLE_RECORD;

// Owns what the report input points to.
struct ExampleReport {
    Spectrum spectrum;
    AnalysisResult result;
    std::optional<ReportHistory> history;
    std::string modelFile;
    ReportInput Input() const;
};

ExampleReport MakeExampleReport();

// A building of `storeys` equal storeys 3 m high (mass 100, stiffness 1e5) with every analysis, the
// example record's response history included, for timing the report of the largest building.
ExampleReport MakeUniformReport(int storeys);

} // namespace modeshape
