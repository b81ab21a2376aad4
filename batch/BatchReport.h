// The calculation report of every model (--report DIR): where it goes, its title block's date and paper,
// and the PDF of a model's results made by the report library.
#pragma once

#include "CommandLine.h"
#include "History.h"
#include "analysis/Analyze.h"
#include "report/PdfReport.h"

#include <string>
#include <string_view>

namespace modeshape::batch {

struct ReportSettings {
    std::string folder;
    std::string date; // YYYY-MM-DD
    PaperSize paper = PaperSize::A4;
};

// --report, --report-date (today in UTC without it) and --paper; std::nullopt without --report. Throws an
// Error naming the option: a command-line error.
std::optional<ReportSettings> ReadReportSettings(const BatchOptions& options);

// DIR/MODEL.pdf for a model file.
std::string ReportPathFor(const std::string& modelPath, const std::string& folder);
// A name of a JSON line made a file name: every byte but letters, digits, '-', '_' and '.' becomes '_',
// and a name of dots only or none is "_".
std::string SafeFileName(std::string_view name);

// What a model's report shows beside its results.
struct ReportModel {
    std::string file; // as shown: the model file's name, or the JSON line's name
    std::string hash; // ShortHash of the model file's bytes, or BuildingHash
};

// The PDF of one model's results; `spectrum` and `history` are those the results were asked with (null
// for none).
std::string BatchReportPdf(const AnalysisResult& results, const ReportModel& model,
                           const ReportSettings& settings, const SpectrumRequest* spectrum,
                           const HistoryRecords* history, char decimalSeparator);

} // namespace modeshape::batch
