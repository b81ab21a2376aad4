// Warnings that do not stop a computation ("Singular matrix.", " 50 iterations should never happen").
//
// The routines call Warn(); whoever runs a calculation decides where the warnings go by installing a sink
// for the calculation's duration. The sink belongs to the installing thread, so calculations on other
// threads never see each other's warnings. Without a sink, warnings are dropped.
#pragma once

#include <functional>
#include <string>

namespace modeshape {

using WarningSink = std::function<void(const std::string&)>;

void Warn(const std::string& message);

// Installs `sink` for the current thread until the scope ends, then restores the previous sink (also
// when an error unwinds the scope). Scopes nest.
class WarningScope {
public:
    explicit WarningScope(WarningSink sink);
    ~WarningScope();
    WarningScope(const WarningScope&) = delete;
    WarningScope& operator=(const WarningScope&) = delete;

private:
    WarningSink previous_;
};

} // namespace modeshape
