// The error messages of the file commands: "Cannot open file "…". Reason", naming the file in full.
#pragma once

#include <string>

namespace modeshape {

// `error` is an errno value.
std::string CannotOpenMessage(const std::string& path, int error);
std::string CannotCreateMessage(const std::string& path, int error);

// The message of a refusal for a reason of our own; `verb` is "open" or "create".
std::string FileMessage(const char* verb, const std::string& path, const std::string& reason);

// The system's description of `error`, as the messages end with it.
std::string SystemDescription(int error);

inline constexpr const char* kNotRegular = "It is not a regular file";

} // namespace modeshape
