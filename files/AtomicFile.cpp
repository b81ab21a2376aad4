#include "AtomicFile.h"

#include "numeric/Error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every way out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now and reports the result: a failing close can be the first sign of a failed write.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

std::string SystemDescription(int error) {
    std::string text = std::strerror(error);
    // The error box adds its own full stop.
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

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

// Where the bytes really go: saving through a symbolic link replaces the file it points to and keeps
// the link.
fs::path SaveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(path, ec);
        if (ec)
            return fs::path(path);
        fs::path resolved = fs::weakly_canonical(absolute, ec);
        if (!ec)
            return resolved;
    }
    return fs::path(path);
}

std::string TemporarySuffix() {
    // One engine per thread: saves on several threads neither race on it nor share a sequence.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix = ".tmp-";
    for (int i = 0; i < 8; ++i)
        suffix.push_back(kAlphabet[pick(generator)]);
    return suffix;
}

} // namespace

std::string FullPath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec)
        return path;
    return absolute.lexically_normal().string();
}

std::string CannotOpenMessage(const std::string& path, int error) {
    return "Cannot open file \"" + FullPath(path) + "\". " + SystemDescription(error);
}

std::string CannotCreateMessage(const std::string& path, int error) {
    return "Cannot create file \"" + FullPath(path) + "\". " + SystemDescription(error);
}

std::string ReadFileBytes(const std::string& path) {
    const auto fail = [&](int error) { throw Error(CannotOpenMessage(path, error)); };
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        fail(errno);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        fail(errno);
    // Opening a directory for reading succeeds on Linux; only the read would fail.
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    // Others may read along but not write. Only a conflicting lock stops the load: on a file system
    // without locks the file is read unlocked. The lock goes with the descriptor.
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        fail(errno);

    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(got));
        // Nothing after a NUL is ever used.
        const std::size_t nul = chunk.find('\0');
        bytes.append(chunk.substr(0, nul));
        if (nul != std::string_view::npos)
            break;
    }
    return bytes;
}

void SaveFileAtomically(const std::string& path, std::string_view bytes) {
    const auto fail = [&](int error) { throw Error(CannotCreateMessage(path, error)); };
    if (path.empty())
        fail(ENOENT);

    const fs::path target = SaveTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(EISDIR);
    // Renaming would replace a file that may not be written to; refuse as writing in place would.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        fail(errno);

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = "." + target.filename().string();
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / (base + TemporarySuffix());
        // Mode 0666 lets the umask and default ACLs decide, as for any newly created file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST)
            fail(errno);
    }
    if (fd < 0)
        fail(EEXIST);
    FileDescriptor file(fd);

    const auto failRemoving = [&](int error) {
        ::unlink(temporary.c_str());
        fail(error);
    };
    if (exists && ::fchmod(file.Get(), existing.st_mode & 07777) != 0)
        failRemoving(errno);
    if (const int error = WriteAll(file.Get(), bytes); error != 0)
        failRemoving(error);
    if (::fsync(file.Get()) != 0)
        failRemoving(errno);
    if (file.Close() != 0)
        failRemoving(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        failRemoving(errno);

    // Make the rename itself durable; the new file is complete either way, so a failure here is not
    // reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace modeshape
