#include "AtomicSave.h"

#include "Durability.h"
#include "FileDescriptor.h"
#include "FileMessages.h"
#include "FilePaths.h"
#include "TemporaryFile.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace modeshape {

namespace {

constexpr const char* kPipeWithoutReader = "It is a named pipe that no program is reading from";

// Returns 0 or the errno of the failing write.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file a save writes: the path itself, or the end of the chain of symbolic links it names.
struct Target {
    std::string path; // never a symbolic link, unless `unresolvable`
    bool exists = false;
    struct stat st {}; // when it exists
    // A link in /proc, as /dev/stdout leads to: it names an open file, which only writing through the
    // link reaches, whatever the name that readlink shows.
    bool unresolvable = false;
};

// Follows the chain of symbolic links from `link` (whose lstat is `st`) to its end, also when that end
// does not exist yet, so that saving through a dangling link creates the file it points to. Returns 0 or
// an errno.
int FollowLinks(const std::string& link, struct stat st, Target& target) {
    constexpr int kMaxHops = 40; // the kernel's limit
    struct stat proc {};
    const bool haveProc = ::stat("/proc", &proc) == 0;
    std::string current = link;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        if (haveProc && st.st_dev == proc.st_dev) {
            if (::stat(link.c_str(), &target.st) != 0)
                return errno;
            target = Target{link, true, target.st, true};
            return 0;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) == sizeof buffer)
            return ENAMETOOLONG;
        std::string next(buffer, static_cast<std::size_t>(length));
        // A relative link is relative to the folder holding it; the kernel resolves the joined path.
        if (next.front() != '/')
            next = FolderPrefix(current) + next;
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            target = Target{next, false, {}, false};
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = Target{next, true, st, false};
            return 0;
        }
        current = std::move(next);
    }
    return ELOOP;
}

// Extended attributes a replacement would lose: access control lists, user attributes. The security
// namespace (SELinux labels) is set for a new file by the system's policy, so it does not count.
bool HasAttributesToKeep(const std::string& path) {
    char names[1024];
    const ssize_t length = ::llistxattr(path.c_str(), names, sizeof names);
    if (length < 0)
        return errno == ERANGE; // too many to list here: keep them all
    for (std::string_view rest(names, static_cast<std::size_t>(length)); !rest.empty();) {
        const std::string_view name = rest.substr(0, rest.find('\0'));
        if (name.rfind("security.", 0) != 0)
            return true;
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    }
    return false;
}

// While alive, a write into a pipe whose reader has gone fails with EPIPE instead of ending the program
// with SIGPIPE. Only this thread's signal mask changes.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalBlocked() {
        // Takes back the signal our own failed write raised, so that it is not delivered on unblocking.
        if (!wasPending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// One save: the path as the caller named it (for messages, and for writing through a link) and the file
// it leads to.
class Save {
public:
    Save(const std::string& path, std::string_view bytes, DurabilityBatch* deferred,
         std::optional<PendingSave>* later = nullptr, SpareFiles* spares = nullptr)
        : path_(path), bytes_(bytes), deferred_(deferred), later_(later), spares_(spares) {}

    // For a caller that has just seen that no file of that name exists.
    bool RunNew() { return !path_.empty() && Create(path_); }

    void Run() {
        if (path_.empty())
            Fail(ENOENT);
        Target target{path_};
        if (::lstat(path_.c_str(), &target.st) == 0) {
            target.exists = true;
            if (S_ISLNK(target.st.st_mode))
                if (const int error = FollowLinks(path_, target.st, target); error != 0)
                    Fail(error);
        } else if (errno != ENOENT) {
            Fail(errno);
        }

        if (!target.exists) {
            if (!Create(target.path))
                Replace(target.path, nullptr);
            return;
        }
        switch (target.st.st_mode & S_IFMT) {
        case S_IFDIR:
            Fail(EISDIR);
        case S_IFIFO:
        case S_IFCHR:
            WriteDirectly();
            return;
        case S_IFREG:
            break;
        default:
            Refuse(kNotRegular);
        }
        // A new file in place of this one would leave its other names with the old bytes, or lose its
        // access control list.
        if (!target.unresolvable && target.st.st_nlink == 1 && !HasAttributesToKeep(target.path) &&
            Replace(target.path, &target.st))
            return;
        WriteInPlace(target.path);
    }

private:
    [[noreturn]] void Fail(int error) const { throw Error(CannotCreateMessage(path_, error)); }
    [[noreturn]] void Refuse(const std::string& reason) const {
        throw Error(FileMessage("create", path_, reason));
    }

    // Writes the bytes to `fd`, a file in `folder`, cut to their length with `truncate` (a file written in
    // place), and makes them durable: now, or with the others of a batch at its end. Returns 0 or the
    // errno of the step that failed.
    int WriteDurably(int fd, const std::string& folder, bool truncate) const {
        if (deferred_ != nullptr)
            if (const int error = deferred_->Add(folder, fd); error != 0)
                return error;
        if (const int error = WriteAll(fd, bytes_); error != 0)
            return error;
        if (truncate && ::ftruncate(fd, static_cast<off_t>(bytes_.size())) != 0)
            return errno;
        if (deferred_ == nullptr && ::fsync(fd) != 0)
            return errno;
        return 0;
    }

    // A file that does not exist yet: the bytes go to an unnamed file in the folder (O_TMPFILE), which
    // gets the name only once it is complete, so that no reader ever sees part of it and a failure leaves
    // nothing behind, not even a temporary name; this is also half the work on the folder of a temporary
    // name and a rename. Returns false, leaving nothing behind, where the file system cannot do this or
    // the name has been taken meanwhile: the caller then goes the way of a temporary name.
    bool Create(const std::string& target) {
        const std::string folder = FolderOf(target);
        FileDescriptor file(
            ::open(folder.c_str(), (later_ != nullptr ? O_RDWR : O_WRONLY) | O_TMPFILE | O_CLOEXEC, 0666));
        if (file.Get() < 0)
            return false; // also where new files are not allowed: the other way names the reason
        if (const int error = WriteDurably(file.Get(), folder, false); error != 0)
            Fail(error);
        if (later_ != nullptr) {
            later_->emplace(path_, target, std::string(), std::move(file), deferred_);
            return true;
        }
        // Linking the descriptor itself needs a kernel from 6.10 on (or the capability to read any
        // folder); its name in /proc works on older ones.
        if (::linkat(file.Get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) != 0) {
            if (errno != ENOENT)
                return false;
            const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return false;
        }
        if (file.Close() != 0) {
            // The name is there already; a failing close can mean the bytes did not all arrive.
            const int error = errno;
            ::unlink(target.c_str());
            Fail(error);
        }
        if (deferred_ == nullptr)
            SyncFolder(target);
        return true;
    }

    // Makes a new name durable; the file is complete either way, so a failure here is not reported.
    static void SyncFolder(const std::string& target) {
        const FileDescriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() >= 0)
            ::fsync(dir.Get());
    }

    // Writes a temporary file beside `target` and renames it over it. For an existing file (`existing`),
    // returns false, leaving nothing behind, where the replacement could not keep the file's owner or
    // group or the folder does not allow it: the caller then writes in place.
    bool Replace(const std::string& target, const struct stat* existing) {
        // A new file gets 0666 and lets the umask and default ACLs decide, as any newly created file; a
        // replacement is never more open than the file it replaces, not even until its mode is set.
        const mode_t mode = existing != nullptr ? existing->st_mode & 0666 : 0666;
        TemporaryFile temporaryFile;
        // A spare has its old bytes and its own mode, owner and group, set below like a new one's.
        const bool spare =
            existing != nullptr && spares_ != nullptr && spares_->Take(target, temporaryFile, bytes_.size());
        if (const int error = spare ? 0 : CreateTemporaryFile(target, mode, temporaryFile); error != 0) {
            if (existing != nullptr && (error == EACCES || error == EPERM))
                return false; // the folder does not allow new files; the file itself may allow writing
            Fail(error);
        }
        const std::string& temporary = temporaryFile.path;
        FileDescriptor& file = temporaryFile.file;

        const auto failRemoving = [&](int error) {
            ::unlink(temporary.c_str());
            Fail(error);
        };
        const auto giveUp = [&] {
            ::unlink(temporary.c_str());
            return false;
        };
        if (existing != nullptr) {
            const struct stat& made = temporaryFile.st;
            // Replacing a write-protected file of one's own would defeat the protection; writing in place
            // would be refused too. (The superuser may write any file.)
            if (made.st_uid != 0 && existing->st_uid == made.st_uid && (existing->st_mode & S_IWUSR) == 0)
                failRemoving(EACCES);
            // Owner and group first: changing them clears the set-user-ID and set-group-ID bits.
            if ((existing->st_uid != made.st_uid || existing->st_gid != made.st_gid) &&
                ::fchown(file.Get(), existing->st_uid, existing->st_gid) != 0) {
                if (errno == EPERM)
                    return giveUp(); // not ours to give away, or a group we are not in
                failRemoving(errno);
            }
            if ((existing->st_mode & 07777) != (made.st_mode & 07777) &&
                ::fchmod(file.Get(), existing->st_mode & 07777) != 0)
                failRemoving(errno);
        }
        // A spare longer than the new bytes is cut to them; a shorter one is simply written over.
        const bool cut = spare && temporaryFile.st.st_size > static_cast<off_t>(bytes_.size());
        if (const int error = WriteDurably(file.Get(), FolderOf(target), cut); error != 0)
            failRemoving(error);
        if (later_ != nullptr) {
            later_->emplace(path_, target, temporary, std::move(file), deferred_);
            return true;
        }
        if (file.Close() != 0)
            failRemoving(errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            // A folder with the sticky bit lets only the owner replace a file.
            if (existing != nullptr && (errno == EPERM || errno == EACCES))
                return giveUp();
            failRemoving(errno);
        }

        if (deferred_ == nullptr)
            SyncFolder(target);
        return true;
    }

    // Opens the existing file for writing without waiting (a named pipe without a reader does not block
    // the open) and checks that it is still what the caller found.
    FileDescriptor OpenExisting(const std::string& path, bool regular) const {
        FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.Get() < 0) {
            const int error = errno;
            struct stat st {};
            if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
                Refuse(kPipeWithoutReader);
            Fail(error);
        }
        struct stat st {};
        if (::fstat(file.Get(), &st) != 0)
            Fail(errno);
        const bool isRegular = S_ISREG(st.st_mode);
        if (isRegular != regular || !(isRegular || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
            Refuse(kNotRegular);
        // From here on, writes wait for a slow pipe or device as any program's would.
        if (::fcntl(file.Get(), F_SETFL, 0) != 0)
            Fail(errno);
        return file;
    }

    // A named pipe or a character device (/dev/null, a terminal): the bytes go to it as they are, and it
    // stays what it is.
    void WriteDirectly() const {
        FileDescriptor file = OpenExisting(path_, false);
        int error = 0;
        {
            const PipeSignalBlocked blocked;
            error = WriteAll(file.Get(), bytes_);
        }
        if (error != 0)
            Fail(error);
        if (file.Close() != 0)
            Fail(errno);
    }

    // Not atomic, so used only where a replacement would change the file's identity or is not allowed.
    // The old bytes are kept where the new ones would not fit.
    void WriteInPlace(const std::string& target) const {
        // Through the caller's path: that reaches also a file behind a link only the kernel can follow.
        FileDescriptor file = OpenExisting(path_, true);
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            bytes_.size() > limit.rlim_cur)
            Fail(EFBIG);
        // Reserves the space first, so that a full disk fails before anything is overwritten. File systems
        // that cannot reserve are written without.
        if (!bytes_.empty() &&
            ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes_.size())) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            Fail(errno);
        if (const int error = WriteDurably(file.Get(), FolderOf(target), true); error != 0)
            Fail(error);
        if (file.Close() != 0)
            Fail(errno);
    }

    const std::string& path_;
    std::string_view bytes_;
    DurabilityBatch* deferred_;
    std::optional<PendingSave>* later_; // where a save is left unnamed
    SpareFiles* spares_;
};

} // namespace

PendingSave::PendingSave(std::string path, std::string target, std::string temporary, FileDescriptor file,
                         DurabilityBatch* deferred)
    : path_(std::move(path)), target_(std::move(target)), temporary_(std::move(temporary)),
      file_(std::move(file)), deferred_(deferred), ticket_(deferred->Ticket()) {}

PendingSave::~PendingSave() {
    // Removed while still locked, so that nobody takes it for another's.
    if (!temporary_.empty() && file_.Get() >= 0)
        ::unlink(temporary_.c_str());
}

void PendingSave::Fail(int error) const { throw Error(CannotCreateMessage(path_, error)); }

void PendingSave::SaveAgain() {
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(file_.Get(), buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail(errno);
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    file_.Reset(-1);
    SaveFileAtomically(path_, bytes, deferred_);
}

std::string PendingSave::Complete() {
    if (file_.Get() < 0)
        return {};
    if (temporary_.empty()) {
        if (::linkat(file_.Get(), "", AT_FDCWD, target_.c_str(), AT_EMPTY_PATH) != 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
            if (errno != ENOENT ||
                ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                SaveAgain(); // the name has been taken meanwhile, or the folder has gone
                return {};
            }
        }
        if (file_.Close() != 0) {
            const int error = errno;
            ::unlink(target_.c_str());
            Fail(error);
        }
        return {};
    }
    // The lock goes with the close, so the name goes first; the bytes were written and, by now, made
    // durable, so the close has nothing left to report.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        file_.Reset(-1);
        return std::exchange(temporary_, {});
    }
    // A file system that cannot swap, or a file gone meanwhile: the plain rename.
    if ((errno == EINVAL || errno == ENOENT || errno == ENOSYS || errno == EOPNOTSUPP) &&
        ::rename(temporary_.c_str(), target_.c_str()) == 0) {
        file_.Reset(-1);
        return {};
    }
    // A folder with the sticky bit lets only the owner replace a file.
    if (errno == EPERM || errno == EACCES) {
        SaveAgain();
        return {};
    }
    const int error = errno;
    ::unlink(temporary_.c_str());
    file_.Reset(-1);
    Fail(error);
}

std::optional<PendingSave> SaveFileLater(const std::string& path, std::string_view bytes,
                                         DurabilityBatch& deferred, SpareFiles* spares) {
    std::optional<PendingSave> later;
    Save(path, bytes, &deferred, &later, spares).Run();
    return later;
}

void SaveFileAtomically(const std::string& path, std::string_view bytes, DurabilityBatch* deferred) {
    Save(path, bytes, deferred).Run();
}

bool SaveNewFileAtomically(const std::string& path, std::string_view bytes, DurabilityBatch* deferred) {
    return Save(path, bytes, deferred).RunNew();
}

} // namespace modeshape
