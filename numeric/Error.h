// The one error type of the program.
#pragma once

#include <stdexcept>
#include <string>

namespace modeshape {

// Carries the exact message shown in the error box or written by the batch tool.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace modeshape
