#include "files/BoundedRead.h"

#include "files/Descriptor.h"
#include "files/FileError.h"
#include "files/HugePages.h"
#include "files/PathLookup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nfo {

namespace {

using detail::Fail;
using detail::StatIfExists;
using detail::TDescriptor;

// Reads onto the end of `bytes` until the source ends or `bytes` holds
// `most` bytes. Through a small buffer, so that memory reserved for `bytes` is
// touched once, by the bytes themselves, never zero-filled first.
void AppendRead(int fd, const std::string& name, std::string& bytes, std::size_t most)
{
    char piece[64 * 1024];
    while (bytes.size() < most) {
        const ssize_t n = ::read(fd, piece, std::min(sizeof piece, most - bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", name, errno);
        }
        if (n == 0)
            break;
        bytes.append(piece, static_cast<std::size_t>(n));
    }
}

// An empty string with room for `size` bytes, its memory not yet touched.
std::string Reserved(std::size_t size)
{
    std::string bytes;
    bytes.reserve(size);
    AdviseHugePages(bytes.data(), bytes.capacity());
    return bytes;
}

// The one bounded read: everything `fd` gives, or nothing when that is more
// than `limit` bytes. A regular file is judged by its size and read into room
// made for that size and one byte more, which tells whether it grew since;
// anything else, and a file that grew or reports no true size (those under
// /proc), is read until it ends or has given limit + 1 bytes, so a source
// without end is refused too.
std::optional<std::string> ReadBounded(int fd, const std::string& name, std::size_t limit)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        Fail("Cannot read", name, errno);
    if (S_ISDIR(st.st_mode))
        Fail("Cannot read", name, EISDIR);
    const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
    if (sized && static_cast<std::uintmax_t>(st.st_size) > limit)
        return std::nullopt;
    std::string bytes = Reserved(sized ? static_cast<std::size_t>(st.st_size) + 1 : 0);
    AppendRead(fd, name, bytes, limit == SIZE_MAX ? limit : limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadPathBounded(const std::string& path, std::size_t limit)
{
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        Fail("Cannot open", path, errno);
    return ReadBounded(fd.Get(), path, limit);
}

// The regular file at `path` opened for reading, or nothing when there is
// none. Opened without waiting, so that a FIFO put there meanwhile is seen,
// not waited on.
TDescriptor OpenRegularFile(const std::string& path, const struct stat& seen)
{
    if (!S_ISREG(seen.st_mode))
        return TDescriptor();
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return fd;
        Fail("Cannot open", path, errno);
    }
    struct stat st{};
    if (::fstat(fd.Get(), &st) != 0)
        Fail("Cannot read", path, errno);
    return S_ISREG(st.st_mode) ? std::move(fd) : TDescriptor();
}

} // namespace

std::string ReadWholeFile(const std::string& path, const TInputLimit& limit)
{
    std::optional<std::string> bytes = ReadPathBounded(path, limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge(path, limit);
    return *std::move(bytes);
}

std::string detail::ReadWholeDescriptor(int fd, const std::string& name, const TInputLimit& limit)
{
    std::optional<std::string> bytes = ReadBounded(fd, name, limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge(name, limit);
    return *std::move(bytes);
}

std::optional<std::string> ReadFileIfExistsWithin(const std::string& path, const TInputLimit& limit)
{
    const std::optional<struct stat> st = path.empty() ? std::nullopt : StatIfExists(path);
    if (!st)
        return std::nullopt;
    TDescriptor fd = OpenRegularFile(path, *st);
    if (!fd)
        return std::nullopt;
    std::optional<std::string> bytes = ReadBounded(fd.Get(), path, limit.Bytes);
    if (!bytes)
        RefuseInputTooLarge(path, limit);
    return bytes;
}

std::optional<std::string> ReadRegularFileIfExists(const std::string& path, const TInputLimit& limit)
{
    const std::optional<struct stat> st = path.empty() ? std::nullopt : StatIfExists(path);
    if (!st)
        return std::nullopt;
    const TDescriptor fd = OpenRegularFile(path, *st);
    if (!fd)
        throw TFileError("\"" + path + "\" is not a regular file; nothing was read");
    struct stat opened{};
    if (::fstat(fd.Get(), &opened) != 0)
        Fail("Cannot read", path, errno);
    if (static_cast<std::uintmax_t>(opened.st_size) > limit.Bytes)
        RefuseInputTooLarge(path, limit);
    // The files of /proc and /sys are regular by their type only: their size
    // (0, or a page) is not what they hold, and what they hold is the state of
    // this process or the machine, never a file someone made.
    const auto size = static_cast<std::size_t>(opened.st_size);
    std::string bytes = Reserved(size + 1);
    AppendRead(fd.Get(), path, bytes, size + 1);
    if (bytes.size() != size)
        throw TFileError("\"" + path +
                         "\" does not hold the bytes its size gives, as files of the system such as those under "
                         "/proc do not; nothing was read");
    return bytes;
}

std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit)
{
    return ReadPathBounded(path, limit);
}

} // namespace nfo
