#include "files/ReplaceFile.h"
#include "files/FileIoSeams.h"
#include "tests/files/FileWriteCases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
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
