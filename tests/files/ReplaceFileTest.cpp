/*
 * Writes files through WriteFileAtomically in a temporary folder and checks what each write leaves
 * there: the bytes, the owner and mode, the links and the full list of names. The list matters as
 * much as the bytes, since a forgotten temporary file shows up only there. Failures are provoked
 * with a file size limit, a missing folder, a looping link, and hooks in detail::ReplaceSeams that
 * act in the middle of a write. Each test runs once for each of the two parameter values given at
 * the end.
 */
#include "files/ReplaceFile.h"
#include "files/FileIoSeams.h"
#include "tests/files/FileWriteCases.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;

namespace {

using nfo::test::Entries;
using nfo::test::StatOf;

// Bound to TFileError, so the tests can search the message of the error that a call throws.
const auto ErrorOf = test::ErrorOf<TFileError>;

class ReplaceTest : public nfo::test::TWriteBothWays {};

} // namespace

TEST_P(ReplaceTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string target = Dir.Path("keep.NFO");
    Spit(target, "old bytes");

    // A write that runs out of room (the file size limit stands in for a full
    // disk) fails and leaves the old file and no temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Copying the old limits keeps the hard one unchanged; only the soft limit drops, and an
    // ordinary user may raise that again.
    rlimit small = old;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // 100000 bytes pass the limit of 1024. With SIGXFSZ ignored, the write beyond it returns an
    // error instead of killing the process. EXPECT_THROW carries on after a failure, so the old
    // limit is restored either way.
    EXPECT_THROW(WriteFileAtomically(target, std::string(100000, 'x')), TFileError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Slurp(target), "old bytes");
    EXPECT_EQ(Entries(Dir.Path("")), std::vector<std::string>{"keep.NFO"});

    WriteFileAtomically(target, "new");
    WriteFileAtomically(Dir.Path("fresh.NFO"), "fresh");
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(Slurp(Dir.Path("fresh.NFO")), "fresh");
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"fresh.NFO", "keep.NFO"}));

    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(Dir.Path("no/folder.NFO"), "x"); }).find("No such file"),
              std::string::npos);

    // A name near the longest allowed leaves no room for a suffix; the
    // temporary name is shortened.
    const std::string longName = Dir.Path(std::string(250, 'n'));
    // The first write creates the file and the second replaces it, so both have to cope with the
    // 250-character name.
    WriteFileAtomically(longName, "first");
    WriteFileAtomically(longName, "second");
    EXPECT_EQ(Slurp(longName), "second");
}

TEST_P(ReplaceTest, KeepsOwnerGroupAndMode)
{
    const std::string target = Dir.Path("theirs.VRLP");
    Spit(target, "old");
    if (::chown(target.c_str(), 12345, 23456) != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    // A newly created file would carry the ids and default mode of the writing process, so these
    // checks hold only if the old file's values are carried over.
    WriteFileAtomically(target, "new");
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Slurp(target), "new");
}

TEST_P(ReplaceTest, SymlinksStayAndTheirTargetsAreWritten)
{
    fs::create_directories(Dir.Path("a"));
    fs::create_directories(Dir.Path("b"));
    Spit(Dir.Path("b/file.NFO"), "old");
    // A relative link is resolved from the folder holding it: from a/, "../b/file.NFO" leads to
    // b/file.NFO whatever the working folder is.
    fs::create_symlink("../b/file.NFO", Dir.Path("a/relative"));
    fs::create_symlink(Dir.Path("a/relative"), Dir.Path("chain"));
    fs::create_symlink("../b/new.NFO", Dir.Path("a/dangling"));

    struct Case {
        std::string link, target;
    };
    const Case cases[] = {
        {"a/relative", "b/file.NFO"},
        {"chain", "b/file.NFO"}, // a link to a link
        {"a/dangling", "b/new.NFO"}, // the missing target is created
    };
    for (const Case& c : cases) {
        const std::string bytes = "through " + c.link;
        WriteFileAtomically(Dir.Path(c.link), bytes);
        // is_symlink looks at the name itself. A rename onto the link would have left a regular
        // file here.
        EXPECT_TRUE(fs::is_symlink(Dir.Path(c.link))) << c.link;
        EXPECT_EQ(Slurp(Dir.Path(c.target)), bytes) << c.link;
    }
    EXPECT_EQ(Entries(Dir.Path("b")), (std::vector<std::string>{"file.NFO", "new.NFO"}));

    // The link names itself, so resolving it never reaches a file and the system reports too many
    // levels of symbolic links.
    fs::create_symlink("loop", Dir.Path("loop"));
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(Dir.Path("loop"), "x"); }).find("symbolic links"),
              std::string::npos);
}

TEST_P(ReplaceTest, HardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldBytes)
{
    Spit(Dir.Path("one.NFO"), "old");
    fs::create_hard_link(Dir.Path("one.NFO"), Dir.Path("two.NFO"));
    WriteFileAtomically(Dir.Path("one.NFO"), "new");
    EXPECT_EQ(Slurp(Dir.Path("one.NFO")), "new");
    EXPECT_EQ(Slurp(Dir.Path("two.NFO")), "old");
    // The count falls from 2 to 1 because one.NFO is now a separate file; writing in place would
    // have changed the bytes under both names.
    EXPECT_EQ(fs::hard_link_count(Dir.Path("two.NFO")), 1u);
}

TEST_P(ReplaceTest, AnythingButARegularFileSwappedInWhileWritingIsPutBack)
{
    // Between looking the target up and putting the new file in its place,
    // its entry is swapped for something a rename would destroy. Both ways of
    // replacing are taken: exchanging the names, and checking before a rename
    // where the file system cannot exchange.
    static std::string target, swapIn;
    // Static variables can be used by the lambdas below without being captured.
    target = Dir.Path("sheet.NFO");
    swapIn = Dir.Path("swap");
    Spit(Dir.Path("other"), "other bytes");
    struct Case {
        const char* What;
        std::function<bool()> Make;
        mode_t Type;
    };
    const Case cases[] = {
        {"a FIFO", [] { return ::mkfifo(swapIn.c_str(), 0600) == 0; }, S_IFIFO},
        {"a link", [&] { return ::symlink(Dir.Path("other").c_str(), swapIn.c_str()) == 0; }, S_IFLNK},
        {"a device", [] { return ::mknod(swapIn.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR},
    };
    for (bool noExchange : {false, true}) {
        detail::ReplaceSeams.NoExchange = noExchange;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (noExchange ? ", checked and renamed" : ", exchanged"));
            Spit(target, "old");
            if (!c.Make()) {
                // Only the device node may fail to be made, as that takes privileges; a FIFO or
                // link that cannot be made ends the test.
                ASSERT_EQ(c.Type, S_IFCHR) << c.What;
                continue; // making device nodes is not permitted here
            }
            // The rename uses up "swap" and drops the old regular file, so the writer finds the
            // odd entry under the target's name.
            detail::ReplaceSeams.AfterWrite = [] { ::rename(swapIn.c_str(), target.c_str()); };
            EXPECT_NE(ErrorOf([&] { WriteFileAtomically(target, "new"); }).find("other than a regular file"),
                      std::string::npos);
            // lstat does not follow links; stat would report the regular file "other" in the link
            // case.
            struct stat st{};
            ASSERT_EQ(::lstat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, c.Type);
            EXPECT_EQ(Slurp(Dir.Path("other")), "other bytes");
            EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"other", "sheet.NFO"}));
            // Clears the FIFO, link or device, so that the next Spit starts with a regular file.
            // For a link, only the link goes.
            fs::remove(target);
        }
    }
}

TEST_P(ReplaceTest, AFailedFlushOnceTheFileIsInPlaceIsAWarning)
{
    const std::string target = Dir.Path("sheet.NFO");
    EXPECT_TRUE(WriteFileAtomically(target, "old").Warnings.empty());
    // Stands in for the folder flush and fails with EIO, which is where "Input/output error" in
    // the warning comes from. It stays set for both writes below.
    detail::ReplaceSeams.FlushFolder = [](int) {
        errno = EIO;
        return -1;
    };
    // Over an old file and as a new one: written, and said so.
    for (const std::string& path : {target, Dir.Path("new.NFO")}) {
        const TWriteOutcome outcome = WriteFileAtomically(path, "new");
        EXPECT_EQ(Slurp(path), "new");
        ASSERT_EQ(outcome.Warnings.size(), 1u) << path;
        EXPECT_EQ(outcome.Warnings[0],
                  "\"" + path + "\" is written, but its folder could not be flushed to disk: Input/output error");
    }
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"new.NFO", "sheet.NFO"}));
}

INSTANTIATE_TEST_SUITE_P(FileIo, ReplaceTest, testing::Values(false, true), nfo::test::BothWaysName);
