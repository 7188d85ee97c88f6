#pragma once

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace nfo::detail {

/// A file descriptor closed at the end of its scope; Close() reports the error.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : FFd(fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor(TDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }

    int Get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

    /// 0, or the errno of a failed close.
    int Close()
    {
        const int fd = std::exchange(FFd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int FFd;
};

} // namespace nfo::detail
