#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <signal.h>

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

} // namespace nfo::detail
