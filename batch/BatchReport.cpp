#include "BatchReport.h"

#include "Batch.h"
#include "analysis/Units.h"
#include "numeric/Text.h"
#include "report/Report.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape::batch {

namespace {

namespace fs = std::filesystem;

std::string DateText(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string Today() {
    return DateText(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())));
}

// YYYY-MM-DD naming a day of the calendar.
bool IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    const std::chrono::year_month_day date{
        std::chrono::year(std::stoi(text.substr(0, 4))),
        std::chrono::month(static_cast<unsigned>(std::stoi(text.substr(5, 2)))),
        std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(8, 2))))};
    return date.ok();
}

} // namespace

std::optional<ReportSettings> ReadReportSettings(const BatchOptions& options) {
    if (!options.report)
        return std::nullopt;
    ReportSettings settings;
    settings.folder = *options.report;
    if (options.reportDate) {
        if (!IsDate(*options.reportDate))
            throw Error("--report-date needs a date written YYYY-MM-DD, not '" + *options.reportDate + "'");
        settings.date = *options.reportDate;
    } else {
        settings.date = Today();
    }
    if (options.paper) {
        if (EqualsIgnoringCase(*options.paper, "a4"))
            settings.paper = PaperSize::A4;
        else if (EqualsIgnoringCase(*options.paper, "letter"))
            settings.paper = PaperSize::Letter;
        else
            throw Error("--paper needs a4 or letter, not '" + *options.paper + "'");
    }
    return settings;
}

std::string ReportPathFor(const std::string& modelPath, const std::string& folder) {
    return (fs::path(folder) / fs::path(OutputPathFor(modelPath, ".pdf")).filename()).string();
}

std::string SafeFileName(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.';
        safe += kept ? c : '_';
    }
    if (safe.find_first_not_of('.') == std::string::npos)
        safe = "_";
    return safe;
}

std::string BatchReportPdf(const AnalysisResult& results, const ReportModel& model,
                           const ReportSettings& settings, const SpectrumRequest* spectrum,
                           const HistoryRecords* history, char decimalSeparator) {
    ReportInput input;
    input.result = &results;
    if (spectrum != nullptr && results.Response())
        input.spectrum = &spectrum->spectrum;
    if (history != nullptr && !results.History().empty())
        input.history = ReportHistory{history->For(results.Model().Units()).Damping, history->options};
    // The design check's result joins here once the batch tool asks for one.
    input.modelFile = model.file;
    input.modelHash = model.hash;
    input.date = settings.date;
    input.program = "modeshape";
    input.version = MODESHAPE_VERSION;
    input.units = UnitLookupFor(results.Model().Units());
    input.decimalSeparator = decimalSeparator;
    input.paper = settings.paper;
    return ReportPdf(input);
}

} // namespace modeshape::batch
