// Runs jobs on worker threads and hands their results back in the order the jobs came in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace modeshape {

// next() yields the jobs one by one (std::nullopt at the end), work(job) turns a job into its result on
// one of `threads` worker threads, and emit(result) receives the results in job order on the calling
// thread. At most `window` jobs are in flight at once, so memory stays flat however many jobs there
// are. With one thread everything runs on the calling thread, one job after the other. An exception
// from work() is rethrown to the caller when its result is due; one from next() or emit() stops the
// workers and goes to the caller.
template <class Job, class Next, class Work, class Emit>
void RunInOrder(int threads, std::size_t window, Next next, Work work, Emit emit) {
    using Result = decltype(work(std::declval<Job&>()));
    if (threads <= 1) {
        while (std::optional<Job> job = next()) {
            Result result = work(*job);
            emit(result);
        }
        return;
    }

    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable jobReady, resultReady;
    std::deque<std::pair<std::size_t, Job>> queue;
    std::vector<Slot> slots(window);
    bool closed = false;

    const auto worker = [&] {
        for (;;) {
            std::unique_lock lock(mutex);
            jobReady.wait(lock, [&] { return closed || !queue.empty(); });
            if (queue.empty())
                return;
            auto [index, job] = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            Slot slot;
            try {
                slot.result.emplace(work(job));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            lock.lock();
            slots[index % window] = std::move(slot);
            resultReady.notify_all();
        }
    };

    // Stops and joins the workers on every way out, also when next() or emit() throws.
    struct Workers {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        std::condition_variable& jobReady;
        std::deque<std::pair<std::size_t, Job>>& queue;
        bool& closed;
        ~Workers() {
            {
                std::lock_guard lock(mutex);
                closed = true;
                queue.clear();
            }
            jobReady.notify_all();
            for (auto& thread : threads)
                thread.join();
        }
    } workers{{}, mutex, jobReady, queue, closed};
    for (int i = 0; i < threads; ++i)
        workers.threads.emplace_back(worker);

    std::size_t issued = 0, emitted = 0;
    bool more = true;
    for (;;) {
        while (more && issued - emitted < window) {
            std::optional<Job> job = next();
            if (!job) {
                more = false;
                break;
            }
            std::lock_guard lock(mutex);
            queue.emplace_back(issued++, std::move(*job));
            jobReady.notify_one();
        }
        if (emitted == issued)
            break;
        Slot slot;
        {
            std::unique_lock lock(mutex);
            Slot& due = slots[emitted % window];
            resultReady.wait(lock, [&] { return due.done; });
            slot = std::move(due);
            due = Slot{};
        }
        ++emitted;
        if (slot.error)
            std::rethrow_exception(slot.error);
        emit(*slot.result);
    }
}

} // namespace modeshape
