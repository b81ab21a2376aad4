#include "Targets.h"

#include "Batch.h"
#include "Json.h"
#include "Results.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"
#include "files/ResultTables.h"
#include "plot/ModeSheet.h"

namespace modeshape::batch {

std::string FormatText(const Target& target, const AnalysisResult& results, char decimalSeparator) {
    switch (target.format) {
    case Format::Out: {
        LineList lines;
        FillResults(lines, results.Modes(), decimalSeparator);
        return lines.Text();
    }
    case Format::Json:
        return DumpJson(ResultJson(results), 2) + "\n";
    case Format::Csv:
        return ModalPropertiesCsv(*results.Modal());
    case Format::StoreysCsv:
        // On standard output the storey table follows the mode table after an empty line.
        return (target.path == "-" ? "\r\n" : "") + StoreyResponseCsv(*results.Response());
    case Format::Sheet:
        return ModeSheetSvg(results.Modes(), decimalSeparator);
    }
    return {};
}

std::vector<Target> TargetsFor(const std::string& model, const BatchOptions& options) {
    std::vector<Target> targets;
    const auto add = [&](bool wanted, Format format, const char* extension) {
        if (wanted)
            targets.push_back({format, options.output ? *options.output : OutputPathFor(model, extension)});
    };
    add(options.WritesOut(), Format::Out, ".out");
    add(options.json, Format::Json, ".json");
    add(options.csv, Format::Csv, ".csv");
    if (options.csv && options.spectrum) {
        const std::string path = !options.output          ? OutputPathFor(model, ".storeys.csv")
                                 : *options.output == "-" ? "-"
                                                          : OutputPathFor(*options.output, ".storeys.csv");
        targets.push_back({Format::StoreysCsv, path});
    }
    if (options.plot)
        targets.push_back({Format::Sheet, SheetPathFor(model, *options.plot)});
    return targets;
}

} // namespace modeshape::batch
