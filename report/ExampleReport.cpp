#include "ExampleReport.h"

#include "analysis/AnalysisState.h"
#include "analysis/Units.h"

namespace modeshape {

namespace {

constexpr Real kStoreyHeight = 3.0;

ExampleReport Analysed(std::vector<Storey> storeys, std::string name) {
    for (Storey& s : storeys)
        s.Height = kStoreyHeight;
    const Building building(std::move(storeys), std::move(name));
    const Gb50011Parameters gb{Gb50011AlphaMax(SeismicIntensity::Eight, EarthquakeLevel::Frequent),
                               Gb50011Tg(1, SiteClass::II, EarthquakeLevel::Frequent), 0.05};
    ExampleReport report{Spectrum(gb), {}, {}, {}};
    const SpectrumRequest spectrum{report.spectrum, {}};
    AnalysisRequest request;
    request.Modal = true;
    request.Spectrum = &spectrum;
    HistoryRequest records;
    const RecordOptions options; // an AT2 file, in g, unscaled
    records.Records.push_back(ReadGroundMotion(kExampleRecordPath, options, building.Units()));
    records.Series = ReportSeries(records.Records);
    report.history = ReportHistory{records.Damping, {options}};
    request.History = &records;
    DesignRequest design;
    design.Case = ParseDesignCase(kExampleDesignCase);
    request.Design = &design;
    report.result = Analyze(building, request);
    return report;
}

} // namespace

ReportInput ExampleReport::Input() const {
    ReportInput input;
    input.result = &result;
    input.spectrum = &spectrum;
    input.history = history;
    input.modelFile = modelFile;
    input.modelHash = BuildingHash(result.Model());
    input.date = kExampleReportDate;
    input.program = "modeshape";
    input.version = kExampleReportVersion;
    input.units = UnitLookupFor(result.Model().Units());
    return input;
}

ExampleReport MakeExampleReport() {
    ExampleReport report = Analysed(ReadBuilding(DefaultModel, '.').Storeys(), "Built-in 12-storey example");
    report.modelFile = "twelve-storey.dat";
    return report;
}

ExampleReport MakeUniformReport(int storeys) {
    return Analysed(std::vector<Storey>(static_cast<std::size_t>(storeys), Storey{100.0, 1e5, {}, {}, {}}),
                    std::to_string(storeys) + "-storey uniform building");
}

} // namespace modeshape
