#include "Batch.h"

#include "CommandLine.h"
#include "Json.h"
#include "OrderedRun.h"
#include "Results.h"
#include "analysis/Analyze.h"
#include "analysis/SpectrumHelp.h"
#include "files/AtomicSave.h"
#include "files/Durability.h"
#include "files/FileMessages.h"
#include "files/FilePaths.h"
#include "files/ModelFile.h"
#include "files/ReadFile.h"
#include "files/ResultFile.h"
#include "files/ResultTables.h"
#include "plot/ModeSheet.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sched.h>
#include <sys/stat.h>

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "modeshape-batch";

constexpr const char* kHelp =
    R"(Usage: modeshape-batch [OPTIONS] MODEL.dat...
       modeshape-batch [OPTIONS] --jsonl FILE
Calculates the natural vibration modes of shear-building model files and writes their result files.

Each MODEL is a model file as the window saves it: the storey count (2 to 20) on its first line,
then the mass of every storey from the bottom up, then the stiffness of every storey, one value a
line. Numbers are read with the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG),
or with the one --decimal-separator names.
The periods (longest first) and the mode shapes normalised to a largest component of 1 are written
to a result file beside the model, replacing any existing one: MODEL.dat gives MODEL.out (another
extension is replaced likewise; .out is appended to a name without one and to a name ending in .out).
The result file has the lines "Period", the periods, "Mode", then one line per storey, bottom first,
with that storey's component of every mode; every number has seven decimals and is followed by a blank,
every line ends in CR LF. Numbers use the same decimal separator.

Output formats (they add up; with none named, the .out file is written):
  --out       write MODEL.out as above
  --json      write MODEL.json: "storeys", "rotations", "total_mass", "modes_for_90_percent" (the fewest
              modes whose effective masses reach 90 % of the total mass) and "modes", each with "mode",
              "period", "frequency", "circular_frequency", "participation_factor", "effective_mass",
              "mass_ratio", "cumulative_mass_ratio" (fractions) and "shape" (storey 1 first); every
              number in the shortest form that reads back as the same double, with a full stop
  --csv       write MODEL.csv: one row per mode with the JSON's columns less the shape, after a header
              line; with --spectrum also MODEL.storeys.csv: storey, force, shear, displacement, drift
A model that fails writes none of them.

Response spectrum (added to the JSON as "response_spectrum" and to the CSV):
  --spectrum SPECTRUM
)";

// Between kHelp and kHelpEnd: the spectra, written from the codes' descriptions, at the options' indent.
constexpr std::size_t kSpectrumHelpIndent = 14;

constexpr const char* kHelpEnd =
    R"(  --damping Z damping ratio of the spectrum and of CQC (default: the spectrum's, else 0.05)
  --gravity G g in the model's units (default 9.81)
  --scale F   factor on the spectrum (default 1)
  --combination srss|cqc
              how the modal responses are combined (default cqc)
Numbers are written with a full stop. A bad SPECTRUM or value is a command-line error.

Options:
  --plot DIR  also write a sheet of every mode (number, period, the deformed shape over the height) as
              DIR/MODEL.modes.svg, making DIR when it does not exist
  -o FILE     write the results of the one MODEL to FILE instead; "-o -" writes them to standard output
  -j N, --jobs N
              calculate N models at a time (default: one per core); the files written and the
              messages, in the order of the models, are the same for every N
  --jsonl FILE
              read the models from FILE ("-": standard input) as JSON lines, one model a line:
                {"name": "...", "mass": [...], "stiffness": [...]}
              storey 1 first, every value a number or a text as in a model file; write one JSON
              result a line to standard output, in the order of the input, the model's "name" first;
              a line that fails gives {"name": ..., "line": N, "error": "..."} and the run goes on
  --decimal-separator C
              read and write the models' numbers with C ('.' or ',') instead of the locale's separator
  -h, --help  show this text and exit
  --version   show the version and exit
  --          end of the options (for a model whose name begins with '-')

Errors and solver warnings go to standard error as "MODEL: message", an error in a value naming its
storey and column ("MODEL: storey 3, stiffness: ..."), with control characters written as \t, \x1b and
the like. A model that fails gets no result file (an older one is left as it is); the other models are
still calculated. Two models with the same result file, or a result file that is one of the models,
are a command-line error, found before anything is written. Results get their names only when
complete and are made durable together before the program ends. On a terminal, a line on standard
error shows the progress of a run that takes longer than a second.

Exit status: 0 when every model succeeded, 1 when any model failed (or the results could not be made
durable), 2 for a bad command line.
)";

// Bytes past this make a JSON line an error of its own, so that one line cannot exhaust memory: the limit
// of a model file.
constexpr std::size_t kMaxJsonLine = kMaxFileBytes;

int UsageError(std::ostream& err, const std::string& problem) {
    err << EscapeControls(std::string(kProgram) + ": " + problem) << "\nTry '" << kProgram
        << " --help' for more information.\n";
    return kBatchUsage;
}

// Messages arising in a run, one "LABEL: message" line each, made safe for the terminal.
void AddMessage(std::string& messages, const std::string& label, const std::string& message) {
    messages += EscapeControls(label + ": " + message);
    messages += '\n';
}

AnalysisResult CalculateModel(const ModelTexts& model, char decimalSeparator, std::string& messages,
                              const std::string& label, bool modal, const SpectrumRequest* spectrum) {
    CalcHooks hooks;
    hooks.warning = [&](const std::string& message) { AddMessage(messages, label, message); };
    AnalysisRequest request;
    request.Modal = modal;
    request.Spectrum = modal ? spectrum : nullptr;
    return Analyze(ReadBuilding(model, decimalSeparator), request, hooks);
}

enum class Format { Out, Json, Csv, StoreysCsv, Sheet };

struct Target {
    Format format;
    std::string path;    // "-" for standard output
    bool existed = true; // whether the file was there when the run began
};

// What one model (or one JSON line) gives back to the thread that writes standard output and error.
struct Outcome {
    std::string label;
    std::string messages;
    std::string output; // for standard output
    bool failed = false;
};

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

// The same key for two names of one file: its device and inode when it exists, else its folder's full
// path with the links resolved, and its name.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path; // when it does not exist

    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        if (!id.exists)
            return std::hash<std::string>{}(id.path);
        return std::hash<unsigned long long>{}(static_cast<unsigned long long>(id.device) *
                                                   0x9E3779B97F4A7C15ULL ^
                                               static_cast<unsigned long long>(id.inode));
    }
};

// Folders are resolved once each: most models share one.
class FileIdentities {
public:
    FileIdentity Of(const std::string& path) {
        FileIdentity id;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            id.exists = true;
            id.device = st.st_dev;
            id.inode = st.st_ino;
            return id;
        }
        const std::string folder = FolderOf(path);
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            std::error_code ec;
            fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
            known =
                folders_.emplace(folder, ec ? FullPath(folder) : resolved.lexically_normal().string()).first;
        }
        id.path.reserve(known->second.size() + path.size() + 1);
        id.path.append(known->second).append("/").append(path, FolderPrefix(path).size());
        return id;
    }

private:
    std::unordered_map<std::string, std::string> folders_;
};

// The identities of every model and of every file it writes ("-" has none), found on `threads` threads:
// on a large run the stats are most of the time of the check, and nothing can start before it.
struct RunIdentities {
    std::vector<FileIdentity> models;
    std::vector<std::vector<FileIdentity>> targets;
};

RunIdentities IdentitiesOf(const std::vector<std::string>& models,
                           const std::vector<std::vector<Target>>& targets, int threads) {
    RunIdentities ids;
    ids.models.resize(models.size());
    ids.targets.resize(models.size());
    const auto find = [&](std::size_t begin, std::size_t end) {
        FileIdentities identities;
        for (std::size_t m = begin; m < end; ++m) {
            ids.models[m] = identities.Of(models[m]);
            for (const Target& target : targets[m])
                ids.targets[m].push_back(target.path == "-" ? FileIdentity{} : identities.Of(target.path));
        }
    };
    constexpr std::size_t kModelsPerThread = 256; // fewer are not worth a thread
    const std::size_t parts = std::min(static_cast<std::size_t>(std::max(1, threads)),
                                       std::max<std::size_t>(1, models.size() / kModelsPerThread));
    std::vector<std::thread> helpers;
    std::vector<std::exception_ptr> errors(parts);
    const std::size_t size = (models.size() + parts - 1) / parts;
    const auto findPart = [&](std::size_t part) {
        try {
            find(part * size, std::min(models.size(), (part + 1) * size));
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(findPart, part);
        } catch (const std::system_error&) {
            findPart(part); // no thread to spare: this one does the part
        }
    }
    findPart(0);
    for (auto& helper : helpers)
        helper.join();
    for (const auto& error : errors)
        if (error)
            std::rethrow_exception(error);
    return ids;
}

// Two models writing one file, or a result replacing a model: the command-line error, or "". Notes in
// every target whether its file exists.
std::string OutputClash(const std::vector<std::string>& models, std::vector<std::vector<Target>>& targets,
                        bool namedOutput, int threads) {
    const RunIdentities ids = IdentitiesOf(models, targets, threads);
    std::unordered_map<FileIdentity, std::size_t, FileIdentityHash> inputs;
    inputs.reserve(models.size());
    for (std::size_t m = 0; m < models.size(); ++m)
        if (!inputs.emplace(ids.models[m], m).second)
            return models[m] + " is given more than once";
    std::unordered_map<FileIdentity, std::pair<std::size_t, const std::string*>, FileIdentityHash> outputs;
    outputs.reserve(models.size());
    for (std::size_t m = 0; m < models.size(); ++m)
        for (std::size_t t = 0; t < targets[m].size(); ++t) {
            const Target& target = targets[m][t];
            if (target.path == "-")
                continue;
            const FileIdentity& identity = ids.targets[m][t];
            targets[m][t].existed = identity.exists;
            if (const auto input = inputs.find(identity); input != inputs.end()) {
                if (namedOutput)
                    return "-o " + target.path + " would replace the model " + models[input->second];
                return "the results of " + models[m] + " (" + target.path + ") would replace the model " +
                       models[input->second];
            }
            if (const auto [other, added] = outputs.emplace(identity, std::pair{m, &target.path}); !added)
                return models[other->second.first] + " and " + models[m] + " would both write " +
                       *other->second.second;
        }
    return {};
}

// Reads one line of at most kMaxJsonLine bytes; `tooLong` tells that more followed and were skipped.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const auto c = buffer->sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < kMaxJsonLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

class Run {
public:
    Run(const BatchOptions& options, const SpectrumRequest* spectrum, std::istream& in, std::ostream& out,
        std::ostream& err, const BatchEnvironment& environment)
        : options_(options), spectrum_(spectrum), modal_(options.json || options.csv || options.jsonl),
          in_(in), out_(out), err_(err),
          separator_(options.decimalSeparator.value_or(environment.decimalSeparator)),
          jobs_(options.jobs > 0 ? options.jobs : std::max(1, environment.cores)),
          progress_(err, environment.progress, environment.clock) {}

    int Files() {
        std::vector<std::vector<Target>> targets;
        targets.reserve(options_.models.size());
        for (const auto& model : options_.models)
            targets.push_back(TargetsFor(model, options_));
        if (const std::string clash =
                OutputClash(options_.models, targets, options_.output.has_value(), jobs_);
            !clash.empty())
            return UsageError(err_, clash);
        if (options_.plot) {
            std::error_code ec;
            fs::create_directories(*options_.plot, ec);
            if (ec || !fs::is_directory(*options_.plot))
                return UsageError(err_, "--plot: cannot make the folder " + FullPath(*options_.plot) +
                                            (ec ? ": " + ec.message() : ": a file of that name exists"));
        }

        std::size_t nextModel = 0;
        RunInOrder<std::size_t>(
            jobs_, Window(),
            [&]() -> std::optional<std::size_t> {
                if (nextModel == options_.models.size())
                    return std::nullopt;
                return nextModel++;
            },
            [&](std::size_t m) { return RunModel(options_.models[m], targets[m]); },
            [&](Outcome& outcome) { Emit(outcome); });
        return Finish();
    }

    int JsonLines() {
        std::ifstream file;
        std::istream* input = &in_;
        const std::string& source = *options_.jsonl;
        if (source != "-") {
            // Streamed, not read whole as model files are: a study may be larger than the memory. A
            // pipe is welcome; a folder would open and then fail to read.
            struct stat st {};
            int error = ::stat(source.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
            if (error == 0) {
                file.open(source, std::ios::binary);
                error = file ? 0 : errno;
            }
            if (error != 0) {
                err_ << EscapeControls(source + ": " + CannotOpenMessage(source, error)) << '\n';
                return kBatchModelFailed;
            }
            input = &file;
        }

        struct Line {
            std::size_t number;
            std::string text;
            bool tooLong;
        };
        std::size_t lineNumber = 0;
        RunInOrder<Line>(
            jobs_, Window(),
            [&]() -> std::optional<Line> {
                Line line{0, {}, false};
                while (!stopped_ && ReadLine(*input, line.text, line.tooLong)) {
                    line.number = ++lineNumber;
                    if (line.tooLong || line.text.find_first_not_of(" \t\r") != std::string::npos)
                        return line;
                }
                return std::nullopt;
            },
            [&](Line& line) { return RunJsonLine(line.number, line.text, line.tooLong); },
            [&](Outcome& outcome) { Emit(outcome); });
        if (input->bad()) {
            err_ << EscapeControls(source + ": Cannot read line " + std::to_string(lineNumber + 1)) << '\n';
            failed_ = true;
        }
        return Finish();
    }

private:
    std::size_t Window() const { return static_cast<std::size_t>(jobs_) * 16; }

    Outcome RunModel(const std::string& model, const std::vector<Target>& targets) {
        Outcome outcome;
        outcome.label = model;
        try {
            LineList lines;
            const ModelTexts texts = LoadModel(model, lines);
            const AnalysisResult results =
                CalculateModel(texts, separator_, outcome.messages, model, modal_, spectrum_);
            // Every text is made before the first is saved: a failed calculation writes nothing.
            std::vector<std::string> files;
            for (const Target& target : targets)
                files.push_back(FormatText(target, results, separator_));
            for (std::size_t t = 0; t < targets.size(); ++t) {
                if (targets[t].path == "-")
                    outcome.output += files[t];
                else if (targets[t].existed ||
                         !SaveNewFileAtomically(targets[t].path, files[t], &durability_))
                    SaveFileAtomically(targets[t].path, files[t], &durability_);
            }
        } catch (const std::exception& e) {
            AddMessage(outcome.messages, model, ErrorMessage(e));
            outcome.failed = true;
        }
        return outcome;
    }

    Outcome RunJsonLine(std::size_t number, const std::string& text, bool tooLong) {
        Outcome outcome;
        std::optional<std::string> name;
        const auto label = [&] {
            return name ? *name + " (line " + std::to_string(number) + ")" : "line " + std::to_string(number);
        };
        try {
            if (tooLong)
                throw Error("the line is longer than " + std::to_string(kMaxJsonLine) + " bytes");
            const JsonModel model = ReadJsonModel(text, separator_, name);
            outcome.label = label();
            const AnalysisResult results =
                CalculateModel(model.texts, separator_, outcome.messages, outcome.label, true, spectrum_);
            nlohmann::ordered_json line;
            line["name"] = *model.name;
            line.update(ResultJson(results));
            outcome.output = DumpJson(line) + "\n";
        } catch (const std::exception& e) {
            outcome.label = label();
            const std::string message = ErrorMessage(e);
            AddMessage(outcome.messages, outcome.label, message);
            nlohmann::ordered_json line;
            line["name"] = name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json();
            line["line"] = number;
            line["error"] = message;
            outcome.output = DumpJson(line) + "\n";
            outcome.failed = true;
        }
        return outcome;
    }

    void Emit(Outcome& outcome) {
        if (!outcome.messages.empty()) {
            progress_.Hide();
            err_ << outcome.messages << std::flush;
        }
        if (!outcome.output.empty() && !stopped_) {
            out_ << outcome.output;
            // Each result of "-o -" is complete on standard output when its model is done; JSON lines
            // stream through the stream's buffer.
            if (!options_.jsonl)
                out_.flush();
            if (!out_) {
                progress_.Hide();
                err_ << EscapeControls(outcome.label + ": Cannot write the results to standard output")
                     << '\n';
                outcome.failed = true;
                // Nothing written after a failed write could be trusted to follow the earlier lines.
                stopped_ = options_.jsonl.has_value();
            }
        }
        failed_ = failed_ || outcome.failed;
        progress_.Done(++done_);
    }

    int Finish() {
        progress_.Hide();
        out_.flush();
        if (!out_ && !stopped_ && options_.jsonl) {
            err_ << kProgram << ": Cannot write the results to standard output\n";
            failed_ = true;
        }
        try {
            durability_.SyncAll();
        } catch (const std::exception& e) {
            err_ << EscapeControls(std::string(kProgram) + ": " + e.what()) << '\n';
            failed_ = true;
        }
        return failed_ ? kBatchModelFailed : kBatchOk;
    }

    const BatchOptions& options_;
    const SpectrumRequest* spectrum_;
    const bool modal_; // whether the formats need the modal properties
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    const char separator_;
    const int jobs_;
    Progress progress_;
    DurabilityBatch durability_;
    std::size_t done_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
};

} // namespace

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
        return UsageError(err, problem);
    if (options.help || options.version) {
        if (options.help)
            out << kHelp << SpectrumOptionHelp(kSpectrumHelpIndent) << kHelpEnd;
        else
            out << kProgram << " " << MODESHAPE_VERSION << "\n";
        out.flush();
        if (!out) {
            err << kProgram << ": Cannot write to standard output\n";
            return kBatchModelFailed;
        }
        return kBatchOk;
    }
    std::optional<SpectrumRequest> spectrum;
    try {
        spectrum = ReadSpectrumRequest(options);
    } catch (const std::exception& e) {
        return UsageError(err, e.what());
    }
    Run run(options, spectrum ? &*spectrum : nullptr, in, out, err, environment);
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
