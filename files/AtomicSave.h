// Saving a file atomically: a reader sees the old file or the new one, never part of either, and a failed
// save leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace modeshape {

class DurabilityBatch;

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

} // namespace modeshape
