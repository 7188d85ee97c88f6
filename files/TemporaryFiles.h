#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>

namespace nfo {

/// Removes from the folder at `folder` what writes of `names` there left when
/// they were killed (by SIGKILL, or a power failure) in the instant their new
/// file had a temporary name: "NAME.tmp-PID-N", a regular file, of a process
/// that no longer runs and whose lock on it is gone. Another process's file
/// that is still being written is left alone. For a run that writes many
/// files there: one look at the folder for them all. Failures are ignored.
void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

} // namespace nfo

// The named temporary file a write uses where the file system has no unnamed
// files, and what an interrupted run leaves of it.
namespace nfo::detail {

/// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT back in this thread while alive.
class TSignalsHeld {
public:
    TSignalsHeld();
    ~TSignalsHeld();
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FOld;
};

/// Alive around one write that may name a temporary file; one such write at a
/// time. While the file has its temporary name, SIGINT, SIGTERM, SIGHUP and
/// SIGQUIT first remove it and then take their former course.
class TTemporaryGuard {
public:
    TTemporaryGuard();
    ~TTemporaryGuard();
    TTemporaryGuard(const TTemporaryGuard&) = delete;
    TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

    /// Runs `create`, which makes `name` in `folder` and returns whether it did,
    /// with the signals held back, so that no signal falls between the file's
    /// creation and the handler knowing its name.
    bool Create(int folder, const std::string& name, const std::function<bool()>& create);

    /// The file is renamed or removed: nothing left to clean up.
    void Disarm();

    /// A signal removed the file and its former action did not end the program.
    bool Interrupted() const;

private:
    std::unique_lock<std::mutex> FLock;
};

/// The target's name (shortened, to stay within NAME_MAX) and a suffix unique
/// to this process.
std::string TemporaryName(const std::string& name);

/// Up to this many temporary names are tried when one is taken.
constexpr int TemporaryNameTries = 100;

/// Marks the new file `fd` as being written by a live process, for as long
/// as it is open, before it takes a temporary name: a process that cannot see
/// this one's PID (in another PID namespace, on another host of a shared file
/// system) sees the lock.
void LockTemporary(int fd);

/// RemoveStaleTemporaries for the folder open as `folder`.
void RemoveStaleTemporariesIn(int folder, const std::vector<std::string>& names);

} // namespace nfo::detail
