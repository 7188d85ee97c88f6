#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

// Looking at paths, for the reads and the writes: what is there, and the
// pieces of a path.
namespace nfo::detail {

/// What is at `path` (links followed), or nothing when nothing is there; any
/// other failure to look is a TFileError, never taken for absence.
std::optional<struct stat> StatIfExists(const std::string& path);

bool SameFile(const struct stat& a, const struct stat& b);

/// The standard stream (output, else error) that goes to the file `st`, or -1.
int StandardStreamOf(const struct stat& st);

/// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

/// The last part of `path`.
std::string NameOf(const std::string& path);

/// The name through which the kernel reopens what `fd` refers to.
std::string ProcPath(int fd);

} // namespace nfo::detail
