// Reading a whole file under a shared lock, and saving one atomically: the file I/O every file format of
// the program goes through.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace modeshape {

// The largest file ReadFileBytes reads: far more than any model file holds (41 lines), little enough that
// a wrong file chosen by mistake is refused at once instead of filling the memory.
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The file's bytes up to its first NUL, read under a shared advisory lock (flock): a writer holding an
// exclusive lock makes the read fail instead of yielding half a file. Anything that is not a regular file
// (a pipe, a device, a socket, a folder) is refused without waiting for it, and so is a file larger than
// kMaxFileBytes, of which no more than that is read. Throws CannotOpenMessage or a refusal of that form.
std::string ReadFileBytes(const std::string& path);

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
    std::condition_variable_any wake_;
    std::jthread writer_; // last: stopped and joined before the members it uses go
};

// Replaces the file at `path` with `bytes` and keeps what makes it that file: a symbolic link (also a
// dangling one) is followed and kept, and the file keeps its mode, owner and group. Wherever the folder
// allows it, the bytes go to a temporary file beside the target that is synced and renamed over it (a
// file that does not exist yet: to an unnamed file in its folder, linked to the name when complete), so a
// failed save leaves the old file intact and no temporary file behind. A file with more than one name
// (hard links), extended attributes such as an access control list, or an owner or group the saving user
// cannot give a new file, and a writable file in a folder that does not allow new files, are written in
// place instead, after checking that the bytes will fit. A named pipe or a character device is written
// directly (a pipe without a reader is refused at once); other files that are not regular are refused.
// With `deferred`, the syncs are left to deferred->SyncAll(). Throws CannotCreateMessage or a refusal
// of that form.
void SaveFileAtomically(const std::string& path, std::string_view bytes, DurabilityBatch* deferred = nullptr);

// SaveFileAtomically for a caller that has just seen that no file exists at `path`: saves looking again.
// Returns false, having named nothing, where a file or link of that name exists after all or the file
// system cannot make a file this way; SaveFileAtomically then saves as usual. Throws as it does.
bool SaveNewFileAtomically(const std::string& path, std::string_view bytes,
                           DurabilityBatch* deferred = nullptr);

// The full path of a file as the error messages name it: absolute and without "." or "..".
std::string FullPath(const std::string& path);

// The error messages of the file commands; `error` is an errno value.
std::string CannotOpenMessage(const std::string& path, int error);
std::string CannotCreateMessage(const std::string& path, int error);

} // namespace modeshape
