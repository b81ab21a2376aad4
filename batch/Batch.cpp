#include "Batch.h"

#include "analysis/Analysis.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"

#include <clocale>
#include <filesystem>
#include <optional>
#include <ostream>

#ifndef MODESHAPE_VERSION
#error "MODESHAPE_VERSION must be defined by the build"
#endif

namespace modeshape {

namespace {

constexpr const char* kProgram = "modeshape-batch";

constexpr const char* kHelp =
    R"(Usage: modeshape-batch [-o FILE] MODEL.dat...
Calculates the natural vibration modes of shear-building model files and writes their result files.

Each MODEL is a model file as the window saves it: the storey count (2 to 20) on its first line,
then the mass of every storey from the bottom up, then the stiffness of every storey, one value a
line. Numbers are read with the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG).
The periods (longest first) and the mode shapes normalised to a largest component of 1 are written
to a result file beside the model, replacing any existing one: MODEL.dat gives MODEL.out (another
extension is replaced likewise; .out is appended to a name without one and to a name ending in .out).
The result file has the lines "Period", the periods, "Mode", then one line per storey, bottom first,
with that storey's component of every mode; every number has seven decimals and is followed by a blank,
every line ends in CR LF. Numbers use the same decimal separator.

Options:
  -o FILE    write the results of the one MODEL to FILE instead; "-o -" writes them to standard output
  -h, --help show this text and exit
  --version  show the version and exit
  --         end of the options (for a model whose name begins with '-')

Errors and solver warnings go to standard error as "MODEL: message". A model that fails gets no result
file (an older one is left as it is); the other models are still calculated.

Exit status: 0 when every model succeeded, 1 when any model failed, 2 for a bad command line.
)";

struct CommandLine {
    std::vector<std::string> models;
    std::optional<std::string> output;
    bool help = false;
    bool version = false;
};

// Returns what is wrong with the command line, or "" when nothing is.
std::string Parse(const std::vector<std::string>& args, CommandLine& line) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.models.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "-o") {
            if (line.output)
                return "-o given more than once";
            if (i + 1 >= args.size() || args[i + 1].empty())
                return "-o needs a file name";
            line.output = args[++i];
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    if (line.help || line.version)
        return {};
    if (line.models.empty())
        return "no model file given";
    if (line.output && line.models.size() != 1)
        return "-o needs exactly one model file";
    return {};
}

void RunModel(const std::string& modelPath, const std::optional<std::string>& output, std::ostream& out,
              char decimalSeparator, const WarningSink& warning) {
    LineList lines;
    const ModelTexts model = LoadModel(modelPath, lines);
    AnalysisState s;
    s.StoreyCount = model.Storeys();
    CalcHooks hooks;
    hooks.warning = warning;
    Calculate(s, CellsOf(model), decimalSeparator, hooks);
    if (output && *output == "-") {
        FillResults(lines, s, decimalSeparator);
        out << lines.Text();
        out.flush();
        if (!out)
            throw Error("Cannot write the results to standard output");
    } else {
        SaveResults(output ? *output : ResultPathFor(modelPath), lines, s, decimalSeparator);
    }
}

} // namespace

std::string ResultPathFor(const std::string& modelPath) {
    std::filesystem::path path(modelPath);
    // A model named *.out must not be overwritten by its own results.
    if (!path.has_extension() || path.extension() == ".out")
        return modelPath + ".out";
    path.replace_extension(".out");
    return path.string();
}

char LocaleDecimalSeparator() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             char decimalSeparator) {
    CommandLine line;
    if (const std::string problem = Parse(args, line); !problem.empty()) {
        err << kProgram << ": " << problem << "\nTry '" << kProgram << " --help' for more information.\n";
        return kBatchUsage;
    }
    if (line.help) {
        out << kHelp;
        return kBatchOk;
    }
    if (line.version) {
        out << kProgram << " " << MODESHAPE_VERSION << "\n";
        return kBatchOk;
    }

    bool anyFailed = false;
    for (const auto& model : line.models) {
        const WarningSink warning = [&](const std::string& message) {
            err << model << ": " << message << "\n";
        };
        try {
            RunModel(model, line.output, out, decimalSeparator, warning);
        } catch (const std::exception& e) {
            err << model << ": " << e.what() << "\n";
            anyFailed = true;
        }
    }
    return anyFailed ? kBatchModelFailed : kBatchOk;
}

} // namespace modeshape
