// Deferred durability: the saves of a run skip their syncs, and the run makes them all durable at its end,
// a thread writing back meanwhile; a save can also wait to be named until its bytes are durable.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace modeshape {

// Saves whose durability is deferred: a save given a batch is atomic as usual (no reader ever sees half a
// file) but skips its syncs; SyncAll then makes every such save durable at once. Saves on several threads
// may share one batch. Meanwhile a thread of the batch syncs the file systems every `interval`, so that
// the disk works while the saves go on and SyncAll has little left to wait for; a failure it meets is
// reported by SyncAll. (syncfs writes out everything waiting on a file system, other programs' data too.)
class DurabilityBatch {
    struct FileSystem {
        int fd;             // of the first file saved on it
        std::string folder; // that file's folder, for the message
    };

public:
    static constexpr std::chrono::milliseconds kWriteBackInterval{100};
    // While a WaitDurable waits: replacements held unnamed hold descriptors and, at the run's end, are
    // left as many spare files to remove (at -j 8, a sync every 25 ms instead of 100 ms took a
    // tenth of 10,000 replacements from 1.5 s to 1.15 s).
    static constexpr std::chrono::milliseconds kPromptInterval{25};

    // A zero interval starts no thread: SyncAll then does all the writing.
    explicit DurabilityBatch(std::chrono::milliseconds interval = kWriteBackInterval) : interval_(interval) {}
    ~DurabilityBatch();
    DurabilityBatch(const DurabilityBatch&) = delete;
    DurabilityBatch& operator=(const DurabilityBatch&) = delete;

    // Called by SaveFileAtomically before it writes `fd`, a file it opened in `folder`. Keeps a
    // descriptor of the first file on each file system, so that SyncAll also sees write-back errors
    // that happen before it runs. Returns 0 or an errno.
    int Add(const std::string& folder, int fd);
    // Syncs every file system written to (syncfs: the data and the folders of every file on it) and
    // forgets them. Tries every one; throws an Error naming the first that failed.
    void SyncAll();
    bool Empty() const;

    // Bytes written before this call are durable once Durable(ticket) holds: a sync begun after it has
    // ended (the write-back thread's or Sync's).
    std::uint64_t Ticket() const { return started_.load() + 1; }
    bool Durable(std::uint64_t ticket) const { return ended_.load() >= ticket; }
    // Syncs every file system written to now, on the calling thread; a failure is kept for SyncAll.
    void Sync() { SyncRegistered(); }
    // Returns once Durable(ticket): after the write-back thread's next sync, which comes within
    // kPromptInterval of its last, or this thread's own where there is no such thread.
    void WaitDurable(std::uint64_t ticket);

private:
    // Syncs every file system registered so far; the first failure is kept for SyncAll.
    void SyncRegistered();
    void WriteBack(const std::stop_token& stop);
    void StopWriteBack();

    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::set<std::string> folders_;                        // seen already
    std::map<unsigned long long, FileSystem> fileSystems_; // by device number
    std::string firstFailure_;
    std::atomic<std::uint64_t> started_{0}, ended_{0}; // syncs begun, and the latest of them ended
    std::condition_variable_any wake_;
    std::condition_variable_any synced_; // at the end of every sync
    int waiting_ = 0;                    // in WaitDurable
    std::jthread writer_;                // last: stopped and joined before the members it uses go
};

} // namespace modeshape
