// Path syntax: where a path's root, directory and base name are. On Windows "\"
// and "/" both separate and a drive ("C:", "C:\") or share ("\\host\share\") is a
// root; on Linux only "/" separates and a backslash is an ordinary character.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

bool IsPathSeparator(char c);

// The separator the system writes: "\" on Windows, "/" on Linux.
char PreferredSeparator();

// Length of the root at the start of `path` ("/", "C:\", ...); 0 for a relative path.
std::size_t RootLength(const std::string& path);

// Where the base name (the part after the last separator and the root) starts.
std::size_t BaseNameStart(const std::string& path);

// The directory part of `path`: "." when it has none, the root itself for a file in the root.
std::string DirectoryOf(const std::string& path);

// The last name in `path`, trailing separators ignored; the root for a root.
std::string BaseNameOf(const std::string& path);

// `name` inside `folder`, joined with the preferred separator unless `folder` ends in one.
std::string ChildPath(const std::string& folder, const std::string& name);

// `path` as the system opens it: on Windows without the trailing dots and blanks
// Win32 drops from its last name ("a.txt." is the file "a.txt"); on Linux `path`.
std::string AsOpened(const std::string& path);

}  // namespace platform
