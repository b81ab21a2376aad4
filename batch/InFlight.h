// The files a run has in flight when a signal ends it at once (JSON Lines, whose read no flag can end):
// the thread taking the signal waits for the step under way, removes them, and lets no step follow.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace modeshape::batch {

class InFlight {
public:
    // `remove` removes what the run has in flight; an empty one: the run has ended.
    void Register(std::function<void()> remove) {
        const std::lock_guard lock(mutex_);
        remove_ = std::move(remove);
    }
    // Held around each step that makes, names or removes a file the run has in flight, so that the
    // removal never sees a step half done.
    std::unique_lock<std::mutex> Step() { return std::unique_lock(mutex_); }
    // For the thread taking the signal, which then ends the process: the lock is never given back, so
    // the run's next step waits until the end.
    void Abandon() {
        mutex_.lock();
        if (remove_)
            remove_();
    }

private:
    std::mutex mutex_;
    std::function<void()> remove_;
};

} // namespace modeshape::batch
