/*
 * Answers questions about paths, either by asking the system for a file's state or by cutting the
 * string at its last slash.
 */
#include "files/PathLookup.h"

#include "files/FileError.h"

#include <cerrno>

#include <unistd.h>

namespace nfo::detail {

std::optional<struct stat> StatIfExists(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0)
        return st;
    // ENOTDIR: a part of the path that should be a folder is a file, so nothing can exist below
    // it.
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    Fail("Cannot open", path, errno);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    // Inode numbers repeat between devices, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int StandardStreamOf(const struct stat& st)
{
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream{};
        if (::fstat(fd, &stream) == 0 && SameFile(st, stream))
            return fd;
    }
    return -1;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A path that ends in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace nfo::detail
