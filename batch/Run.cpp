#include "Run.h"

#include "Help.h"
#include "Json.h"
#include "LineReader.h"
#include "Models.h"
#include "OrderedRun.h"
#include "OutputClash.h"
#include "Parts.h"
#include "ResultWriter.h"
#include "Results.h"
#include "analysis/SpectrumText.h"
#include "files/AtomicSave.h"
#include "files/FileMessages.h"
#include "files/FilePaths.h"
#include "files/ModelFile.h"
#include "files/TemporaryFile.h"
#include "report/Report.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>
#include <variant>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape::batch {

namespace {

namespace fs = std::filesystem;

// Messages arising in a run, one "LABEL: message" line each, made safe for the terminal.
void AddMessage(std::string& messages, const std::string& label, const std::string& message) {
    messages += EscapeControls(label + ": " + message);
    messages += '\n';
}

AnalysisResult CalculateModel(const Building& building, std::string& messages, const std::string& label,
                              const SpectrumRequest* spectrum, const DesignRequest* design,
                              const HistoryRecords* history) {
    CalcHooks hooks;
    hooks.warning = [&](const std::string& message) { AddMessage(messages, label, message); };
    AnalysisRequest request;
    // Whatever the formats, so that a model whose modal properties fail fails in every format alike.
    request.Modal = true;
    request.Spectrum = spectrum;
    request.Design = design;
    if (history != nullptr)
        request.History = &history->For(building.Units());
    return Analyze(building, request, hooks);
}

// `error` is what errno held after the failed write, 0 when nothing said why.
std::string StandardOutputFailure(int error) {
    return "Cannot write the results to standard output" +
           (error != 0 ? ". " + SystemDescription(error) : std::string());
}

// The spectrum table and the records the run reads, if any: files nothing may write.
std::vector<InputFile> TableInput(const BatchOptions& options) {
    std::vector<InputFile> inputs;
    if (options.spectrum) {
        const SpectrumChoice choice = ParseSpectrumChoice(*options.spectrum);
        if (const auto* table = std::get_if<SpectrumTableFile>(&choice))
            inputs.push_back({"the spectrum table", table->Path});
    }
    for (const std::string& record : options.history)
        inputs.push_back({"the record", record});
    return inputs;
}

// Makes the folder an option names, as --plot and --report do: the command-line error, or "".
std::string MakeFolder(const char* option, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
        return std::string(option) + ": cannot make the folder " + FullPath(folder) +
               (ec ? ": " + ec.message() : ": a file of that name exists");
    return {};
}

// How many files may wait to be named at once: each holds a descriptor, and the models in flight need
// theirs (up to one for each of a model's at most eight files). Each held replacement is also one more
// spare file left to remove at the end, about a millisecond each on ext4: at -j 8 the disk lets 4,096 of
// them wait, and 10,000 replacements took 1.1 to 1.4 s against 0.9 to 1.0 s with 1,024.
std::size_t HeldFilesLimit(std::size_t modelsInFlight) {
    constexpr std::size_t kMost = 1024, kLeast = 16;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMost;
    const std::size_t reserve = 64 + 8 * modelsInFlight;
    const auto available = static_cast<std::size_t>(limit.rlim_cur);
    return std::clamp(available > reserve ? (available - reserve) / 2 : 0, kLeast, kMost);
}

// Removes what interrupted runs left of saves to the files the targets name, one read of each folder.
void RemoveStaleTemporariesOf(const std::vector<std::vector<Target>>& targets) {
    std::map<std::string, std::set<std::string>> folders;
    for (const auto& model : targets)
        for (const Target& target : model)
            if (target.path != "-")
                folders[FolderOf(target.path)].insert(target.path.substr(FolderPrefix(target.path).size()));
    for (const auto& [folder, names] : folders)
        RemoveStaleTemporaries(folder, names);
}

// Removes the files, unsynced: the file system frees their space after the run, not while the run
// waits for it. An unlink mostly waits for the disk (ext4 reads and journals what the freeing changes),
// so a few threads share them however many calculate: 10,000 took 2.3 s on one, about a third on eight.
void RemoveAll(const std::vector<std::string>& paths) {
    constexpr std::size_t kThreads = 8, kLeastPerThread = 64;
    const std::size_t parts = std::clamp<std::size_t>(paths.size() / kLeastPerThread, 1, kThreads);
    RunParts(parts, [&](std::size_t part) {
        for (std::size_t i = part; i < paths.size(); i += parts)
            ::unlink(paths[i].c_str());
    });
}

} // namespace

Run::Run(const BatchOptions& options, const SpectrumRequest* spectrum, std::istream& in, std::ostream& out,
         std::ostream& err, const BatchEnvironment& environment, const DesignOptions& design,
         const HistoryRecords* history, const ReportSettings* report)
    : options_(options), spectrum_(spectrum), design_(design), history_(history), report_(report), in_(in),
      out_(out), err_(err), separator_(options.decimalSeparator.value_or(environment.decimalSeparator)),
      jobs_(options.jobs > 0 ? options.jobs : std::max(1, environment.cores)),
      progress_(err, environment.progress, environment.clock), standardInput_(environment.standardInput),
      standardOutput_(environment.standardOutput), interrupted_(environment.interrupted),
      inFlight_(environment.inFlight), maxHeldFiles_(HeldFilesLimit(Window())) {}

Run::~Run() {
    StopNaming();
    if (inFlight_ != nullptr)
        inFlight_->Register({});
}

int Run::Files() {
    std::vector<std::vector<Target>> targets;
    targets.reserve(options_.models.size());
    for (const auto& model : options_.models)
        targets.push_back(TargetsFor(model, options_));
    const std::vector<InputFile> others = TableInput(options_);
    if (const std::string clash =
            OutputClash(options_.models, targets, others, options_.output.has_value(), jobs_);
        !clash.empty())
        return UsageError(err_, clash);
    if (options_.output == "-") {
        std::vector<InputFile> inputs = others;
        inputs.push_back({"the model", options_.models.front()});
        if (const std::string clash = StandardOutputClash(standardOutput_, inputs); !clash.empty())
            return UsageError(err_, clash);
    }
    for (const auto& [folder, option] : {std::pair{options_.plot, "--plot"}, {options_.report, "--report"}})
        if (folder)
            if (const std::string problem = MakeFolder(option, *folder); !problem.empty())
                return UsageError(err_, problem);
    RemoveStaleTemporariesOf(targets);

    StartNaming();
    std::size_t nextModel = 0;
    RunInOrder<std::size_t>(
        jobs_, Window(),
        [&]() -> std::optional<std::size_t> {
            if (nextModel == options_.models.size() || Interrupted())
                return std::nullopt;
            return nextModel++;
        },
        [&](std::size_t m) { return RunModel(options_.models[m], targets[m]); },
        [&](Outcome& outcome) { Deliver(outcome); });
    return Finish();
}

int Run::JsonLines() {
    std::ifstream file;
    std::istream* input = &in_;
    const std::string& source = *options_.jsonl;
    std::vector<InputFile> inputs = TableInput(options_);
    inputs.push_back({"the JSON Lines input", source, source == "-" ? standardInput_ : -1});
    if (const std::string clash = StandardOutputClash(standardOutput_, inputs); !clash.empty())
        return UsageError(err_, clash);
    if (options_.report) {
        if (const std::string problem = MakeFolder("--report", *options_.report); !problem.empty())
            return UsageError(err_, problem);
        // The reports' names come with the lines: any report's temporary nobody holds is a killed run's.
        RemoveStaleTemporaries(*options_.report,
                               [](std::string_view part) { return part.ends_with(".pdf"); });
    }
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
    if (inFlight_ != nullptr)
        inFlight_->Register([this] { RemoveInFlight(); });

    struct Line {
        std::size_t number;
        std::string text;
        bool tooLong;
    };
    std::size_t lineNumber = 0;
    int readError = 0;
    RunInOrder<Line>(
        jobs_, Window(),
        [&]() -> std::optional<Line> {
            Line line{0, {}, false};
            while (!stopped_ && !Interrupted() && ReadLine(*input, line.text, line.tooLong, readError)) {
                line.number = ++lineNumber;
                if (line.tooLong || line.text.find_first_not_of(" \t\r") != std::string::npos)
                    return line;
            }
            return std::nullopt;
        },
        [&](Line& line) { return RunJsonLine(line.number, line.text, line.tooLong); },
        [&](Outcome& outcome) { SaveReportAndDeliver(outcome); });
    if (input->bad()) {
        err_ << EscapeControls(source + ": Cannot read line " + std::to_string(lineNumber + 1) +
                               (readError != 0 ? ". " + SystemDescription(readError) : std::string()))
             << '\n';
        failed_ = true;
    }
    return Finish();
}

Run::Outcome Run::RunModel(const std::string& model, const std::vector<Target>& allTargets) {
    Outcome outcome;
    outcome.label = model;
    unsigned created = 0; // a bit for each target this model has made so far (a model has at most eight)
    std::vector<Target> targets;
    try {
        const BatchModel input = LoadBatchModel(model, separator_);
        std::optional<DesignRequest> ownCase;
        // The .out alone has no place for a building file's own case.
        const bool checks = options_.json || options_.csv || report_ != nullptr;
        const DesignRequest* design = checks ? DesignFor(input.design, false, design_, ownCase) : nullptr;
        const AnalysisResult results = CalculateModel(WithCommandLineHeights(input.building, design_),
                                                      outcome.messages, model, spectrum_, design, history_);
        for (const Target& target : allTargets)
            if (Writes(target, results))
                targets.push_back(target);
        // Every text is made before the first is saved: a failed calculation writes nothing.
        std::vector<std::string> files;
        for (const Target& target : targets)
            files.push_back(target.format == Format::Report
                                ? BatchReportPdf(results,
                                                 {fs::path(model).filename().string(),
                                                  ShortHash(ReadModelFileBytes(model))},
                                                 *report_, spectrum_, history_, separator_)
                                : FormatText(target, results, separator_));
        // The new files first, each removed again when a later one fails, then the replacements: a model
        // that fails leaves no new file, and an older result is replaced only once every new one is there.
        // A model that replaces older results leaves all its files to be named when they are durable.
        const bool later = std::any_of(targets.begin(), targets.end(), [](const Target& target) {
            return target.path != "-" && target.existed;
        });
        for (const bool replacing : {false, true})
            for (std::size_t t = 0; t < targets.size(); ++t) {
                const std::string& path = targets[t].path;
                if (path == "-") {
                    if (replacing)
                        outcome.output += files[t];
                    continue;
                }
                if (targets[t].existed != replacing)
                    continue;
                if (!later) {
                    SaveNew(path, files[t]);
                    created |= 1u << t;
                } else {
                    SavePending(outcome, path, files[t]);
                }
            }
    } catch (const std::exception& e) {
        outcome.pending.clear();
        for (std::size_t t = 0; t < targets.size(); ++t)
            if ((created >> t & 1u) != 0)
                ::unlink(targets[t].path.c_str());
        AddMessage(outcome.messages, model, ErrorMessage(e));
        outcome.failed = true;
    }
    return outcome;
}

Run::Outcome Run::RunJsonLine(std::size_t number, const std::string& text, bool tooLong) {
    Outcome outcome;
    std::optional<std::string> name;
    const auto label = [&] {
        return name ? *name + " (line " + std::to_string(number) + ")" : "line " + std::to_string(number);
    };
    try {
        if (tooLong)
            throw Error("the line is longer than " + std::to_string(kMaxJsonLine) + " bytes");
        const BatchModel model = ReadJsonLineModel(text, separator_, name);
        outcome.label = label();
        std::optional<DesignRequest> ownCase;
        const AnalysisResult results =
            CalculateModel(WithCommandLineHeights(model.building, design_), outcome.messages, outcome.label,
                           spectrum_, DesignFor(model.design, true, design_, ownCase), history_);
        WriteResultLine(outcome.output, model.building.Name(), results, options_.fields);
        if (report_ != nullptr) {
            outcome.reportPath =
                (fs::path(report_->folder) / (SafeFileName(model.building.Name()) + ".pdf")).string();
            outcome.report = BatchReportPdf(results, {model.building.Name(), BuildingHash(results.Model())},
                                            *report_, spectrum_, history_, separator_);
            outcome.unsaved["name"] = model.building.Name();
            outcome.unsaved["line"] = number;
        }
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

void Run::SaveReportAndDeliver(Outcome& outcome) {
    {
        const auto step = Step();
        SaveReport(outcome);
        Hold(outcome);
    }
    Release(false);
}

void Run::SaveReport(Outcome& outcome) {
    if (outcome.reportPath.empty())
        return;
    try {
        if (!reports_.insert(outcome.reportPath).second)
            throw Error("the report " + outcome.reportPath + " is an earlier line's");
        // As a model's files: a new report is named at once, one replacing an older report once its
        // bytes are durable (a rename over the old one would make ext4 write it at once).
        struct stat st {};
        if (::lstat(outcome.reportPath.c_str(), &st) != 0 && errno == ENOENT)
            SaveNew(outcome.reportPath, outcome.report);
        else
            SavePending(outcome, outcome.reportPath, outcome.report);
    } catch (const std::exception& e) {
        SaveFailed(outcome, ErrorMessage(e));
    }
    // The bytes are in the file now; a held outcome need not keep them.
    std::string().swap(outcome.report);
}

void Run::SaveNew(const std::string& path, std::string_view bytes) {
    if (!SaveNewFileAtomically(path, bytes, &durability_))
        SaveFileAtomically(path, bytes, &durability_);
}

void Run::SavePending(Outcome& outcome, const std::string& path, std::string_view bytes) {
    if (std::optional<PendingSave> save = SaveFileLater(path, bytes, durability_, &spares_)) {
        outcome.ticket = std::max(outcome.ticket, save->Ticket());
        outcome.pending.push_back(std::move(*save));
    }
}

void Run::SaveFailed(Outcome& outcome, const std::string& message) {
    AddMessage(outcome.messages, outcome.label, message);
    outcome.failed = true;
    if (!outcome.reportPath.empty()) {
        outcome.unsaved["error"] = message;
        outcome.output = DumpJson(outcome.unsaved) + "\n";
    }
}

void Run::Deliver(Outcome& outcome) {
    if (naming_.joinable()) {
        std::unique_lock lock(heldMutex_);
        // Nothing to name and nothing before it: emitted here, sparing the naming thread a wake-up.
        if (held_.empty() && outcome.pending.empty()) {
            lock.unlock();
            Emit(outcome);
            return;
        }
        // So many files waiting that their descriptors would run short: the naming catches up first.
        heldChanged_.wait(lock, [&] { return heldFiles_ < maxHeldFiles_; });
        Hold(outcome);
        heldChanged_.notify_all();
        return;
    }
    {
        const auto step = Step();
        Hold(outcome);
    }
    Release(false);
}

void Run::Hold(Outcome& outcome) {
    heldFiles_ += outcome.pending.size();
    held_.push_back(std::move(outcome));
}

void Run::Release(bool all) {
    for (;;) {
        std::optional<Outcome> ready;
        {
            const auto step = Step();
            if (held_.empty())
                return;
            Outcome& outcome = held_.front();
            const bool waiting = !outcome.pending.empty() && !durability_.Durable(outcome.ticket);
            if (waiting && !all && heldFiles_ < maxHeldFiles_)
                return;
            if (!waiting) {
                heldFiles_ -= outcome.pending.size();
                NameFiles(outcome);
                ready.emplace(std::move(outcome));
                held_.pop_front();
            }
        }
        // Outside the step: a signal waits neither for the disk nor for a slow reader of the output.
        if (ready)
            Emit(*ready);
        else
            durability_.Sync();
    }
}

void Run::NameFiles(Outcome& outcome) {
    std::size_t named = 0;
    try {
        for (; named < outcome.pending.size(); ++named)
            if (std::string old = outcome.pending[named].Complete(); !old.empty())
                spares_.Add(old);
    } catch (const std::exception& e) {
        // As when saving: the new files go again, an older result already replaced stays replaced.
        for (std::size_t p = 0; p < named; ++p)
            if (!outcome.pending[p].Replaces())
                ::unlink(outcome.pending[p].Path().c_str());
        SaveFailed(outcome, ErrorMessage(e));
    }
    outcome.pending.clear();
}

void Run::Emit(Outcome& outcome) {
    // What a failed write leaves here is its reason; standard error flushes standard output when tied.
    errno = 0;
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
            const int error = errno;
            progress_.Hide();
            err_ << EscapeControls(outcome.label + ": " + StandardOutputFailure(error)) << '\n';
            outcome.failed = true;
            // Nothing written after a failed write could be trusted to follow the earlier lines.
            stopped_ = options_.jsonl.has_value();
        }
    }
    failed_ = failed_ || outcome.failed;
    progress_.Done(++done_);
}

void Run::StartNaming() {
    try {
        naming_ = std::thread([this] { NameHeld(); });
    } catch (const std::system_error&) {
        // No thread to spare: Deliver names them itself.
    }
}

void Run::NameHeld() {
    std::unique_lock lock(heldMutex_);
    for (;;) {
        heldChanged_.wait(lock, [&] { return closing_ || !held_.empty(); });
        if (held_.empty())
            return;
        // The front stays where it is while Deliver adds behind it.
        Outcome& outcome = held_.front();
        const std::size_t files = outcome.pending.size();
        // Waiting for the write-back thread's sync costs nothing; so many waiting, or the run's end,
        // makes it come early.
        const bool early = closing_ || heldFiles_ >= maxHeldFiles_;
        lock.unlock();
        if (files > 0 && !durability_.Durable(outcome.ticket)) {
            if (early)
                durability_.Sync();
            else
                durability_.WaitDurable(outcome.ticket);
        }
        NameFiles(outcome);
        Emit(outcome);
        lock.lock();
        held_.pop_front();
        heldFiles_ -= files;
        heldChanged_.notify_all();
    }
}

void Run::StopNaming() {
    if (!naming_.joinable())
        return;
    {
        const std::lock_guard lock(heldMutex_);
        closing_ = true;
    }
    heldChanged_.notify_all();
    naming_.join();
}

int Run::Finish() {
    StopNaming();
    Release(true);
    progress_.Hide();
    errno = 0;
    out_.flush();
    if (!out_ && !stopped_ && options_.jsonl) {
        err_ << kProgram << ": " << StandardOutputFailure(errno) << '\n';
        failed_ = true;
    }
    try {
        durability_.SyncAll();
    } catch (const std::exception& e) {
        err_ << EscapeControls(std::string(kProgram) + ": " + e.what()) << '\n';
        failed_ = true;
    }
    {
        const auto step = Step();
        RemoveAll(spares_.TakeAll());
    }
    return failed_ ? kBatchModelFailed : kBatchOk;
}

std::unique_lock<std::mutex> Run::Step() {
    return inFlight_ != nullptr ? inFlight_->Step() : std::unique_lock<std::mutex>();
}

void Run::RemoveInFlight() {
    held_.clear(); // a save dropped unnamed leaves nothing behind
    heldFiles_ = 0;
    for (const std::string& spare : spares_.TakeAll())
        ::unlink(spare.c_str());
}

} // namespace modeshape::batch
