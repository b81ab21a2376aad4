#include "Durability.h"

#include "FileMessages.h"
#include "FilePaths.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape {

DurabilityBatch::~DurabilityBatch() {
    StopWriteBack();
    for (const auto& [device, fileSystem] : fileSystems_)
        ::close(fileSystem.fd);
}

int DurabilityBatch::Add(const std::string& folder, int fd) {
    const std::lock_guard lock(mutex_);
    if (folders_.count(folder) != 0)
        return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (fileSystems_.count(st.st_dev) == 0) {
        // syncfs reports the write-back errors since its descriptor was opened: this one was opened
        // before anything on this file system was written for the batch.
        const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept < 0)
            return errno;
        fileSystems_.emplace(st.st_dev, FileSystem{kept, folder});
        if (!writer_.joinable() && interval_.count() > 0) {
            try {
                writer_ = std::jthread([this](const std::stop_token& stop) { WriteBack(stop); });
            } catch (const std::system_error&) {
                // No thread to spare: everything is then written out by SyncAll alone.
            }
        }
    }
    folders_.insert(folder);
    return 0;
}

bool DurabilityBatch::Empty() const {
    const std::lock_guard lock(mutex_);
    return fileSystems_.empty();
}

void DurabilityBatch::SyncRegistered() {
    // Numbered before the file systems are listed: a file system added before a ticket was taken is
    // then among those that a sync of a later number writes.
    const std::uint64_t number = ++started_;
    std::vector<FileSystem> fileSystems;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [device, fileSystem] : fileSystems_)
            fileSystems.push_back(fileSystem);
    }
    // One syncfs writes out everything of a file system, data and folders alike: measured on 10,000
    // saves, it took 0.2 s where an fsync of every file and folder took 4 to 54 s.
    for (const FileSystem& fileSystem : fileSystems) {
        if (::syncfs(fileSystem.fd) == 0)
            continue;
        // A reported write-back error is not reported again, so it is kept here.
        const std::string failure = "Cannot make the files saved on the file system of \"" +
                                    FullPath(fileSystem.folder) + "\" durable. " + SystemDescription(errno);
        const std::lock_guard lock(mutex_);
        if (firstFailure_.empty())
            firstFailure_ = failure;
    }
    // Syncs may overlap; the end of any covers every ticket up to its number.
    for (std::uint64_t ended = ended_.load();
         ended < number && !ended_.compare_exchange_weak(ended, number);) {
    }
    // Through the lock, so that a waiter that has just seen the ticket not durable does not miss this.
    { const std::lock_guard lock(mutex_); }
    synced_.notify_all();
}

void DurabilityBatch::WaitDurable(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    if (writer_.joinable()) {
        ++waiting_;
        wake_.notify_all();
        synced_.wait(lock, [&] { return Durable(ticket); });
        --waiting_;
        return;
    }
    lock.unlock();
    if (!Durable(ticket))
        SyncRegistered();
}

void DurabilityBatch::WriteBack(const std::stop_token& stop) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto last = std::chrono::steady_clock::now();
            wake_.wait_until(lock, stop, last + interval_, [&] { return waiting_ > 0; });
            // Files waiting for their names make it come sooner, but not straight after the last:
            // each sync commits the journal and flushes the disk's cache.
            if (waiting_ > 0)
                wake_.wait_until(lock, stop, last + std::min(interval_, kPromptInterval),
                                 [] { return false; });
            if (stop.stop_requested())
                return;
        }
        SyncRegistered();
    }
}

void DurabilityBatch::StopWriteBack() {
    if (!writer_.joinable())
        return;
    writer_.request_stop();
    writer_.join();
}

void DurabilityBatch::SyncAll() {
    StopWriteBack();
    SyncRegistered();
    std::map<unsigned long long, FileSystem> fileSystems;
    std::string failure;
    {
        const std::lock_guard lock(mutex_);
        fileSystems.swap(fileSystems_);
        folders_.clear();
        failure.swap(firstFailure_);
    }
    for (const auto& [device, fileSystem] : fileSystems)
        ::close(fileSystem.fd);
    if (!failure.empty())
        throw Error(failure);
}

} // namespace modeshape
