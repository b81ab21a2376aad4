// Reading a whole file under a shared lock, and saving one atomically: the file I/O every file format of
// the program goes through.
#pragma once

#include <string>
#include <string_view>

namespace modeshape {

// The file's bytes up to its first NUL, read under a shared advisory lock (flock): a writer holding an
// exclusive lock makes the read fail instead of yielding half a file. Throws CannotOpenMessage.
std::string ReadFileBytes(const std::string& path);

// Writes `bytes` to a temporary file beside the target, syncs it and renames it over the target, so that
// a failed save leaves any old file intact and no temporary file behind. A symbolic link is followed and
// kept; an existing file keeps its mode. Throws CannotCreateMessage.
void SaveFileAtomically(const std::string& path, std::string_view bytes);

// The full path of a file as the error messages name it: absolute and without "." or "..".
std::string FullPath(const std::string& path);

// The error messages of the file commands; `error` is an errno value.
std::string CannotOpenMessage(const std::string& path, int error);
std::string CannotCreateMessage(const std::string& path, int error);

} // namespace modeshape
