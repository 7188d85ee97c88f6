#include "files/ReplaceFile.h"
#include "files/FileIoSeams.h"
#include "tests/files/FileWriteCases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;

namespace {

using nfo::test::Entries;

class KilledWriteTest : public nfo::test::TWriteBothWays {};

} // namespace

TEST_P(KilledWriteTest, AKilledWriteLeavesTheFolderAsItWas)
{
    const std::string target = Dir.Path("sheet.NFO");
    Spit(target, "old");
    // An unnamed file vanishes with the process, even on SIGKILL; a named one
    // is removed by the handler of SIGINT, SIGTERM, SIGHUP and SIGQUIT, which
    // then ends the program as the signal would have.
    const std::vector<int> signals =
        GetParam() ? std::vector<int>{SIGINT, SIGTERM, SIGHUP, SIGQUIT} : std::vector<int>{SIGKILL};
    for (int signal : signals) {
        static int raised;
        raised = signal;
        EXPECT_EXIT(
            {
                const rlimit noCore{}; // SIGQUIT would leave a core file
                ::setrlimit(RLIMIT_CORE, &noCore);
                detail::ReplaceSeams.AfterWrite = [] { ::raise(raised); };
                WriteFileAtomically(target, std::string(1 << 20, 'x'));
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(Entries(Dir.Path("")), std::vector<std::string>{"sheet.NFO"}) << strsignal(signal);
        EXPECT_EQ(Slurp(target), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(TemporaryFiles, KilledWriteTest, testing::Values(false, true), nfo::test::BothWaysName);

namespace {

// The PID of a process that has ended.
pid_t DeadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(StaleTemporariesTest, OnlyTheUnlockedFilesOfWritersThatHaveEndedAreRemoved)
{
    nfo::test::TTempDir dir;
    const std::string dead = std::to_string(DeadProcess());
    const std::string live = std::to_string(::getppid());
    Spit(dir.Path("sheet.NFO"), "old");
    Spit(dir.Path("other.NFO"), "other");
    struct Case {
        std::string Name;
        bool Removed;
    };
    const Case cases[] = {
        {"sheet.NFO.tmp-" + dead + "-0", true},
        {"fresh.NFO.tmp-" + dead + "-12", true}, // of a file that was never written
        {"sheet.NFO.tmp-" + live + "-0", false}, // its writer still runs
        {"sheet.NFO.tmp-" + dead + "-1", false}, // locked: written by a process this one cannot see
        {"sheet.NFO.tmp-" + dead + "-2", false}, // a FIFO
        {"sheet.NFO.tmp-" + dead + "-3", false}, // a link
        {"other.NFO.tmp-" + dead + "-0", false}, // not a name being written
        {"sheet.NFO.tmp-0" + dead + "-0", false},
        {"sheet.NFO.tmp-" + dead + "-0.bak", false},
        {"sheet.NFO.tmp-" + dead, false},
    };
    for (const Case& c : cases)
        if (c.Name.ends_with("-2"))
            ASSERT_EQ(::mkfifo(dir.Path(c.Name).c_str(), 0600), 0);
        else if (c.Name.ends_with("-3"))
            fs::create_symlink("other.NFO", dir.Path(c.Name));
        else
            Spit(dir.Path(c.Name), "left by a killed write");
    const int locked = ::open(dir.Path(cases[3].Name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    WriteFileAtomically(dir.Path("sheet.NFO"), "new");
    WriteFileAtomically(dir.Path("fresh.NFO"), "fresh");
    ::close(locked);

    std::vector<std::string> expected = {"fresh.NFO", "other.NFO", "sheet.NFO"};
    for (const Case& c : cases)
        if (!c.Removed)
            expected.push_back(c.Name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.Path("")), expected);
    EXPECT_EQ(Slurp(dir.Path("sheet.NFO")), "new");
    EXPECT_EQ(Slurp(dir.Path("other.NFO")), "other");
}
