// The temporary files a save writes beside its target: their names, the lock that marks one in use, the
// reuse of replaced files as temporaries, and the removal of those that an interrupted run left behind.
#pragma once

#include "FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace modeshape {

// A temporary file beside `target` (".NAME.tmp-" and eight random letters or digits), created with
// `mode` and open for reading and writing. It stays locked (flock) for as long as `file` or a copy of
// it is open, which is what tells a live temporary from a stale one. Returns 0 or the errno of the
// failing step; ENAMETOOLONG only where even a short form of the name is too long for the folder.
struct TemporaryFile {
    FileDescriptor file;
    std::string path;
    struct stat st {}; // of the file as made
};
int CreateTemporaryFile(const std::string& target, mode_t mode, TemporaryFile& temporary);

// Files that replaced results were swapped out of, kept to be written again as the temporaries of later
// replacements in their folders instead of being removed and made anew: on ext4, freeing a file's space
// and taking new space cost more than the rest of a save together. Each keeps its temporary name (of
// the file it was swapped out of), unlocked while it waits, so that a run killed meanwhile leaves only
// stale temporaries. Shared by the threads of a run.
class SpareFiles {
public:
    void Add(const std::string& path);
    // One in the folder of `target`, opened and locked as CreateTemporaryFile leaves its file; false
    // where there is none left (one removed meanwhile by another run is passed over). The longest not
    // longer than `size` bytes where there is one, else the shortest: cutting a file is what costs (on
    // ext4 it waits for the journal, at -j 8 up to a tenth of a second while a sync commits).
    bool Take(const std::string& target, TemporaryFile& temporary, std::size_t size = SIZE_MAX);
    // Every one left, forgotten here.
    std::vector<std::string> TakeAll();

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::multimap<off_t, std::string>> byFolder_; // by FolderPrefix, size
};

// Removes from `folder` the temporary files of saves to any of `names` (names of files in that folder)
// that nobody holds locked any more: left by a run that was killed or lost its machine. A temporary that
// a running save holds is never removed, whichever process or machine it runs on, since its lock is
// taken before the name can be seen and kept until the name is gone. Finds nothing to do where the
// folder cannot be read. Returns how many were removed.
std::size_t RemoveStaleTemporaries(const std::string& folder, const std::set<std::string>& names);
// The same for the temporaries whose target part (the target's name, or its start where the name was
// shortened to fit) `ours` accepts: the files of a run whose names are known only as it goes.
std::size_t RemoveStaleTemporaries(const std::string& folder,
                                   const std::function<bool(std::string_view target)>& ours);

} // namespace modeshape
