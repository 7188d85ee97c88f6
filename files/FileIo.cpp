#include "FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nfo {

namespace {

[[noreturn]] void Fail(std::string_view action, const std::string& path, int error)
{
    throw TFileError(std::string(action) + " \"" + path + "\": " + std::strerror(error));
}

std::string TemporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

namespace {

// Everything `fd` gives, or nothing once it gives more than `limit` bytes
// (reading stops one buffer past the limit, so an endless source is refused).
std::optional<std::string> ReadDescriptor(int fd, const std::string& name, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", name, errno);
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit)
            return std::nullopt;
    }
}

} // namespace

std::optional<std::string> ReadWholeFileAtMost(const std::string& path, std::size_t limit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("Cannot open", path, errno);
    try {
        auto bytes = ReadDescriptor(fd, path, limit);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::optional<std::string> ReadStandardInputAtMost(std::size_t limit)
{
    return ReadDescriptor(STDIN_FILENO, "standard input", limit);
}

std::string ReadWholeFile(const std::string& path)
{
    return *ReadWholeFileAtMost(path, SIZE_MAX);
}

std::optional<std::string> ReadFileIfExists(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    return ReadWholeFile(path);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        Fail("Cannot write", path, EISDIR);

    const std::string temporary = TemporaryNameBeside(path);
    // Mode 0666 lets the umask decide, as for any newly created file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("Cannot write", path, errno);

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        Fail("Cannot write", path, error);
    };

    struct stat old{};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        Fail("Cannot write", path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        Fail("Cannot write", path, error);
    }
}

} // namespace nfo
