// The per-thread warning sink and the scope that installs it.
#include "Warnings.h"

#include <utility>

namespace modeshape {

namespace {
thread_local WarningSink currentSink;
} // namespace

void Warn(const std::string& message) {
    if (currentSink)
        currentSink(message);
}

WarningScope::WarningScope(WarningSink sink) : previous_(std::exchange(currentSink, std::move(sink))) {}

WarningScope::~WarningScope() { currentSink = std::move(previous_); }

} // namespace modeshape
