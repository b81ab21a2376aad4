// Stand-in for the deferred durability of files/AtomicFile until it is there: every save is still
// synced on its own, so SyncAll has nothing left to do.
#pragma once

#include "files/AtomicFile.h"

#include <string>
#include <string_view>

namespace modeshape {

class DurabilityBatch {
public:
    void SyncAll() {}
};

inline void SaveFileAtomically(const std::string& path, std::string_view bytes, DurabilityBatch*) {
    SaveFileAtomically(path, bytes);
}

} // namespace modeshape
