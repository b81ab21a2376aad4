// modeshape.analyze_many: the buildings of any iterable calculated on the batch tool's threads, with the
// GIL released, and handed back in input order by an iterator. A runner thread drives RunInOrder; the
// iterator takes its results from a queue that holds at most a window of them, so memory stays bounded
// however long the input is.
#include "Bindings.h"
#include "Request.h"

#include "batch/Batch.h"
#include "batch/OrderedRun.h"

#include <condition_variable>
#include <cxxabi.h>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

namespace modeshape::python {

namespace {

class ResultIterator {
public:
    ResultIterator(py::object source, std::shared_ptr<const Request> request, int jobs)
        : source_(std::move(source)), request_(std::move(request)),
          window_(static_cast<std::size_t>(jobs) * 16) {
        runner_ = std::thread([this, jobs] { Run(jobs); });
        Live().insert(this);
    }

    ResultIterator(const ResultIterator&) = delete;
    ResultIterator& operator=(const ResultIterator&) = delete;

    ~ResultIterator() { Close(); }

    // Stops the calculation and the threads; the iterator then ends. Called with the GIL held, which the
    // runner may be waiting for to read the next building.
    void Close() {
        Live().erase(this);
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
        if (runner_.joinable()) {
            py::gil_scoped_release released;
            runner_.join();
        }
    }

    // The iterators not yet closed, read and changed with the GIL held: they are closed when the
    // interpreter exits, before it stops handing the GIL to other threads.
    static std::set<ResultIterator*>& Live() {
        static std::set<ResultIterator*> live;
        return live;
    }

    py::object Next() {
        Calculation outcome;
        {
            py::gil_scoped_release released;
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty() || finished_ || cancelled_; });
            if (ready_.empty() || cancelled_) {
                if (inputError_)
                    std::rethrow_exception(std::exchange(inputError_, nullptr));
                throw py::stop_iteration();
            }
            outcome = std::move(ready_.front());
            ready_.pop_front();
        }
        changed_.notify_all();
        return Deliver(std::move(outcome));
    }

private:
    // On the runner thread, which holds no GIL but while it reads a building.
    void Run(int jobs) {
        try {
            RunInOrder<Job>(
                jobs, window_, [this] { return NextBuilding(); },
                [this](const Job& job) { return Calculate(job, *request_); },
                [this](Calculation& outcome) {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return ready_.size() < window_ || cancelled_; });
                    if (!cancelled_)
                        ready_.push_back(std::move(outcome));
                    lock.unlock();
                    changed_.notify_all();
                });
        } catch (const abi::__forced_unwind&) {
            throw; // the thread is being ended: let it
        } catch (...) {
            std::lock_guard lock(mutex_);
            inputError_ = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    std::optional<Job> NextBuilding() {
        if (buffer_.empty() && !inputDone_)
            ReadBuildings();
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || buffer_.empty())
                return std::nullopt;
        }
        Job job = std::move(buffer_.front());
        buffer_.pop_front();
        return job;
    }

    // Reads the next kChunk buildings at one taking of the GIL: the thread that takes the results holds
    // it most of the time and gives it up only at its switch interval, far longer than a calculation.
    void ReadBuildings() {
        {
            std::lock_guard lock(mutex_);
            if (cancelled_)
                return;
        }
        py::gil_scoped_acquire gil;
        try {
            while (buffer_.size() < kChunk) {
                const auto item = py::reinterpret_steal<py::object>(PyIter_Next(source_.ptr()));
                if (!item) {
                    if (PyErr_Occurred())
                        throw py::error_already_set();
                    inputDone_ = true;
                    return;
                }
                if (!py::isinstance<Building>(item))
                    throw py::type_error("analyze_many takes modeshape.Building objects, not " +
                                         py::type::of(item).attr("__name__").cast<std::string>());
                buffer_.push_back(JobOf(item));
            }
        } catch (const abi::__forced_unwind&) {
            throw;
        } catch (...) {
            inputDone_ = true;
            std::lock_guard lock(mutex_);
            inputError_ = std::current_exception();
        }
    }

    static constexpr std::size_t kChunk = 1024;

    py::object source_;      // an iterator, read on the runner thread with the GIL held
    std::deque<Job> buffer_; // read ahead, on the runner thread only
    bool inputDone_ = false;
    const std::shared_ptr<const Request> request_;
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Calculation> ready_;
    std::exception_ptr inputError_; // from the input: raised after the results before it
    bool finished_ = false;
    bool cancelled_ = false;
    std::thread runner_; // last: it starts when everything else is ready
};

constexpr const char* kAnalyzeManyDoc =
    R"(analyze_many(buildings, jobs=None, *, spectrum=None, combination="cqc", damping=None, gravity=None, scale=1.0, design=None, history=None, history_damping=0.05, history_units="g", history_scale=1.0, history_series=False) -> Iterator[Result]

Analyzes every building of the iterable as Building.analyze() does with the same keywords (design=True
checks each building against its own case; the records are read once), and yields
the results in input order. The buildings are calculated on `jobs` threads (default: one per core
this process may use), the batch tool's, with the GIL released; at most 16 results a thread are
computed ahead of the one you take and at most 1024 buildings read ahead, so memory stays bounded
however long the input (a generator is read as the work goes on).

A building that fails raises its ValueError when its result is due; the iteration can go on with the
next one. An error of the iterable itself, or an item that is not a Building (TypeError), is raised
after the results before it. A SolverWarning is issued when its result is taken.
)";

} // namespace

void AddAnalyzeMany(py::module_& module) {
    py::class_<ResultIterator>(module, "ResultIterator", "The iterator analyze_many() returns.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &ResultIterator::Next)
        .def("close", &ResultIterator::Close,
             "close()\n\nStops the calculation of the buildings not yet taken; the iterator then ends.");
    // Before the interpreter finalises, while the runners can still take the GIL to finish.
    py::module_::import("atexit").attr("register")(py::cpp_function([] {
        while (!ResultIterator::Live().empty())
            (*ResultIterator::Live().begin())->Close();
    }));

    module.def(
        "analyze_many",
        [](const py::iterable& buildings, const py::object& jobs, const py::object& spectrum,
           const std::string& combination, const py::object& damping, const py::object& gravity, double scale,
           const py::object& design, const py::object& history, const py::object& historyDamping,
           const std::string& historyUnits, double historyScale, const py::object& historySeries) {
            const int threads = jobs.is_none() ? CoreCount() : jobs.cast<int>();
            if (threads < 1)
                throw py::value_error("jobs must be at least 1, not " + std::to_string(threads));
            auto request = Request::Read({spectrum, combination, damping, gravity, scale, design, history,
                                          historyDamping, historyUnits, historyScale, historySeries});
            return std::make_unique<ResultIterator>(py::iter(buildings), std::move(request), threads);
        },
        py::arg("buildings"), py::arg("jobs") = py::none(), py::kw_only(), py::arg("spectrum") = py::none(),
        py::arg("combination") = "cqc", py::arg("damping") = py::none(), py::arg("gravity") = py::none(),
        py::arg("scale") = 1.0, py::arg("design") = py::none(), py::arg("history") = py::none(),
        py::arg("history_damping") = 0.05, py::arg("history_units") = "g", py::arg("history_scale") = 1.0,
        py::arg("history_series") = false, kAnalyzeManyDoc);
}

} // namespace modeshape::python
