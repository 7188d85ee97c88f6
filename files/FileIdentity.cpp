#include "files/FileIdentity.h"

#include "files/PathLookup.h"

#include <unistd.h>

#include <vector>

namespace nfo {

using detail::SameFile;
using detail::StatIfExists;

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const std::optional<struct stat> st = StatIfExists(path);
    return st && S_ISREG(st->st_mode);
}

bool IsStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && detail::StandardStreamOf(st) == STDOUT_FILENO;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    const std::optional<struct stat> a = StatIfExists(first);
    const std::optional<struct stat> b = a ? StatIfExists(second) : std::nullopt;
    return a && b && SameFile(*a, *b);
}

bool IsSameFile(const std::string& path, int fd)
{
    struct stat opened{};
    if (::fstat(fd, &opened) != 0)
        return false;
    const std::optional<struct stat> st = StatIfExists(path);
    return st && SameFile(*st, opened);
}

std::optional<TFileIdentity> IdentityOf(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TFileIdentity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), {}};
}

std::optional<TFileIdentity> IdentityOf(const std::string& path)
{
    // Up the path to what is there; what is not there is no link, so the
    // rest of the path spells its place exactly once made normal.
    std::string at = path.empty() ? std::string(".") : path;
    std::vector<std::string> rest;
    for (;;) {
        if (const std::optional<struct stat> st = StatIfExists(at)) {
            if (rest.empty() && !S_ISREG(st->st_mode) && !S_ISDIR(st->st_mode))
                return std::nullopt;
            std::string joined;
            for (auto part = rest.rbegin(); part != rest.rend(); ++part) {
                if (*part == "." || part->empty())
                    continue;
                if (*part == ".." && !joined.empty() && !joined.ends_with("..")) {
                    joined.erase(joined.find_last_of('/') == std::string::npos ? 0 : joined.find_last_of('/'));
                    continue;
                }
                joined += (joined.empty() ? "" : "/") + *part;
            }
            return TFileIdentity{static_cast<unsigned long long>(st->st_dev),
                                 static_cast<unsigned long long>(st->st_ino), joined};
        }
        const std::size_t slash = at.find_last_of('/');
        if (slash == std::string::npos) {
            rest.push_back(at);
            at = ".";
        } else {
            rest.push_back(at.substr(slash + 1));
            at = slash == 0 ? std::string("/") : at.substr(0, slash);
        }
    }
}

} // namespace nfo
