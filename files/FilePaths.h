// Paths as the file commands take them apart and name them: the folder of a path, and its full form.
#pragma once

#include <string>

namespace modeshape {

// The full path of a file as the error messages name it: absolute and without "." or "..".
std::string FullPath(const std::string& path);

// The folder holding `path`, as a path of its own: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// `path` up to and including its last slash, "" for a bare name: what a name in the same folder is
// joined to, and what the name itself follows.
std::string FolderPrefix(const std::string& path);

} // namespace modeshape
