/*
 * Checks what WriteFileAtomically does when its target is no ordinary file it may replace:
 * devices, FIFOs, the standard streams, files without write permission and links in shared
 * folders. Each test sets up such a target in a temporary folder, writes to it, and then looks at
 * both the content and the kind, inode or mode of what is there, since a replaced target could
 * hold the right bytes and still be wrong. Several tests need root or a kernel setting and skip
 * themselves without it.
 */
#include "files/FileIdentity.h"
#include "files/ReplaceFile.h"
#include "tests/files/FileWriteCases.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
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

// Only a TFileError becomes a message; an exception of another type passes through and fails the
// test.
const auto ErrorOf = test::ErrorOf<TFileError>;


} // namespace

TEST(WriteTargetTest, DevicesAreWrittenInPlace)
{
    nfo::test::TTempDir dir;
    // Private copies of /dev/null and /dev/full: a faulty write destroys only these.
    const std::string null = dir.Path("null"), full = dir.Path("full");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes is not permitted here";
    fs::create_symlink("null", dir.Path("to-null"));

    WriteFileAtomically(null, std::string(5000, 'x'));
    WriteFileAtomically(dir.Path("to-null"), "x");
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(full, "x"); }).find("No space left on device"), std::string::npos);

    // A write that renamed a new file over the node would leave a regular file here, so both the
    // type and the device number are compared.
    for (const std::string& node : {null, full}) {
        const struct stat st = StatOf(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << node;
        EXPECT_EQ(st.st_rdev, node == null ? makedev(1, 3) : makedev(1, 7));
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path("to-null")));
    // The exact list also shows that no temporary file was left beside the targets.
    EXPECT_EQ(Entries(dir.Path("")), (std::vector<std::string>{"full", "null", "to-null"}));
}

TEST(WriteTargetTest, FifoIsWrittenInPlaceAndAGoneReaderIsAnError)
{
    nfo::test::TTempDir dir;
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // The read end is open before the write and read after it, so that a
    // faulty write that replaces the FIFO shows as a failure, not a hang.
    int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    // The 16 bytes fit into the pipe's buffer, so the write can finish before anybody reads.
    WriteFileAtomically(fifo, "through the pipe");
    char received[64];
    const ssize_t n = ::read(readEnd, received, sizeof received);
    ::close(readEnd);
    // A failed read returns -1, which is taken as 0 bytes and so compares as an empty string.
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The reader takes one byte and leaves while the writer waits on a full
    // pipe: EPIPE is reported, and SIGPIPE does not end the program.
    readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    std::thread leaver([readEnd] {
        // Waits for the writer's first bytes, but 10 seconds at most. If none come, the read on
        // the non-blocking descriptor returns at once and the thread still ends, so the join
        // cannot hang.
        pollfd p{readEnd, POLLIN, 0};
        ::poll(&p, 1, 10000);
        char byte;
        (void)!::read(readEnd, &byte, 1);
        ::close(readEnd);
    });
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(fifo, std::string(1 << 20, 'x')); }).find("Broken pipe"),
              std::string::npos);
    leaver.join();
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(WriteTargetTest, StandardStreamsAreWrittenIntoNeverReplaced)
{
    nfo::test::TTempDir dir;
    const std::string log = dir.Path("log"), errors = dir.Path("errors");
    Spit(log, "kept\n");
    Spit(errors, "kept\n");
    const ino_t inode = StatOf(log).st_ino;
    // The last name is the log's own path: once stdout is redirected to that file, it has to be
    // recognised as standard output too.
    const std::vector<std::string> outputNames{"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", log};
    const std::vector<std::string> errorNames{"/dev/stderr", "/proc/self/fd/2", errors};

    // Both streams append to their logs, as `>> log 2>> errors` has it;
    // nothing may be printed until they are back.
    std::fflush(stdout);
    // Text still in a buffer would otherwise be flushed through the redirected descriptors into
    // the logs and spoil the comparison of their content.
    std::fflush(stderr);
    struct TRedirect {
        int Stream, Saved;
    };
    std::vector<TRedirect> redirects;
    for (const auto& [stream, file] : {std::pair{STDOUT_FILENO, log}, std::pair{STDERR_FILENO, errors}}) {
        const int appending = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(appending, 0);
        // The original stream is duplicated before dup2 closes it; this copy is the only way back
        // to it.
        redirects.push_back({stream, ::dup(stream)});
        ASSERT_GE(::dup2(appending, stream), 0);
        ::close(appending);
    }
    // Results are gathered here and compared after the streams are restored, because a failed
    // expectation prints its message.
    std::vector<bool> named;
    std::string failures;
    for (const auto* names : {&outputNames, &errorNames})
        for (const std::string& name : *names) {
            named.push_back(IsStandardOutput(name));
            const std::string error = ErrorOf([&] { WriteFileAtomically(name, name + "\n"); });
            if (error != "no error")
                failures += error + "\n";
        }
    for (const TRedirect& r : redirects) {
        ::dup2(r.Saved, r.Stream);
        ::close(r.Saved);
    }

    EXPECT_EQ(failures, "");
    // Five names of standard output give true, and the resize adds false for the three names of
    // standard error.
    std::vector<bool> expected(outputNames.size(), true);
    expected.resize(outputNames.size() + errorNames.size(), false);
    EXPECT_EQ(named, expected);
    // Each write put down its own name, so the log shows that every one arrived, in order, and
    // after the line that was there before.
    EXPECT_EQ(Slurp(log), "kept\n-\n/dev/stdout\n/dev/fd/1\n/proc/self/fd/1\n" + log + "\n");
    EXPECT_EQ(Slurp(errors), "kept\n/dev/stderr\n/proc/self/fd/2\n" + errors + "\n");
    EXPECT_EQ(StatOf(log).st_ino, inode);
    EXPECT_FALSE(IsStandardOutput(dir.Path("other")));
    EXPECT_FALSE(IsStandardOutput(""));
}

TEST(WriteTargetTest, FilesTheUserMayNotWriteAreRefusedAsARedirectRefusesThem)
{
    nfo::test::TTempDir dir;
    const std::string readOnly = dir.Path("read-only.NFO");
    Spit(readOnly, "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    if (::geteuid() != 0) {
        EXPECT_NE(ErrorOf([&] { WriteFileAtomically(readOnly, "new"); }).find("Permission denied"),
                  std::string::npos);
        EXPECT_EQ(Slurp(readOnly), "old");
        GTEST_SKIP() << "the rest takes another user, which needs root";
    }
    // As `echo new > read-only.NFO` does for root.
    WriteFileAtomically(readOnly, "new");
    EXPECT_EQ(Slurp(readOnly), "new");
    // The content changed but the mode did not: the file is still read-only.
    EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);

    // Another user owns a folder and a read-only file in it; a root-only folder
    // hides a file from them, so that even looking at it fails.
    constexpr uid_t Nobody = 65534;
    // The other user has to be able to pass through this folder, or both writes would be refused
    // here rather than at the targets under test.
    ASSERT_EQ(::chmod(dir.Path("").c_str(), 0755), 0);
    fs::create_directories(dir.Path("theirs"));
    fs::create_directories(dir.Path("closed"));
    Spit(dir.Path("theirs/sheet.NFO"), "theirs");
    Spit(dir.Path("closed/sheet.NFO"), "root's");
    ASSERT_EQ(::chown(dir.Path("theirs").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chown(dir.Path("theirs/sheet.NFO").c_str(), Nobody, Nobody), 0);
    // The folder belongs to the other user, who could therefore rename a new file over this one.
    // Only the file's own mode speaks against the write.
    ASSERT_EQ(::chmod(dir.Path("theirs/sheet.NFO").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Path("closed").c_str(), 0700), 0);
    static std::vector<std::string> paths;
    paths = {dir.Path("theirs/sheet.NFO"), dir.Path("closed/sheet.NFO")};
    // The body runs in a child process, so giving up root does not affect the checks after it. The
    // group is changed first, as setgid is no longer permitted once setuid has dropped root. Exit
    // code 2 means the user could not be changed, 1 that a write was not refused with the expected
    // message, 0 that both were.
    EXPECT_EXIT(
        {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                std::_Exit(2);
            for (const std::string& path : paths)
                if (ErrorOf([&] { WriteFileAtomically(path, "new"); }).find("Permission denied") == std::string::npos)
                    std::_Exit(1);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Slurp(dir.Path("theirs/sheet.NFO")), "theirs");
    EXPECT_EQ(Slurp(dir.Path("closed/sheet.NFO")), "root's");
    EXPECT_EQ(Entries(dir.Path("theirs")), std::vector<std::string>{"sheet.NFO"});
}

TEST(WriteTargetTest, LinksInSharedStickyFoldersAreFollowedByTheKernelsRules)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    if (Slurp("/proc/sys/fs/protected_symlinks") != "1\n")
        GTEST_SKIP() << "fs.protected_symlinks is off here";
    // Another user's link in a folder all may write to, pointing at root's
    // file: a redirect by root is refused, and so is this write.
    nfo::test::TTempDir dir;
    const std::string secret = dir.Path("secret"), link = dir.Path("shared/sheet.NFO");
    Spit(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    fs::create_directories(dir.Path("shared"));
    ASSERT_EQ(::chmod(dir.Path("shared").c_str(), 01777), 0);
    fs::create_symlink(secret, link);
    // lchown changes the owner of the link itself; chown would follow it and give away the secret
    // file.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    // Root follows a link owned by 65534 in a sticky folder that root owns: the link's owner is
    // neither the follower nor the folder's owner, so the kernel refuses, although root may write
    // the file itself.
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(link, "new"); }).find("Permission denied"), std::string::npos);
    EXPECT_EQ(Slurp(secret), "root's own");
    // The link must not have been replaced by a new file either.
    EXPECT_TRUE(fs::is_symlink(link));
}
