// The calculation report of one analysis result as a PDF: title block, input, method, results and the
// analyses that were run, from one call that the window and the batch tool share. Everything the title
// block shows is passed in; nothing is read from the clock or the environment.
#pragma once

#include "PdfReport.h"
#include "analysis/Analyze.h"
#include "analysis/Quantity.h"
#include "files/GroundMotionFile.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace modeshape {

// What a response history's result does not hold: its damping as asked for, and how each record was read
// (the unit of its file and its scale), in the order of AnalysisResult::History().
struct ReportHistory {
    HistoryDamping damping;
    std::vector<RecordOptions> records;
};

struct ReportInput {
    const AnalysisResult* result = nullptr;
    // The spectrum result.Response() was computed with, for its curve and parameters; needed with one.
    const Spectrum* spectrum = nullptr;
    // How result.History() was asked for; needed with one.
    std::optional<ReportHistory> history;
    std::string modelFile; // the model file's name as shown; empty for an unsaved model
    std::string modelHash; // a short content hash of the model file or of the building
    std::string date;
    std::string program; // "modeshape"
    std::string version; // "1.0.0"
    // Unit texts for the quantities; without them headers show no units.
    UnitLookup units;
    char decimalSeparator = '.';
    PaperSize paper = PaperSize::A4;
};

// The time series a report draws are about this many samples of each record.
inline constexpr int kReportSeriesSamples = 2500;
// The time series to ask the response history for when it is to be reported: every k-th sample, k the
// smallest that keeps no more than kReportSeriesSamples of the longest record.
HistorySeriesOptions ReportSeries(std::span<const GroundMotion> records);

// The report's blocks, section by section, before they are laid out; they refer to the input's result
// and spectrum, which must outlive them. Throws an Error when the input lacks a result, a spectrum for
// its response-spectrum result, or the history (a record's options each) for its response history.
ReportDocument ReportBlocks(const ReportInput& input);

// The report as the bytes of a PDF file.
std::string ReportPdf(const ReportInput& input);

// The report written to `path` through SaveFileAtomically.
void SaveReport(const std::string& path, const ReportInput& input);

// Sixteen hexadecimal digits of the 64-bit FNV-1a hash of `bytes`: a model file's short content hash.
std::string ShortHash(std::string_view bytes);
// ShortHash of the building's canonical text (its name, units and every storey's values in their shortest
// form): the hash of a model that has no file.
std::string BuildingHash(const Building& building);

} // namespace modeshape
