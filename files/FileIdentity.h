#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace nfo {

/// True when a regular file (not a folder) exists at `path`. Throws TFileError
/// when what is there cannot be looked at (only "no such file" means none).
bool FileExists(const std::string& path);

/// True when `first` and `second` name the same file (device and inode, links
/// followed), so that a command can refuse to write over its own input. False
/// when either does not exist; throws TFileError as FileExists.
bool IsSameFile(const std::string& first, const std::string& second);

/// The same for the file at `path` and the open descriptor `fd` (standard
/// input, say). False when `fd` is not open.
bool IsSameFile(const std::string& path, int fd);

/// Which file a write to a path would make or replace, however the path is
/// spelled: the device and inode of the file when one is there (links
/// followed), else of the nearest folder on the path that is there, with the
/// rest of the path from it. Two paths of equal identity write one file.
struct TFileIdentity {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    std::string Rest;
    bool operator==(const TFileIdentity&) const = default;
    bool operator<(const TFileIdentity& other) const
    {
        return std::tie(Device, Inode, Rest) < std::tie(other.Device, other.Inode, other.Rest);
    }
};

/// The identity of `path`, or nothing when what is there is no regular file
/// or folder (a device, a FIFO: written into, never replaced). Throws
/// TFileError as FileExists.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

/// IdentityOf for many paths in a few folders: each path is looked at once,
/// and a folder that paths with nothing there share is looked up once for
/// them all; a path in a folder found missing so is not looked at (nothing
/// can be there but what was made since, which a write finds when it names
/// its file). For one thread at a time.
class TIdentities {
public:
    /// IdentityOf(path). `standardOutput`, when given, is set to whether the
    /// path names the file standard output goes to (as IsStandardOutput; "-"
    /// is the caller's to judge).
    std::optional<TFileIdentity> Of(const std::string& path, bool* standardOutput = nullptr);

private:
    // The nearest thing that is there on the path to each folder looked up,
    // with the rest of the path from it.
    std::map<std::string, TFileIdentity> FFolders;
};

/// The identity of the file open as `fd`, or nothing when `fd` is not open
/// or no regular file.
std::optional<TFileIdentity> IdentityOf(int fd);

/// True when `path` names standard output: "-", or a name of the very file it
/// goes to (/dev/stdout, /dev/fd/1, /proc/self/fd/1, or the file's own name).
/// Such a path is written into through the program's standard output, never
/// replaced; a caller that writes standard output through a stream of its own
/// sends these paths there.
bool IsStandardOutput(const std::string& path);

} // namespace nfo
