// One run of the batch tool: the models of the command line or of a JSON Lines input, calculated on
// several threads, their results written and their messages reported in the order of the models.
#pragma once

#include "Batch.h"
#include "BatchReport.h"
#include "CommandLine.h"
#include "Design.h"
#include "InFlight.h"
#include "Targets.h"
#include "Terminal.h"
#include "analysis/Analyze.h"
#include "files/AtomicSave.h"
#include "files/Durability.h"
#include "files/TemporaryFile.h"

#include <nlohmann/json.hpp>

#include <set>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace modeshape::batch {

class Run {
public:
    // `history` and `report` may be null: none asked for.
    Run(const BatchOptions& options, const SpectrumRequest* spectrum, std::istream& in, std::ostream& out,
        std::ostream& err, const BatchEnvironment& environment, const DesignOptions& design = {},
        const HistoryRecords* history = nullptr, const ReportSettings* report = nullptr);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The model files of the command line; returns the exit status.
    int Files();
    // The models of --jsonl; returns the exit status.
    int JsonLines();

private:
    // What one model (or one JSON line) gives back to the thread that writes standard output and error.
    struct Outcome {
        std::string label;
        std::string messages;
        std::string output; // for standard output
        bool failed = false;
        // A JSON line's report, saved in input order so that of two lines of one name the first has it;
        // `unsaved` is the line's output, less its "error", should the report not be saved.
        std::string reportPath, report;
        nlohmann::ordered_json unsaved;
        // A model replacing older results, or a JSON line's report replacing an older one: all its files,
        // saved but not named yet, and the ticket after which their bytes are durable. They are named
        // together, in order, when the outcome is emitted.
        std::vector<PendingSave> pending;
        std::uint64_t ticket = 0;
    };

    std::size_t Window() const { return static_cast<std::size_t>(jobs_) * 16; }
    bool Interrupted() const {
        return interrupted_ != nullptr && interrupted_->load(std::memory_order_relaxed) != 0;
    }
    Outcome RunModel(const std::string& model, const std::vector<Target>& targets);
    Outcome RunJsonLine(std::size_t number, const std::string& text, bool tooLong);
    // Saves a JSON line's report, in line order, and holds the outcome, in one step: a report left pending
    // (one replacing an older report) is then always held where a signal finds it. Emits what it can.
    void SaveReportAndDeliver(Outcome& outcome);
    void SaveReport(Outcome& outcome); // within a step
    // How an outcome's files are saved: a file that is not there yet is named at once; one that replaces
    // older bytes is left pending on the outcome, to be named once durable (where it can be saved so).
    void SaveNew(const std::string& path, std::string_view bytes);
    void SavePending(Outcome& outcome, const std::string& path, std::string_view bytes);
    // A file of `outcome` not saved: the message, and for a JSON line with a report, the error line.
    void SaveFailed(Outcome& outcome, const std::string& message);
    // Holds `outcome` until its files are durable, and emits those held before it that are: on the
    // naming thread where there is one, else here.
    void Deliver(Outcome& outcome);
    void Hold(Outcome& outcome); // within a step, or under heldMutex_ while the naming thread runs
    // The naming thread of model files: it names and emits the held outcomes in order while the others
    // calculate, so that naming every replaced result (one rename after another, in one folder mostly)
    // does not hold up the thread that hands out the models.
    void StartNaming();
    void NameHeld();
    void StopNaming();
    // Emits the held outcomes whose files are durable, naming their files; with `all`, every one, after
    // a sync. So many files waiting that their descriptors would run short makes the sync come early.
    void Release(bool all);
    void NameFiles(Outcome& outcome);
    void Emit(Outcome& outcome);
    int Finish();
    // Around each step that changes what is held or spare; see InFlight.
    std::unique_lock<std::mutex> Step();
    // Drops every held save unnamed and removes the spares: what a signal ending a JSON Lines run
    // leaves is what the run found.
    void RemoveInFlight();

    const BatchOptions& options_;
    const SpectrumRequest* spectrum_;
    const DesignOptions design_;
    const HistoryRecords* history_;
    const ReportSettings* report_;
    std::set<std::string> reports_; // the JSON lines' report files so far
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    const char separator_;
    const int jobs_;
    Progress progress_;
    DurabilityBatch durability_;
    std::deque<Outcome> held_;
    std::size_t heldFiles_ = 0;
    std::mutex heldMutex_; // for held_ and heldFiles_ while the naming thread runs
    std::condition_variable heldChanged_;
    bool closing_ = false;
    std::thread naming_;
    SpareFiles spares_; // files replaced results were swapped out of; those left are removed at the end
    std::size_t done_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    const int standardInput_, standardOutput_;
    const std::atomic<int>* interrupted_;
    InFlight* const inFlight_;
    const std::size_t maxHeldFiles_;
};

} // namespace modeshape::batch
