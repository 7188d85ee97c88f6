#include "files/FileIo.h"
#include "files/FileIoSeams.h"
#include "files/NfoFile.h"
#include "tests/support/TempDir.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

const auto ErrorOf = test::ErrorOf<TFileError>;

// Runs every replacement case both ways: with unnamed files (O_TMPFILE) and
// with the named temporary file used where the file system has none.
class ReplaceTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { detail::ReplaceSeams.NoUnnamedFiles = GetParam(); }
    void TearDown() override { detail::ReplaceSeams = {}; }

    nfo::test::TTempDir Dir;
};

} // namespace

TEST(NfoFileTest, AppendsDotNfoUnlessTypedAndWritesTheBytesAsHeld)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string chosen, written;
    };
    const Case cases[] = {{"Untitled", "Untitled.NFO"}, {"rel.nfo", "rel.nfo"}, {"x.NFO", "x.NFO"}, {"y.Nfo", "y.Nfo"},
        {"rel.v2", "rel.v2.NFO"}, {"nfo", "nfo.NFO"}, {"a.nfo.txt", "a.nfo.txt.NFO"}};
    TNfoDocument doc;
    doc.Append("\xDB\xB2 line");
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDocumentAsNfo(doc, dir.Path(c.chosen)), dir.Path(c.written));
        EXPECT_EQ(Slurp(dir.Path(c.written)), "\xDB\xB2 line\r\n");
    }
    EXPECT_EQ(SaveDocumentAsNfo(TNfoDocument{}, dir.Path("empty")), dir.Path("empty.NFO"));
    EXPECT_TRUE(fs::exists(dir.Path("empty.NFO")));
    EXPECT_EQ(fs::file_size(dir.Path("empty.NFO")), 0u);
}

TEST_P(ReplaceTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string target = Dir.Path("keep.NFO");
    Spit(target, "old bytes");

    // A write that runs out of room (the file size limit stands in for a full
    // disk) fails and leaves the old file and no temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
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
        EXPECT_TRUE(fs::is_symlink(Dir.Path(c.link))) << c.link;
        EXPECT_EQ(Slurp(Dir.Path(c.target)), bytes) << c.link;
    }
    EXPECT_EQ(Entries(Dir.Path("b")), (std::vector<std::string>{"file.NFO", "new.NFO"}));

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
    EXPECT_EQ(fs::hard_link_count(Dir.Path("two.NFO")), 1u);
}

TEST_P(ReplaceTest, AKilledWriteLeavesTheFolderAsItWas)
{
    const std::string target = Dir.Path("sheet.NFO");
    Spit(target, "old");
    // An unnamed file vanishes with the process, even on SIGKILL; a named one
    // is removed by the handler of SIGINT and SIGTERM, which then ends the
    // program as the signal would have.
    const std::vector<int> signals = GetParam() ? std::vector<int>{SIGINT, SIGTERM} : std::vector<int>{SIGKILL};
    for (int signal : signals) {
        static int raised;
        raised = signal;
        EXPECT_EXIT(
            {
                detail::ReplaceSeams.AfterWrite = [] { ::raise(raised); };
                WriteFileAtomically(target, std::string(1 << 20, 'x'));
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(Entries(Dir.Path("")), std::vector<std::string>{"sheet.NFO"}) << strsignal(signal);
        EXPECT_EQ(Slurp(target), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(FileIo, ReplaceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "NamedTemporary" : "UnnamedFile";
                         });

TEST(FileIoTest, DevicesAreWrittenInPlace)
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

    for (const std::string& node : {null, full}) {
        const struct stat st = StatOf(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << node;
        EXPECT_EQ(st.st_rdev, node == null ? makedev(1, 3) : makedev(1, 7));
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path("to-null")));
    EXPECT_EQ(Entries(dir.Path("")), (std::vector<std::string>{"full", "null", "to-null"}));
}

TEST(FileIoTest, FifoIsWrittenInPlaceAndAGoneReaderIsAnError)
{
    nfo::test::TTempDir dir;
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // The read end is open before the write and read after it, so that a
    // faulty write that replaces the FIFO shows as a failure, not a hang.
    int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    WriteFileAtomically(fifo, "through the pipe");
    char received[64];
    const ssize_t n = ::read(readEnd, received, sizeof received);
    ::close(readEnd);
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The reader takes one byte and leaves while the writer waits on a full
    // pipe: EPIPE is reported, and SIGPIPE does not end the program.
    readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    std::thread leaver([readEnd] {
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

TEST(FileIoTest, ReadingAFolderOrAMissingFileFails)
{
    nfo::test::TTempDir dir;
    EXPECT_THROW(ReadWholeFile(dir.Path("")), TFileError);
    EXPECT_THROW(ReadWholeFile(dir.Path("absent")), TFileError);
    EXPECT_EQ(ReadFileIfExists(dir.Path("absent")), std::nullopt);
    EXPECT_EQ(ReadFileIfExists(dir.Path("")), std::nullopt); // a folder is no picture file
    EXPECT_FALSE(FileExists(""));
}

TEST(FileIoTest, InputsOverTheirLimitAreRefusedByName)
{
    nfo::test::TTempDir dir;
    constexpr TInputLimit limit{1024, "test files"};
    Spit(dir.Path("at"), std::string(1024, 'a'));
    Spit(dir.Path("over"), std::string(1025, 'o'));

    EXPECT_EQ(ReadWholeFile(dir.Path("at"), limit), std::string(1024, 'a'));
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path("at"), limit), std::string(1024, 'a'));
    EXPECT_EQ(ReadWholeFileAtMost(dir.Path("over"), 1024), std::nullopt);
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {dir.Path("over"), "\"" + dir.Path("over") + "\" is larger than 1 KiB, the limit for test files; nothing was read"},
        // No size to judge by: refused after limit + 1 bytes.
        {"/dev/zero", "\"/dev/zero\" is larger than 1 KiB, the limit for test files; nothing was read"},
    };
    for (const Case& c : cases) {
        try {
            ReadWholeFile(c.path, limit);
            ADD_FAILURE() << c.path << " was read";
        } catch (const TInputTooLargeError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(ReadFileIfExistsWithin(dir.Path("over"), limit), TInputTooLargeError);
}

TEST(FileIoTest, FilesThatUnderstateTheirSizeAreReadWhole)
{
    // Files under /proc report a size of 0 however much they hold.
    const std::string status = ReadWholeFile("/proc/self/status");
    EXPECT_NE(status.find("Name:"), std::string::npos);
    EXPECT_NE(status.find("VmRSS:"), std::string::npos);
}
