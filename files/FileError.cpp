/*
 * Words the errors and warnings about files in one place, so that each quotes the path and, where
 * a system call failed, ends with the system's reason.
 */
#include "files/FileError.h"

#include <cstring>

namespace nfo {

namespace {

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;
    // Only exact multiples take the larger unit, so the limit is never rounded: 2097152 gives "2
    // MiB", 1536 gives "1536 bytes".
    if (bytes >= MiB && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    if (bytes >= KiB && bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace

void RefuseInputTooLarge(const std::string& name, const TInputLimit& limit)
{
    throw TInputTooLargeError("\"" + name + "\" is larger than " + SizeText(limit.Bytes) + ", the limit for " +
                              std::string(limit.Kind) + "; nothing was read");
}

namespace detail {

void Fail(std::string_view action, const std::string& path, int error)
{
    throw TFileError(std::string(action) + " \"" + path + "\": " + std::strerror(error));
}

void FailWrite(const std::string& path, int error)
{
    Fail("Cannot write", path, error);
}

std::string WrittenBut(const std::string& path, const std::string& what, int error)
{
    // Returned, not thrown, because the file is already in place.
    return "\"" + path + "\" is written, but " + what + ": " + std::strerror(error);
}

} // namespace detail

} // namespace nfo
