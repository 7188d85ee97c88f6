#include "files/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace nfo::detail {

namespace {

// The handler touches only these variables and async-signal-safe calls.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t CleanupSignalCount = std::size(CleanupSignals);

struct TSignalCleanup {
    volatile std::sig_atomic_t Armed = 0; // Folder and Name hold a file to remove
    volatile std::sig_atomic_t Interrupted = 0;
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
    struct sigaction Former[CleanupSignalCount]{};
    bool Handles[CleanupSignalCount] = {};
};
TSignalCleanup Cleanup;

extern "C" void RemoveTemporaryAndRaise(int signal)
{
    const int savedErrno = errno;
    if (Cleanup.Armed) {
        ::unlinkat(Cleanup.Folder, Cleanup.Name, 0);
        Cleanup.Armed = 0;
    }
    Cleanup.Interrupted = 1;
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        if (CleanupSignals[i] == signal)
            ::sigaction(signal, &Cleanup.Former[i], nullptr);
    // Blocked until this handler returns, then taken by the former action.
    ::raise(signal);
    errno = savedErrno;
}

sigset_t CleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CleanupSignals)
        sigaddset(&set, signal);
    return set;
}

std::mutex& GuardMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A signal the program ignores stays ignored.
bool Install(int signal, struct sigaction& former)
{
    if (::sigaction(signal, nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
        return false;
    struct sigaction action{};
    action.sa_handler = RemoveTemporaryAndRaise;
    action.sa_mask = CleanupSignalSet();
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

TSignalsHeld::TSignalsHeld()
{
    const sigset_t set = CleanupSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &FOld);
}

TSignalsHeld::~TSignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
}

TTemporaryGuard::TTemporaryGuard() : FLock(GuardMutex())
{
    Cleanup.Interrupted = 0;
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        Cleanup.Handles[i] = Install(CleanupSignals[i], Cleanup.Former[i]);
}

TTemporaryGuard::~TTemporaryGuard()
{
    Disarm();
    for (std::size_t i = 0; i < CleanupSignalCount; ++i)
        if (Cleanup.Handles[i])
            ::sigaction(CleanupSignals[i], &Cleanup.Former[i], nullptr);
}

bool TTemporaryGuard::Create(int folder, const std::string& name, const std::function<bool()>& create)
{
    TSignalsHeld held;
    const bool created = create();
    if (created) {
        Cleanup.Folder = folder;
        std::memcpy(Cleanup.Name, name.c_str(), name.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        Cleanup.Armed = 1;
    }
    return created;
}

void TTemporaryGuard::Disarm()
{
    Cleanup.Armed = 0;
}

bool TTemporaryGuard::Interrupted() const
{
    return Cleanup.Interrupted != 0;
}

std::string TemporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return name.substr(0, 200) + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace nfo::detail
