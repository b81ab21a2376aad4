#include "Help.h"

#include "Batch.h"
#include "Terminal.h"
#include "analysis/DesignCase.h"
#include "analysis/SpectrumHelp.h"

#include <ostream>

namespace modeshape::batch {

namespace {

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
  --fields F1,F2,...
              what the JSON results (--json, --jsonl) hold besides "storeys" and "rotations": periods
              (each mode's "mode" and "period"), modal (also "total_mass", "modes_for_90_percent" and
              every mode's columns), shapes (each mode's "mode" and "shape"), and the analyses asked
              for: spectrum, design, history (default: all of them)
A model that fails writes none of them.

Response spectrum (added to the JSON as "response_spectrum" and to the CSV):
  --spectrum SPECTRUM
)";

// Between kHelp and kHelpEnd: the spectra, written from the codes' descriptions, at the options' indent.
constexpr std::size_t kSpectrumHelpIndent = 14;

constexpr const char* kHelpEnd =
    R"(  --damping Z damping ratio of CQC and of a gb50011 or ec8 spectrum (default: the spectrum's, else 0.05);
              an asce7, ec8d or table spectrum has no damping: for it, only the CQC combination changes
  --gravity G g in the model's units (default 9.81)
  --scale F   factor on the spectrum (default 1)
  --combination srss|cqc
              how the modal responses are combined (default cqc)
Numbers are written with a full stop. A bad SPECTRUM or value is a command-line error.

Design check (added to the JSON as "design" and written as MODEL.design.csv with --csv):
  --design CASE
              check every model against a design case (asce7-16:..., gb50011-2010:..., en1998-1:...);
              a failed check is a result ("ok": false), a model without storey heights an error;
              CASE is KIND:name=value,... with the parameters (numbers with a full stop):
)";

// Between kHelpEnd and kHelpDesignEnd: the design codes' parameters.
constexpr const char* kHelpDesignEnd =
    R"(  --storey-height H
              the height of every storey of a model that gives none
  --heights H1,H2,...
              the heights of the storeys, storey 1 first, of a model that gives none; another count
              than the model's storeys is that model's error
A MODEL ending in .json is a building file: its heights, weights, gravity loads, units, name and its
own design case (used when --design is not given) are read; its JSON results go to MODEL.results.json.
A JSON line reads the same members, its "design" before --design. Results of a model whose units are
not t-kN-m hold "units".

Response history (added to the JSON as "history", a list with per record "record", "steps", "dt",
"damping", "peak" {...}, "envelope" {...} storey 1 first, and with --spectrum "base_shear_ratio"):
  --history RECORD
              a ground-motion record (repeatable): a PEER .AT2 file (in g), a time and an acceleration
              a line, or accelerations only with --history-step; each is read once, before any model,
              and a bad record is a command-line error naming its line
  --history-damping Z
              damping ratio of every mode (default 0.05)
  --history-units U
              the records' unit: g, m/s2, cm/s2, in/s2 or ft/s2 (default g)
  --history-scale F
              factor on every record (default 1)
  --history-step DT
              the time step, s, of records of accelerations only
  --history-series
              write the time series of every record (record, time, ground_acceleration, then each
              response per storey: displacement_1 ...) to MODEL.history.csv; with --csv it also holds
              the peak table and the envelope table of every record, apart by empty lines

Options:
  --plot DIR  also write a sheet of every mode (number, period, the deformed shape over the height) as
              DIR/MODEL.modes.svg, making DIR when it does not exist
  --report DIR
              also write the calculation report of every model, with the analyses asked for, as
              DIR/MODEL.pdf (with --jsonl DIR/NAME.pdf, NAME made safe for a file name; a later line
              of the same file name is refused), making DIR when it does not exist
  --report-date DATE
              the date of the reports' title block, YYYY-MM-DD (default today, in UTC)
  --paper a4|letter
              the reports' paper (default a4)
  -o FILE     write the results of the one MODEL to FILE instead; "-o -" writes them to standard output
  -j N, --jobs N
              calculate N models at a time (default: one per core); the files written and the
              messages, in the order of the models, are the same for every N; a lone MODEL's
              records and their samples are spread over the N threads
  --jsonl FILE
              read the models from FILE ("-": standard input) as JSON lines, one model a line:
                {"name": "...", "mass": [...], "stiffness": [...]}
              storey 1 first, every value a number or a text as in a model file; write one JSON
              result a line to standard output, in the order of the input, the model's "name" first;
              a line that fails (also one with a NUL byte or bytes that are not UTF-8) gives
              {"name": ..., "line": N, "error": "..."} and the run goes on
  --decimal-separator C
              read and write the models' numbers with C ('.' or ',') instead of the locale's separator
  -h, --help  show this text and exit
  --version   show the version and exit
  --          end of the options (for a model whose name begins with '-')

Errors and solver warnings go to standard error as "MODEL: message", an error in a value naming its
storey and column ("MODEL: storey 3, stiffness: ..."), with control characters written as \t, \x1b and
the like. A model that fails gets no result file (an older one is left as it is); the other models are
still calculated. Two models with the same result file, a result file that is one of the models, the
spectrum table or a record, and standard output that is a file the run reads are a command-line error,
found before anything is written. A NUL byte in a model file is an error of that model naming its line. Results get their names only when
complete and are made durable together before the program ends. On a terminal, a line on standard
error shows the progress of a run that takes longer than a second.

Exit status: 0 when every model succeeded, 1 when any model failed (or the results could not be made
durable), 2 for a bad command line.
)";

} // namespace

// Every design code's kind, title and example, then a line per parameter of its text form.
std::string DesignCaseHelp() {
    const std::string margin(kSpectrumHelpIndent, ' ');
    std::string help;
    for (const CodeDescription* code : kDesignCodes) {
        help += margin + std::string(code->Kind) + ":  " + std::string(code->Title) + ", e.g. " +
                std::string(code->Example) + "\n";
        for (const ParameterDescription& p : code->Parameters)
            if (p.InTextForm())
                help += margin + "  " + std::string(p.Name) + "  " + ParameterHelp(p) + "\n";
    }
    return help;
}

void WriteHelp(std::ostream& out) {
    out << kHelp << SpectrumOptionHelp(kSpectrumHelpIndent) << kHelpEnd << DesignCaseHelp() << kHelpDesignEnd;
}

int UsageError(std::ostream& err, const std::string& problem) {
    err << EscapeControls(std::string(kProgram) + ": " + problem) << "\nTry '" << kProgram
        << " --help' for more information.\n";
    return kBatchUsage;
}

} // namespace modeshape::batch
