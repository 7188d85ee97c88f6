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

namespace {

TFileIdentity IdentityAt(const struct stat& st, std::string rest)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), std::move(rest)};
}

// Adds the next part of a path below what is there to `joined`: what is not
// there is no link, so the rest of the path spells its place exactly once
// made normal.
void AppendPart(std::string& joined, const std::string& part)
{
    if (part == "." || part.empty())
        return;
    if (part == ".." && !joined.empty() && !joined.ends_with("..")) {
        joined.erase(joined.find_last_of('/') == std::string::npos ? 0 : joined.find_last_of('/'));
        return;
    }
    joined += (joined.empty() ? "" : "/") + part;
}

// `at` split into the folder above it and its last part.
std::pair<std::string, std::string> SplitLast(const std::string& at)
{
    const std::size_t slash = at.find_last_of('/');
    if (slash == std::string::npos)
        return {".", at};
    return {slash == 0 ? std::string("/") : at.substr(0, slash), at.substr(slash + 1)};
}

// Up the path to what is there, whatever it is, with the rest of the path.
TFileIdentity Nearest(std::string at)
{
    std::vector<std::string> rest;
    for (;;) {
        if (const std::optional<struct stat> st = StatIfExists(at)) {
            std::string joined;
            for (auto part = rest.rbegin(); part != rest.rend(); ++part)
                AppendPart(joined, *part);
            return IdentityAt(*st, std::move(joined));
        }
        auto [folder, part] = SplitLast(at);
        rest.push_back(std::move(part));
        at = std::move(folder);
    }
}

// The identity of what is at a path, when it is something a write replaces
// or makes a file in.
std::optional<TFileIdentity> IdentityOfThere(const struct stat& st)
{
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return std::nullopt;
    return IdentityAt(st, {});
}

} // namespace

std::optional<TFileIdentity> IdentityOf(const std::string& path)
{
    const std::string at = path.empty() ? std::string(".") : path;
    if (const std::optional<struct stat> st = StatIfExists(at))
        return IdentityOfThere(*st);
    const auto [folder, name] = SplitLast(at);
    TFileIdentity identity = Nearest(folder);
    AppendPart(identity.Rest, name);
    return identity;
}

std::optional<TFileIdentity> TIdentities::Of(const std::string& path, bool* standardOutput)
{
    const std::string at = path.empty() ? std::string(".") : path;
    const auto [folder, name] = SplitLast(at);
    auto known = FFolders.find(folder);
    // A folder found missing before has no file to look up: the many outputs
    // of a batch into a new folder cost no look-up each.
    std::optional<struct stat> st;
    if (known == FFolders.end() || known->second.Rest.empty())
        st = StatIfExists(at);
    if (standardOutput)
        *standardOutput = st && !path.empty() && detail::StandardStreamOf(*st) == STDOUT_FILENO;
    if (st)
        return IdentityOfThere(*st);
    if (known == FFolders.end())
        known = FFolders.emplace(folder, Nearest(folder)).first;
    TFileIdentity identity = known->second;
    AppendPart(identity.Rest, name);
    return identity;
}

} // namespace nfo
