#include "Batch.h"

#include "CommandLine.h"
#include "DurabilityShim.h"
#include "Json.h"
#include "OrderedRun.h"
#include "analysis/Analysis.h"
#include "files/AtomicFile.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>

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

Options:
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
are a command-line error, found before anything is written. Results are renamed into place complete
and made durable together before the program ends. On a terminal, a line on standard error shows the
progress of a run that takes longer than a second.

Exit status: 0 when every model succeeded, 1 when any model failed (or the results could not be made
durable), 2 for a bad command line.
)";

// Bytes past this make a JSON line an error of its own, so that one line cannot exhaust memory.
constexpr std::size_t kMaxJsonLine = 1 << 20;

// Messages arising in a run, one "LABEL: message" line each, made safe for the terminal.
void AddMessage(std::string& messages, const std::string& label, const std::string& message) {
    messages += EscapeControls(label + ": " + message);
    messages += '\n';
}

// The message of an error, naming the storey and column of the value it is about.
std::string MessageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e); error != nullptr && error->Cell()) {
        const CellLocation cell = *error->Cell();
        return "storey " + std::to_string(cell.row) + ", " +
               (cell.column == kMassColumn ? "mass" : "stiffness") + ": " + e.what();
    }
    return e.what();
}

struct Calculation {
    AnalysisState state;
    int rotations = 0;
};

Calculation CalculateModel(const ModelTexts& model, char decimalSeparator, std::string& messages,
                           const std::string& label) {
    Calculation c;
    c.state.StoreyCount = model.Storeys();
    CalcHooks hooks;
    hooks.warning = [&](const std::string& message) { AddMessage(messages, label, message); };
    hooks.rotationsCounted = [&](int rotations) { c.rotations = rotations; };
    Calculate(c.state, CellsOf(model), decimalSeparator, hooks);
    return c;
}

std::string OutText(const Calculation& c, char decimalSeparator) {
    LineList lines;
    FillResults(lines, c.state, decimalSeparator);
    return lines.Text();
}

// The object --json writes.
nlohmann::ordered_json ResultJson(const Calculation& c) {
    const AnalysisState& s = c.state;
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoCompleteResults);
    nlohmann::ordered_json result;
    result["storeys"] = n;
    result["rotations"] = c.rotations;
    auto& modes = result["modes"] = nlohmann::ordered_json::array();
    for (int p = 1; p <= n; ++p) {
        nlohmann::ordered_json mode;
        mode["mode"] = p;
        mode["period"] = s.Period[p];
        mode["frequency"] = 1.0 / s.Period[p];
        auto& shape = mode["shape"] = nlohmann::ordered_json::array();
        for (int i = 1; i <= n; ++i)
            shape.push_back(s.NormShape[s.ModeOrder[p]][i]);
        modes.push_back(std::move(mode));
    }
    return result;
}

enum class Format { Out, Json, Csv };

struct Target {
    Format format;
    std::string path; // "-" for standard output
};

// What one model (or one JSON line) gives back to the thread that writes standard output and error.
struct Outcome {
    std::string label;
    std::string messages;
    std::string output; // for standard output
    bool failed = false;
};

std::string FormatText(Format format, const Calculation& c, char decimalSeparator) {
    switch (format) {
    case Format::Out:
        return OutText(c, decimalSeparator);
    case Format::Json:
        return DumpJson(ResultJson(c), 2) + "\n";
    case Format::Csv:
        break;
    }
    throw Error("CSV results are not available");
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
    return targets;
}

// The same key for two names of one file: its device and inode when it exists, else its folder's full
// path with the links resolved, and its name. Folders are resolved once each: most models share one.
class FileIdentities {
public:
    std::string Of(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        const fs::path name(path);
        const std::string folder = name.parent_path().string();
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            std::error_code ec;
            fs::path resolved = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
            known = folders_.emplace(folder, ec ? FullPath(folder) : resolved.lexically_normal().string()).first;
        }
        return "path " + known->second + "/" + name.filename().string();
    }

private:
    std::map<std::string, std::string> folders_;
};

// Two models writing one file, or a result replacing a model: the command-line error, or "".
std::string OutputClash(const std::vector<std::string>& models,
                        const std::vector<std::vector<Target>>& targets, bool namedOutput) {
    FileIdentities identities;
    std::map<std::string, std::size_t> inputs;
    for (std::size_t m = 0; m < models.size(); ++m)
        if (!inputs.emplace(identities.Of(models[m]), m).second)
            return models[m] + " is given more than once";
    std::map<std::string, std::pair<std::size_t, std::string>> outputs;
    for (std::size_t m = 0; m < models.size(); ++m)
        for (const Target& target : targets[m]) {
            if (target.path == "-")
                continue;
            const std::string identity = identities.Of(target.path);
            if (const auto input = inputs.find(identity); input != inputs.end()) {
                if (namedOutput)
                    return "-o " + target.path + " would replace the model " + models[input->second];
                return "the results of " + models[m] + " (" + target.path + ") would replace the model " +
                       models[input->second];
            }
            if (const auto [other, added] = outputs.emplace(identity, std::pair{m, target.path}); !added)
                return models[other->second.first] + " and " + models[m] + " would both write " +
                       other->second.second;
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
    Run(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
        const BatchEnvironment& environment)
        : options_(options), in_(in), out_(out), err_(err),
          separator_(options.decimalSeparator.value_or(environment.decimalSeparator)),
          jobs_(options.jobs > 0 ? options.jobs : std::max(1, environment.cores)),
          progress_(err, environment.progress, environment.clock) {}

    int Files() {
        std::vector<std::vector<Target>> targets;
        for (const auto& model : options_.models)
            targets.push_back(TargetsFor(model, options_));
        if (const std::string clash = OutputClash(options_.models, targets, options_.output.has_value());
            !clash.empty())
            return Usage(clash);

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
            // ReadFileBytes gives the reason a file cannot be opened, but reads all of it at once.
            file.open(source, std::ios::binary);
            if (!file) {
                const int error = errno;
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

    int Usage(const std::string& problem) {
        err_ << EscapeControls(std::string(kProgram) + ": " + problem) << "\nTry '" << kProgram
             << " --help' for more information.\n";
        return kBatchUsage;
    }

    Outcome RunModel(const std::string& model, const std::vector<Target>& targets) {
        Outcome outcome;
        outcome.label = model;
        try {
            LineList lines;
            const ModelTexts texts = LoadModel(model, lines);
            const Calculation c = CalculateModel(texts, separator_, outcome.messages, model);
            // Every text is made before the first is saved: a failed calculation writes nothing.
            std::vector<std::string> texts_;
            for (const Target& target : targets)
                texts_.push_back(FormatText(target.format, c, separator_));
            for (std::size_t t = 0; t < targets.size(); ++t) {
                if (targets[t].path == "-")
                    outcome.output += texts_[t];
                else
                    SaveFileAtomically(targets[t].path, texts_[t], &durability_);
            }
        } catch (const std::exception& e) {
            AddMessage(outcome.messages, model, MessageOf(e));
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
            const Calculation c = CalculateModel(model.texts, separator_, outcome.messages, outcome.label);
            nlohmann::ordered_json line;
            line["name"] = *model.name;
            line.update(ResultJson(c));
            outcome.output = DumpJson(line) + "\n";
        } catch (const std::exception& e) {
            outcome.label = label();
            const std::string message = MessageOf(e);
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

char LocaleDecimalSeparator() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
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
    if (const std::string problem = ParseCommandLine(args, options); !problem.empty()) {
        err << EscapeControls(std::string(kProgram) + ": " + problem) << "\nTry '" << kProgram
            << " --help' for more information.\n";
        return kBatchUsage;
    }
    if (options.help || options.version) {
        if (options.help)
            out << kHelp;
        else
            out << kProgram << " " << MODESHAPE_VERSION << "\n";
        out.flush();
        if (!out) {
            err << kProgram << ": Cannot write to standard output\n";
            return kBatchModelFailed;
        }
        return kBatchOk;
    }
    Run run(options, in, out, err, environment);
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
