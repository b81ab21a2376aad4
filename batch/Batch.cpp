#include "Batch.h"

#include "BatchReport.h"
#include "History.h"

#include "CommandLine.h"
#include "Help.h"
#include "Results.h"
#include "Run.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>

#include <sched.h>

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape {

namespace fs = std::filesystem;

std::string OutputPathFor(const std::string& modelPath, const std::string& extension) {
    fs::path path(modelPath);
    // A model named *.out must not be overwritten by its own results.
    const bool endsInExtension =
        modelPath.size() >= extension.size() &&
        modelPath.compare(modelPath.size() - extension.size(), extension.size(), extension) == 0;
    if (!path.has_extension() || endsInExtension)
        return modelPath + extension;
    path.replace_extension(extension);
    return path.string();
}

std::string ResultPathFor(const std::string& modelPath) { return OutputPathFor(modelPath, ".out"); }

std::string SheetPathFor(const std::string& modelPath, const std::string& folder) {
    return (fs::path(folder) / fs::path(OutputPathFor(modelPath, ".modes.svg")).filename()).string();
}

int CoreCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return 1;
}

int RunBatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
             const BatchEnvironment& environment) {
    BatchOptions options;
    if (const std::string problem = ParseCommandLine(args, options); !problem.empty())
        return batch::UsageError(err, problem);
    if (options.help || options.version) {
        if (options.help)
            batch::WriteHelp(out);
        else
            out << batch::kProgram << " " << MODESHAPE_VERSION << "\n";
        out.flush();
        if (!out) {
            err << batch::kProgram << ": Cannot write to standard output\n";
            return kBatchModelFailed;
        }
        return kBatchOk;
    }
    std::optional<SpectrumRequest> spectrum;
    batch::DesignOptions design;
    std::optional<batch::HistoryRecords> history;
    std::optional<batch::ReportSettings> report;
    try {
        spectrum = ReadSpectrumRequest(options);
        design = batch::ReadDesignOptions(options);
        report = batch::ReadReportSettings(options);
        history = batch::ReadHistoryRecords(options, options.historySeries || report.has_value());
    } catch (const std::exception& e) {
        return batch::UsageError(err, e.what());
    }
    // -j spreads the models over the threads; a lone model's records have them all.
    if (history && options.models.size() == 1 && !options.jsonl)
        for (HistoryRequest& request : history->requests)
            request.Threads = options.jobs > 0 ? options.jobs : std::max(1, environment.cores);
    batch::Run run(options, spectrum ? &*spectrum : nullptr, in, out, err, environment, design,
                   history ? &*history : nullptr, report ? &*report : nullptr);
    return options.jsonl ? run.JsonLines() : run.Files();
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             char decimalSeparator) {
    BatchEnvironment environment;
    environment.decimalSeparator = decimalSeparator;
    environment.cores = CoreCount();
    return RunBatch(args, std::cin, out, err, environment);
}

} // namespace modeshape
