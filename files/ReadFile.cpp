#include "ReadFile.h"

#include "FileDescriptor.h"
#include "FileMessages.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape {

namespace {

// "1 MiB", "64 KiB", "100 bytes": a limit as a person would write it.
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    if (bytes != 0 && bytes % (kKiB * kKiB) == 0)
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    if (bytes != 0 && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes, const std::string& sizeReason) {
    const auto fail = [&](int error) { throw Error(CannotOpenMessage(path, error)); };
    const auto refuse = [&](const std::string& reason) { throw Error(FileMessage("open", path, reason)); };
    const auto refuseTooLarge = [&] {
        refuse("It is larger than " + SizeText(maxBytes) + "; " + sizeReason);
    };
    // Without waiting: opening a named pipe would otherwise wait for a writer. No device becomes the
    // controlling terminal.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than "No such device or address".
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            refuse(kNotRegular);
        fail(error);
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        fail(errno);
    // Opening a directory for reading succeeds on Linux; only the read would fail.
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (!S_ISREG(st.st_mode))
        refuse(kNotRegular);
    if (st.st_size > static_cast<off_t>(maxBytes))
        refuseTooLarge();
    // Others may read along but not write. Only a conflicting lock stops the load: on a file system
    // without locks the file is read unlocked. The lock goes with the descriptor.
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        fail(errno);

    // One byte more than the size fstat gave shows a file that has grown since (or whose size the file
    // system does not tell), without reading the rest of it.
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string bytes(std::min(size, maxBytes) + 1, '\0');
    std::size_t total = 0;
    bool blocking = false;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                refuseTooLarge();
            bytes.resize(std::min(2 * total, maxBytes + 1));
        }
        const std::size_t wanted = bytes.size() - total;
        const ssize_t got = ::read(file.Get(), bytes.data() + total, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // The open did not wait for a pipe; a file system that applies that to a regular file as
            // well gets a descriptor whose reads wait as usual.
            if (errno == EAGAIN && !blocking) {
                if (::fcntl(file.Get(), F_SETFL, 0) != 0)
                    fail(errno);
                blocking = true;
                continue;
            }
            fail(errno);
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
        // A short read that ends where fstat said the file ends has reached its end: asking again would
        // only read nothing.
        if (static_cast<std::size_t>(got) < wanted && total == size)
            break;
    }
    bytes.resize(total);
    return bytes;
}

} // namespace modeshape
