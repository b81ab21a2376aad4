#include "TemporaryFile.h"

#include "FilePaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <random>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape {

namespace {

constexpr std::string_view kSuffix = ".tmp-";
constexpr std::size_t kRandomLength = 8;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// What is kept of a name where the whole would be too long: the dot and the suffix must still fit.
constexpr std::size_t kLongestKept = NAME_MAX - 1 - kSuffix.size() - kRandomLength;
constexpr std::size_t kShortKept = 16; // for a file system with shorter names than usual

std::string RandomPart() {
    // One engine per thread: saves on several threads neither race on it nor share a sequence.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string part;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        part.push_back(kAlphabet[pick(generator)]);
    return part;
}

// At most `length` bytes of `name`, not cutting a UTF-8 sequence in two.
std::string Shortened(const std::string& name, std::size_t length) {
    if (name.size() <= length)
        return name;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

// The part of a temporary's name that stands for its target's, or "" where `entry` is not of our naming.
std::string_view TargetPart(std::string_view entry) {
    const std::size_t tail = kSuffix.size() + kRandomLength;
    if (entry.size() <= 1 + tail || entry.front() != '.' ||
        entry.substr(entry.size() - tail, kSuffix.size()) != kSuffix)
        return {};
    for (const char c : entry.substr(entry.size() - kRandomLength))
        if (std::string_view(kAlphabet).find(c) == std::string_view::npos)
            return {};
    return entry.substr(1, entry.size() - 1 - tail);
}

} // namespace

int CreateTemporaryFile(const std::string& target, mode_t mode, TemporaryFile& temporary) {
    const std::string folder = FolderPrefix(target);
    const std::string base = target.substr(folder.size());
    std::size_t keep = kLongestKept;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.path = folder + "." + Shortened(base, keep) + std::string(kSuffix) + RandomPart();
        temporary.file.Reset(
            ::open(temporary.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
        if (temporary.file.Get() < 0) {
            if (errno == EEXIST)
                continue;
            if (errno == ENAMETOOLONG && keep > kShortKept) {
                keep = kShortKept;
                continue;
            }
            return errno;
        }
        // Between the open and the lock, a run removing stale temporaries may have taken the lock first
        // and removed the name: then the file has no name left, and another one is made.
        if (::flock(temporary.file.Get(), LOCK_EX) != 0 ||
            ::fstat(temporary.file.Get(), &temporary.st) != 0) {
            const int error = errno;
            ::unlink(temporary.path.c_str());
            temporary.file.Reset(-1);
            return error;
        }
        if (temporary.st.st_nlink > 0)
            return 0;
        temporary.file.Reset(-1);
    }
    temporary.file.Reset(-1);
    return EEXIST;
}

void SpareFiles::Add(const std::string& path) {
    // The size is only a choice among them: Take sees the file as it is.
    struct stat st {};
    const off_t size = ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    const std::lock_guard lock(mutex_);
    byFolder_[FolderPrefix(path)].emplace(size, path);
}

bool SpareFiles::Take(const std::string& target, TemporaryFile& temporary, std::size_t size) {
    const std::string folder = FolderPrefix(target);
    const auto wanted = static_cast<off_t>(std::min<std::size_t>(size, std::numeric_limits<off_t>::max()));
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            auto spares = byFolder_.find(folder);
            if (spares == byFolder_.end() || spares->second.empty())
                return false;
            auto pick = spares->second.upper_bound(wanted);
            if (pick != spares->second.begin())
                --pick;
            temporary.path = std::move(pick->second);
            spares->second.erase(pick);
        }
        // As a new temporary: locked, then checked to be still there.
        temporary.file.Reset(::open(temporary.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (temporary.file.Get() >= 0 && ::flock(temporary.file.Get(), LOCK_EX) == 0 &&
            ::fstat(temporary.file.Get(), &temporary.st) == 0 && S_ISREG(temporary.st.st_mode) &&
            temporary.st.st_nlink == 1)
            return true;
        temporary.file.Reset(-1);
    }
}

std::vector<std::string> SpareFiles::TakeAll() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> all;
    for (auto& [folder, spares] : byFolder_)
        for (auto& [size, path] : spares)
            all.push_back(std::move(path));
    byFolder_.clear();
    return all;
}

std::size_t RemoveStaleTemporaries(const std::string& folder, const std::set<std::string>& names) {
    std::set<std::string, std::less<>> parts;
    for (const std::string& name : names) {
        parts.insert(Shortened(name, kLongestKept));
        parts.insert(Shortened(name, kShortKept));
    }
    return RemoveStaleTemporaries(folder, [&](std::string_view part) { return parts.contains(part); });
}

std::size_t RemoveStaleTemporaries(const std::string& folder,
                                   const std::function<bool(std::string_view target)>& ours) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::string_view part = TargetPart(name);
        if (part.empty() || !ours(part))
            continue;
        const std::string path = prefix + std::string(name);
        const FileDescriptor file(
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat held {
        }, named{};
        // Taking the lock proves that no save holds the file; holding it while the name is removed keeps a
        // save that has just made the file from using it (it sees the name gone and makes another).
        if (file.Get() < 0 || ::fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace modeshape
