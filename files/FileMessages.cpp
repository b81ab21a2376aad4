// The texts of the file commands' error messages.
#include "FileMessages.h"

#include "FilePaths.h"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

namespace modeshape {

std::string SystemDescription(int error) {
    std::string text = std::strerror(error);
    // The error box adds its own full stop.
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    if (error == EFBIG) {
        // Usually the limit a shell or a scheduler set for the process, rather than the file system's.
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            text += "; the file size limit (ulimit -f) is " + std::to_string(limit.rlim_cur) + " bytes";
    }
    return text;
}

std::string FileMessage(const char* verb, const std::string& path, const std::string& reason) {
    return std::string("Cannot ") + verb + " file \"" + FullPath(path) + "\". " + reason;
}

std::string CannotOpenMessage(const std::string& path, int error) {
    return FileMessage("open", path, SystemDescription(error));
}

std::string CannotCreateMessage(const std::string& path, int error) {
    return FileMessage("create", path, SystemDescription(error));
}

} // namespace modeshape
