// Reading a whole file under a shared lock, up to a limit the caller sets for the kind of file it reads.
#pragma once

#include <cstddef>
#include <string>

namespace modeshape {

// The limit the program's input files are read up to: far more than any of them holds, little enough that
// a wrong file chosen by mistake is refused at once instead of filling the memory.
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The file's bytes, NULs too (what a NUL means is the reader's to say), read under a shared advisory lock
// (flock): a writer holding an exclusive lock makes the read fail instead of yielding half a file. Anything
// that is not a regular file (a pipe, a device, a socket, a folder) is refused without waiting for it, and so
// is a file larger than `maxBytes`, of which no more than that is read. That refusal ends in the caller's
// word on why its kind of file is never so large: "It is larger than 1 MiB; " and `sizeReason`, for a limit
// of 1 MiB. Throws CannotOpenMessage or a refusal of that form.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes, const std::string& sizeReason);

} // namespace modeshape
