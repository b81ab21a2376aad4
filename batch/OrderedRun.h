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
// one of `threads` threads, the calling thread being one of them, and emit(result) receives the results in
// job order on the calling thread. At most `window` jobs are in flight at once, so memory stays flat
// however many jobs there are. With one thread everything runs on the calling thread, one job after the
// other. An exception from work() is rethrown to the caller when its result is due; one from next() or
// emit() stops the other threads and goes to the caller.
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

    // Runs one job outside the lock and files its result; called and returning with the lock held.
    const auto runJob = [&](std::unique_lock<std::mutex>& lock) {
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
    };
    const auto helper = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            jobReady.wait(lock, [&] { return closed || !queue.empty(); });
            if (queue.empty())
                return;
            runJob(lock);
            resultReady.notify_one();
        }
    };

    // Stops and joins the helpers on every way out, also when next() or emit() throws.
    struct Helpers {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        std::condition_variable& jobReady;
        std::deque<std::pair<std::size_t, Job>>& queue;
        bool& closed;
        ~Helpers() {
            {
                std::lock_guard lock(mutex);
                closed = true;
                queue.clear();
            }
            jobReady.notify_all();
            for (auto& thread : threads)
                thread.join();
        }
    } helpers{{}, mutex, jobReady, queue, closed};
    for (int i = 1; i < threads; ++i)
        helpers.threads.emplace_back(helper);

    // The calling thread keeps the queue full, emits what is due, and in between calculates as the
    // helpers do: no thread only waits for the others, and a result is handed over without a wake-up
    // as long as there is work.
    std::size_t issued = 0, emitted = 0;
    bool more = true;
    std::unique_lock lock(mutex);
    for (;;) {
        while (slots[emitted % window].done) {
            Slot slot = std::move(slots[emitted % window]);
            slots[emitted % window] = Slot{};
            ++emitted;
            lock.unlock();
            if (slot.error)
                std::rethrow_exception(slot.error);
            emit(*slot.result);
            lock.lock();
        }
        bool added = false;
        while (more && issued - emitted < window) {
            lock.unlock();
            std::optional<Job> job = next();
            lock.lock();
            if (!job) {
                more = false;
                break;
            }
            queue.emplace_back(issued++, std::move(*job));
            added = true;
        }
        if (added)
            jobReady.notify_all();
        if (!queue.empty()) {
            runJob(lock);
            continue;
        }
        if (emitted == issued)
            break;
        resultReady.wait(lock, [&] { return slots[emitted % window].done; });
    }
}

} // namespace modeshape
