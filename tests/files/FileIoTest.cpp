/*
 * Checks reading and writing of files against a real file system: replacement in one step, links,
 * devices, pipes, standard streams, permissions and size limits. The ReplaceTest cases run twice,
 * once with unnamed files and once with named temporaries, and steer the writer through the global
 * detail::ReplaceSeams, whose hooks run in the middle of a write. Most tests then compare the
 * bytes, the file's type or mode and the complete folder listing, so that a leftover temporary
 * file shows. Cases that need root or device nodes skip themselves where these are not permitted.
 */
#include "files/FileIo.h"
#include "files/FileIoSeams.h"
#include "files/NfoFile.h"
#include "tests/support/TempDir.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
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

// Gives the names in a folder, hidden ones included, so a forgotten temporary file cannot escape
// the comparison. Directory order is unspecified, hence the sort.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links, so it describes the file a link points to. A failed look is recorded as
// a test failure and yields a zeroed structure. The word "struct" is needed because the function
// stat hides the type of the same name.
struct stat StatOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs an action and gives the message of the TFileError it throws, or "no error" when it throws
// none.
const auto ErrorOf = test::ErrorOf<TFileError>;

// Runs every replacement case both ways: with unnamed files (O_TMPFILE) and
// with the named temporary file used where the file system has none.
class ReplaceTest : public testing::TestWithParam<bool> {
protected:
    // The test parameter decides the way of writing: true switches unnamed files off and so forces
    // the named temporary.
    void SetUp() override { detail::ReplaceSeams.NoUnnamedFiles = GetParam(); }
    // The seams are global. Resetting the whole structure also drops hooks that a test set itself,
    // which would otherwise fire in the next test's writes.
    void TearDown() override { detail::ReplaceSeams = {}; }

    // GoogleTest builds a new fixture for each test, so each starts in an empty folder and can
    // compare complete listings.
    nfo::test::TTempDir Dir;
};

} // namespace

TEST(NfoFileTest, AppendsDotNfoUnlessTypedAndWritesTheBytesAsHeld)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string chosen, written;
    };
    // Only a final ".nfo" counts as typed, in whatever case. "nfo" without a dot and "a.nfo.txt"
    // both get the suffix, and a typed suffix keeps its spelling.
    const Case cases[] = {{"Untitled", "Untitled.NFO"}, {"rel.nfo", "rel.nfo"}, {"x.NFO", "x.NFO"}, {"y.Nfo", "y.Nfo"},
        {"rel.v2", "rel.v2.NFO"}, {"nfo", "nfo.NFO"}, {"a.nfo.txt", "a.nfo.txt.NFO"}};
    TNfoDocument doc;
    doc.Append("\xDB\xB2 line");
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDocumentAsNfo(doc, dir.Path(c.chosen)), dir.Path(c.written));
        EXPECT_EQ(Slurp(dir.Path(c.written)), "\xDB\xB2 line\r\n");
    }
    // An empty document still produces a file, of zero bytes.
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
    // Only the soft limit is lowered, to 1024 bytes. The hard limit stays, so a process without
    // privileges can raise the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, so it is lifted right after this one write.
    // EXPECT_THROW carries on after a failure, where an ASSERT would return from the test with the
    // limit still in force.
    EXPECT_THROW(WriteFileAtomically(target, std::string(100000, 'x')), TFileError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Slurp(target), "old bytes");
    EXPECT_EQ(Entries(Dir.Path("")), std::vector<std::string>{"keep.NFO"});

    // With the limit lifted the same target can be written again, which shows that the failed
    // attempt left nothing in the way. The second call covers a file that did not exist before.
    WriteFileAtomically(target, "new");
    WriteFileAtomically(Dir.Path("fresh.NFO"), "fresh");
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(Slurp(Dir.Path("fresh.NFO")), "fresh");
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"fresh.NFO", "keep.NFO"}));

    // A missing parent folder is an error and is not created.
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(Dir.Path("no/folder.NFO"), "x"); }).find("No such file"),
              std::string::npos);

    // A name near the longest allowed leaves no room for a suffix; the
    // temporary name is shortened.
    const std::string longName = Dir.Path(std::string(250, 'n'));
    // The 250 characters leave 5 of the 255 bytes Linux commonly allows in a name. The first write
    // creates the file and the second replaces it, so both ways meet the long name.
    WriteFileAtomically(longName, "first");
    WriteFileAtomically(longName, "second");
    EXPECT_EQ(Slurp(longName), "second");
}

TEST_P(ReplaceTest, KeepsOwnerGroupAndMode)
{
    const std::string target = Dir.Path("theirs.VRLP");
    Spit(target, "old");
    // Only a privileged process may give a file away, so the attempt itself decides whether the
    // test can run.
    if (::chown(target.c_str(), 12345, 23456) != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // 0640 is neither 0600 nor 0644, the modes new files commonly get, so a mode that was not
    // carried over would show.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    WriteFileAtomically(target, "new");
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Slurp(target), "new");
}

TEST_P(ReplaceTest, SymlinksStayAndTheirTargetsAreWritten)
{
    fs::create_directories(Dir.Path("a"));
    fs::create_directories(Dir.Path("b"));
    Spit(Dir.Path("b/file.NFO"), "old");
    // A relative link counts from the folder that holds it, here "a", and not from the working
    // directory. The writer has to resolve it the same way.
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
        // Two cases end in b/file.NFO. Bytes that name the link prove that each write arrived and
        // that the second case does not pass on the first one's result.
        const std::string bytes = "through " + c.link;
        WriteFileAtomically(Dir.Path(c.link), bytes);
        EXPECT_TRUE(fs::is_symlink(Dir.Path(c.link))) << c.link;
        EXPECT_EQ(Slurp(Dir.Path(c.target)), bytes) << c.link;
    }
    // The new file is put in place inside the target's folder, so that is where a stray temporary
    // would be seen.
    EXPECT_EQ(Entries(Dir.Path("b")), (std::vector<std::string>{"file.NFO", "new.NFO"}));

    // A link to itself can never be resolved. The writer must give up with the system's message
    // about too many levels of symbolic links.
    fs::create_symlink("loop", Dir.Path("loop"));
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(Dir.Path("loop"), "x"); }).find("symbolic links"),
              std::string::npos);
}

TEST_P(ReplaceTest, HardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldBytes)
{
    Spit(Dir.Path("one.NFO"), "old");
    fs::create_hard_link(Dir.Path("one.NFO"), Dir.Path("two.NFO"));
    // Replacing gives the name "one.NFO" a new inode. The old inode lives on under "two.NFO"
    // alone, so its link count falls from 2 to 1.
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
    // is removed by the handler of SIGINT, SIGTERM, SIGHUP and SIGQUIT, which
    // then ends the program as the signal would have.
    const std::vector<int> signals =
        GetParam() ? std::vector<int>{SIGINT, SIGTERM, SIGHUP, SIGQUIT} : std::vector<int>{SIGKILL};
    for (int signal : signals) {
        // The hook below captures nothing, so the signal to raise reaches it through a static
        // variable.
        static int raised;
        raised = signal;
        // The statement runs in a child process, so the core limit, the hook and the signal leave
        // the test program itself alone. The hook fires once the megabyte is written but before
        // the target is replaced, the moment when a temporary file could be left over.
        EXPECT_EXIT(
            {
                const rlimit noCore{}; // SIGQUIT would leave a core file
                ::setrlimit(RLIMIT_CORE, &noCore);
                detail::ReplaceSeams.AfterWrite = [] { ::raise(raised); };
                WriteFileAtomically(target, std::string(1 << 20, 'x'));
            },
            testing::KilledBySignal(signal), "");
        // The parent looks at the folder after the child has died: the target alone may be there,
        // with its old bytes.
        EXPECT_EQ(Entries(Dir.Path("")), std::vector<std::string>{"sheet.NFO"}) << strsignal(signal);
        EXPECT_EQ(Slurp(target), "old");
    }
}

TEST_P(ReplaceTest, AnythingButARegularFileSwappedInWhileWritingIsPutBack)
{
    // Between looking the target up and putting the new file in its place,
    // its entry is swapped for something a rename would destroy. Both ways of
    // replacing are taken: exchanging the names, and checking before a rename
    // where the file system cannot exchange.
    static std::string target, swapIn;
    // The statics outlive a test, so they are set anew for the folder of each run.
    target = Dir.Path("sheet.NFO");
    swapIn = Dir.Path("swap");
    Spit(Dir.Path("other"), "other bytes");
    struct Case {
        const char* What;
        std::function<bool()> Make;
        mode_t Type;
    };
    // Type is what must stand at the target afterwards. The device has the numbers of /dev/null,
    // and the link points to "other", whose bytes would change if the writer followed it.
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
                // Making a FIFO or a link needs no privilege, so a failure there is a real one.
                // Only the device case may be passed over.
                ASSERT_EQ(c.Type, S_IFCHR) << c.What;
                continue; // making device nodes is not permitted here
            }
            // Renaming over the target swaps the entry in one step, after the writer has looked it
            // up and written the new bytes.
            detail::ReplaceSeams.AfterWrite = [] { ::rename(swapIn.c_str(), target.c_str()); };
            EXPECT_NE(ErrorOf([&] { WriteFileAtomically(target, "new"); }).find("other than a regular file"),
                      std::string::npos);
            struct stat st{};
            // lstat describes the entry itself. With stat the link case would report the regular
            // file behind it.
            ASSERT_EQ(::lstat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & S_IFMT, c.Type);
            EXPECT_EQ(Slurp(Dir.Path("other")), "other bytes");
            // "swap" has been renamed onto the target, so neither it nor a temporary file may be
            // listed.
            EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"other", "sheet.NFO"}));
            // The entry has to go before the next round: the Spit at its start would otherwise
            // write into the FIFO, or through the link into "other".
            fs::remove(target);
        }
    }
}

TEST_P(ReplaceTest, AFailedFlushOnceTheFileIsInPlaceIsAWarning)
{
    const std::string target = Dir.Path("sheet.NFO");
    // With the real flush the write reports no warning, so the ones below come from the failing
    // hook.
    EXPECT_TRUE(WriteFileAtomically(target, "old").Warnings.empty());
    // Fails the way fsync does, with -1 and the reason in errno; EIO supplies the "Input/output
    // error" at the end of the message.
    detail::ReplaceSeams.FlushFolder = [](int) {
        errno = EIO;
        return -1;
    };
    // Over an old file and as a new one: written, and said so.
    for (const std::string& path : {target, Dir.Path("new.NFO")}) {
        // By the time the folder is flushed the new bytes are already in place. The call therefore
        // returns normally and tells of the failure in its outcome instead of throwing.
        const TWriteOutcome outcome = WriteFileAtomically(path, "new");
        EXPECT_EQ(Slurp(path), "new");
        // Stops the test here if there is no warning, since the next line reads the first element.
        ASSERT_EQ(outcome.Warnings.size(), 1u) << path;
        EXPECT_EQ(outcome.Warnings[0],
                  "\"" + path + "\" is written, but its folder could not be flushed to disk: Input/output error");
    }
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"new.NFO", "sheet.NFO"}));
}

namespace {

// Builds the requests for a group write, with the result fields left empty for
// WriteFilesAtomically to fill. The callers pass string literals as bytes, so the views stay valid
// as long as the writes are used.
std::vector<TFileWrite> Writes(const std::vector<std::pair<std::string, std::string_view>>& files)
{
    std::vector<TFileWrite> writes;
    for (const auto& [path, bytes] : files)
        writes.push_back({path, bytes, {}, {}});
    return writes;
}

// Counted by hooks that capture nothing, hence at namespace level. The values survive from one run
// to the next, so the test sets them to zero first.
int FolderFlushes = 0;
int FileSystemFlushes = 0;

} // namespace

TEST_P(ReplaceTest, AGroupWritesEachFileAsOneWriteWouldAndFlushesTogether)
{
    static std::string swapped;
    swapped = Dir.Path("swapped.NFO");
    Spit(Dir.Path("old.NFO"), "old");
    ASSERT_EQ(::chmod(Dir.Path("old.NFO").c_str(), 0640), 0);
    Spit(swapped, "old");
    fs::create_directory(Dir.Path("sub"));
    fs::create_directory(Dir.Path("folder.NFO"));
    // Something other than a file is put in place of one target once the
    // group's new files are written; that one write is refused. (Without
    // unnamed files each file is written whole in turn, and a FIFO would be
    // written into.)
    const bool swap = !GetParam();
    if (swap)
        detail::ReplaceSeams.AfterWrite = [] {
            // The hook may run more than once in a group, so the swap is made only while the
            // target is not yet a FIFO. The FIFO is made under another name and renamed, because
            // mkfifo fails on a name that exists.
            if (!S_ISFIFO(StatOf(swapped).st_mode)) {
                ::mkfifo((swapped + ".fifo").c_str(), 0600);
                ::rename((swapped + ".fifo").c_str(), swapped.c_str());
            }
        };
    FolderFlushes = FileSystemFlushes = 0;
    // Both hooks count the call and then do the real flush, so the writer sees genuine results.
    detail::ReplaceSeams.FlushFolder = [](int fd) { return ++FolderFlushes, ::fsync(fd); };
    detail::ReplaceSeams.FlushFileSystem = [](int fd) { return ++FileSystemFlushes, ::syncfs(fd); };

    // The refused requests stand between good ones, which shows that a failure does not stop the
    // files after it. The order matches the list of expected errors below.
    std::vector<TFileWrite> writes = Writes({
        {Dir.Path("old.NFO"), "new old"},
        {Dir.Path("new.NFO"), "new"},
        {Dir.Path("folder.NFO"), "refused"},
        {Dir.Path("missing/x.NFO"), "refused"},
        {Dir.Path("sub/deep.NFO"), "deep"},
        {swapped, swap ? "refused" : "new"},
    });
    WriteFilesAtomically(writes);

    // One entry for each request, in the same order. An empty string means the write must succeed;
    // the others are parts of the expected message.
    const std::vector<std::string> errors = {"", "", "Is a directory", "No such file", "",
                                             swap ? "other than a regular file" : ""};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i].Path);
        if (errors[i].empty()) {
            EXPECT_EQ(writes[i].Error, "");
            EXPECT_EQ(Slurp(writes[i].Path), writes[i].Bytes);
        } else {
            // In a group the failure is stored in the request instead of thrown, and it still
            // names the path it belongs to.
            EXPECT_NE(writes[i].Error.find("\"" + writes[i].Path + "\""), std::string::npos) << writes[i].Error;
            EXPECT_NE(writes[i].Error.find(errors[i]), std::string::npos) << writes[i].Error;
        }
        EXPECT_TRUE(writes[i].Outcome.Warnings.empty());
    }
    EXPECT_EQ(StatOf(Dir.Path("old.NFO")).st_mode & 07777, 0640u);
    // In the run with the swap the FIFO must have been put back; in the other run the target stays
    // a regular file.
    EXPECT_EQ(S_ISFIFO(StatOf(swapped).st_mode), swap);
    // "missing" has not been created, "folder.NFO" is still there, and no temporary file is left
    // beside them.
    EXPECT_EQ(Entries(Dir.Path("")),
              (std::vector<std::string>{"folder.NFO", "new.NFO", "old.NFO", "sub", "swapped.NFO"}));
    EXPECT_EQ(Entries(Dir.Path("sub")), std::vector<std::string>{"deep.NFO"});
    // The counts apply to unnamed files, which are written first and flushed together. Named
    // temporaries are completed one after another.
    if (!GetParam()) {
        // One flush of the file system for the four new files, one of each folder.
        EXPECT_EQ(FileSystemFlushes, 1);
        // The two folders are the test's own and "sub", however many files each of them received.
        EXPECT_EQ(FolderFlushes, 2);
    }
}

TEST_P(ReplaceTest, AGroupWhoseFlushesFailStillWritesAndWarnsForEachFile)
{
    detail::ReplaceSeams.FlushFileSystem = [](int) {
        errno = EIO;
        return -1;
    };
    detail::ReplaceSeams.FlushFolder = [](int) {
        errno = EIO;
        return -1;
    };
    fs::create_directory(Dir.Path("sub"));
    Spit(Dir.Path("old.NFO"), "old");
    std::vector<TFileWrite> writes =
        Writes({{Dir.Path("old.NFO"), "one"}, {Dir.Path("sub/two.NFO"), "two"}, {Dir.Path("three.NFO"), "three"}});
    WriteFilesAtomically(writes);
    for (const TFileWrite& write : writes) {
        EXPECT_EQ(write.Error, "");
        EXPECT_EQ(Slurp(write.Path), write.Bytes);
        // Comparing the whole list allows exactly one warning for each file. The failing file
        // system flush neither stops a write nor adds a warning of its own.
        EXPECT_EQ(write.Outcome.Warnings, std::vector<std::string>{
            "\"" + write.Path + "\" is written, but its folder could not be flushed to disk: Input/output error"});
    }
}

TEST_P(ReplaceTest, AGroupFollowsLinksAsOneWriteDoes)
{
    // A name that is a link, even a dangling one, is no free name: the link
    // stays and what it points to is written, beside a plain new file.
    fs::create_directory(Dir.Path("b"));
    Spit(Dir.Path("b/file.NFO"), "old");
    fs::create_symlink("b/file.NFO", Dir.Path("relative"));
    fs::create_symlink("b/new.NFO", Dir.Path("dangling"));
    std::vector<TFileWrite> writes =
        Writes({{Dir.Path("relative"), "one"}, {Dir.Path("dangling"), "two"}, {Dir.Path("plain.NFO"), "three"}});
    WriteFilesAtomically(writes);
    // A plain new file among the links shows that they can share one group.
    for (const TFileWrite& write : writes)
        EXPECT_EQ(write.Error, "") << write.Path;
    EXPECT_TRUE(fs::is_symlink(Dir.Path("relative")));
    EXPECT_TRUE(fs::is_symlink(Dir.Path("dangling")));
    EXPECT_EQ(Slurp(Dir.Path("b/file.NFO")), "one");
    EXPECT_EQ(Slurp(Dir.Path("b/new.NFO")), "two");
    EXPECT_EQ(Slurp(Dir.Path("plain.NFO")), "three");
    // The top folder still holds both links under their names, while "b/new.NFO" was created where
    // the dangling one points.
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"b", "dangling", "plain.NFO", "relative"}));
}

INSTANTIATE_TEST_SUITE_P(FileIo, ReplaceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The parameter says whether unnamed files are switched off, so false
                             // is listed as "UnnamedFile" and true as "NamedTemporary".
                             return info.param ? "NamedTemporary" : "UnnamedFile";
                         });

TEST(FileIoTest, DevicesAreWrittenInPlace)
{
    nfo::test::TTempDir dir;
    // Private copies of /dev/null and /dev/full: a faulty write destroys only these.
    const std::string null = dir.Path("null"), full = dir.Path("full");
    // Making device nodes usually takes root, and containers may forbid it even then, so a refusal
    // skips the test.
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes is not permitted here";
    fs::create_symlink("null", dir.Path("to-null"));

    WriteFileAtomically(null, std::string(5000, 'x'));
    WriteFileAtomically(dir.Path("to-null"), "x");
    // A write to this device fails with ENOSPC, which shows that errors of a write in place are
    // reported too.
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(full, "x"); }).find("No space left on device"), std::string::npos);

    for (const std::string& node : {null, full}) {
        const struct stat st = StatOf(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << node;
        // The device numbers are compared as well as the type, so a different device under the
        // same name would not pass.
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
    // Opening the read end with O_NONBLOCK succeeds at once, without waiting for a writer. The
    // writer in turn finds a reader present, and its 16 bytes fit into the pipe, so one thread can
    // do both ends.
    ASSERT_GE(readEnd, 0);
    WriteFileAtomically(fifo, "through the pipe");
    char received[64];
    const ssize_t n = ::read(readEnd, received, sizeof received);
    ::close(readEnd);
    // A failed read returns -1, which would turn into an enormous length. Clamping it to 0 makes
    // the comparison fail cleanly instead.
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The reader takes one byte and leaves while the writer waits on a full
    // pipe: EPIPE is reported, and SIGPIPE does not end the program.
    readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    // Waits up to ten seconds for the first bytes, takes one and closes the only read end. The
    // poll is needed because the descriptor does not block: a read before the writer has started
    // would return at once.
    std::thread leaver([readEnd] {
        pollfd p{readEnd, POLLIN, 0};
        ::poll(&p, 1, 10000);
        char byte;
        (void)!::read(readEnd, &byte, 1);
        ::close(readEnd);
    });
    // A megabyte is far more than a pipe holds by default, so the writer is still busy when the
    // reader leaves.
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(fifo, std::string(1 << 20, 'x')); }).find("Broken pipe"),
              std::string::npos);
    // A thread must be joined before its object is destroyed, or the program is terminated.
    leaver.join();
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FileIoTest, ReadingAFolderOrAMissingFileFails)
{
    nfo::test::TTempDir dir;
    EXPECT_THROW(ReadWholeFile(dir.Path("")), TFileError);
    EXPECT_THROW(ReadWholeFile(dir.Path("absent")), TFileError);
    // The IfExists form tells of a missing file with an empty result, where ReadWholeFile throws.
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path("absent"), AnyInputFileLimit), std::nullopt);
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path(""), AnyInputFileLimit), std::nullopt); // a folder is no picture file
    EXPECT_FALSE(FileExists(""));
}

TEST(FileIoTest, InputsOverTheirLimitAreRefusedByName)
{
    nfo::test::TTempDir dir;
    constexpr TInputLimit limit{1024, "test files"};
    // The limit is inclusive: 1024 bytes are read and 1025 are refused.
    Spit(dir.Path("at"), std::string(1024, 'a'));
    Spit(dir.Path("over"), std::string(1025, 'o'));

    EXPECT_EQ(ReadWholeFile(dir.Path("at"), limit), std::string(1024, 'a'));
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path("at"), limit), std::string(1024, 'a'));
    // This form reports an oversized file with an empty result; the two that take a TInputLimit
    // throw.
    EXPECT_EQ(ReadWholeFileAtMost(dir.Path("over"), 1024), std::nullopt);
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {dir.Path("over"), "\"" + dir.Path("over") + "\" is larger than 1 KiB, the limit for test files; nothing was read"},
        // No size to judge by: refused after limit + 1 bytes.
        {"/dev/zero", "\"/dev/zero\" is larger than 1 KiB, the limit for test files; nothing was read"},
    };
    // The exact message matters here, so the exception is caught and compared, and a call that
    // returns normally is made a failure by hand.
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
    // "Name:" stands at the start and "VmRSS:" some lines further down, so finding both shows that
    // reading went on past the first few bytes.
    EXPECT_NE(status.find("Name:"), std::string::npos);
    EXPECT_NE(status.find("VmRSS:"), std::string::npos);
}

TEST(FileIoTest, StandardStreamsAreWrittenIntoNeverReplaced)
{
    nfo::test::TTempDir dir;
    const std::string log = dir.Path("log"), errors = dir.Path("errors");
    Spit(log, "kept\n");
    Spit(errors, "kept\n");
    // Taken before any write: a log that was replaced would have another inode even if its text
    // were right.
    const ino_t inode = StatOf(log).st_ino;
    // The last name is the log's own path. Standard output is open on that file, so it has to be
    // recognised by identity and not by name.
    const std::vector<std::string> outputNames{"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", log};
    const std::vector<std::string> errorNames{"/dev/stderr", "/proc/self/fd/2", errors};

    // Both streams append to their logs, as `>> log 2>> errors` has it;
    // nothing may be printed until they are back.
    std::fflush(stdout);
    // Text still in the buffers would otherwise be flushed into the logs after the switch and
    // spoil the comparison.
    std::fflush(stderr);
    struct TRedirect {
        int Stream, Saved;
    };
    std::vector<TRedirect> redirects;
    for (const auto& [stream, file] : {std::pair{STDOUT_FILENO, log}, std::pair{STDERR_FILENO, errors}}) {
        const int appending = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(appending, 0);
        // The duplicate keeps the original stream open, so that it can be put back after the
        // writes.
        redirects.push_back({stream, ::dup(stream)});
        ASSERT_GE(::dup2(appending, stream), 0);
        ::close(appending);
    }
    // Results are only collected while the streams are redirected. A failing expectation would
    // print its message into the very log under test.
    std::vector<bool> named;
    std::string failures;
    for (const auto* names : {&outputNames, &errorNames})
        for (const std::string& name : *names) {
            named.push_back(IsStandardOutput(name));
            // Each name is written as its own text, so the log shows which writes arrived and in
            // what order.
            const std::string error = ErrorOf([&] { WriteFileAtomically(name, name + "\n"); });
            if (error != "no error")
                failures += error + "\n";
        }
    for (const TRedirect& r : redirects) {
        ::dup2(r.Saved, r.Stream);
        ::close(r.Saved);
    }

    EXPECT_EQ(failures, "");
    std::vector<bool> expected(outputNames.size(), true);
    // The five names of standard output expect true, and the resize adds false for the three names
    // of standard error.
    expected.resize(outputNames.size() + errorNames.size(), false);
    EXPECT_EQ(named, expected);
    // The "kept" line and the order of the others show that each write was appended, with nothing
    // truncated.
    EXPECT_EQ(Slurp(log), "kept\n-\n/dev/stdout\n/dev/fd/1\n/proc/self/fd/1\n" + log + "\n");
    EXPECT_EQ(Slurp(errors), "kept\n/dev/stderr\n/proc/self/fd/2\n" + errors + "\n");
    EXPECT_EQ(StatOf(log).st_ino, inode);
    EXPECT_FALSE(IsStandardOutput(dir.Path("other")));
    EXPECT_FALSE(IsStandardOutput(""));
}

TEST(FileIoTest, SameFileIsTheSameDeviceAndInode)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("s.VRLP"), "settings");
    Spit(dir.Path("copy.VRLP"), "settings");
    fs::create_hard_link(dir.Path("s.VRLP"), dir.Path("hard"));
    fs::create_symlink("s.VRLP", dir.Path("soft"));
    struct Case {
        std::string other;
        bool same;
    };
    // Another spelling, a hard link and a symbolic link all lead to the same inode. Equal contents
    // do not make two files the same, and a missing file is the same as none.
    const Case cases[] = {
        {dir.Path("s.VRLP"), true},
        {dir.Path("./s.VRLP"), true},
        {dir.Path("hard"), true},
        {dir.Path("soft"), true},
        {dir.Path("copy.VRLP"), false}, // the same bytes, another file
        {dir.Path("absent"), false},
    };
    const int input = ::open(dir.Path("s.VRLP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    for (const Case& c : cases) {
        // Asked in both directions and once against an open descriptor, so the answer cannot
        // depend on which side is missing or a link.
        EXPECT_EQ(IsSameFile(dir.Path("s.VRLP"), c.other), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, dir.Path("s.VRLP")), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, input), c.same) << c.other;
    }
    ::close(input);
    // A descriptor that is no longer open compares as different and raises no error.
    EXPECT_FALSE(IsSameFile(dir.Path("s.VRLP"), input)); // closed
}

TEST(FileIoTest, OnlyNoSuchFileMeansNoFile)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("file"), "bytes");
    fs::create_symlink("loop", dir.Path("loop"));
    struct Case {
        std::string path;
        std::optional<bool> exists; // none: looking fails, which is an error
    };
    // A path below a regular file cannot exist, so it counts as absent. A link loop and a name of
    // 300 characters, beyond the usual 255, leave the question open and must throw.
    const Case cases[] = {
        {dir.Path("file"), true},
        {dir.Path(""), false}, // a folder
        {dir.Path("absent"), false},
        {dir.Path("file/below"), false},
        {dir.Path("loop"), std::nullopt},
        {dir.Path(std::string(300, 'n')), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.exists) {
            EXPECT_EQ(FileExists(c.path), *c.exists) << c.path;
            EXPECT_EQ(ReadFileIfExistsWithin(c.path, AnyInputFileLimit).has_value(), *c.exists) << c.path;
        } else {
            EXPECT_THROW(FileExists(c.path), TFileError) << c.path;
            EXPECT_THROW(ReadFileIfExistsWithin(c.path, AnyInputFileLimit), TFileError) << c.path;
            // The same rule holds when comparing: an absent file is merely different, but one that
            // cannot be looked up is an error.
            EXPECT_THROW(IsSameFile(c.path, dir.Path("file")), TFileError) << c.path;
        }
    }
}

TEST(FileIoTest, FilesTheUserMayNotWriteAreRefusedAsARedirectRefusesThem)
{
    nfo::test::TTempDir dir;
    const std::string readOnly = dir.Path("read-only.NFO");
    Spit(readOnly, "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Root is not bound by the mode bits, so the refusal can be seen only as an ordinary user, and
    // the remaining steps only as root.
    if (::geteuid() != 0) {
        EXPECT_NE(ErrorOf([&] { WriteFileAtomically(readOnly, "new"); }).find("Permission denied"),
                  std::string::npos);
        EXPECT_EQ(Slurp(readOnly), "old");
        GTEST_SKIP() << "the rest takes another user, which needs root";
    }
    // As `echo new > read-only.NFO` does for root.
    WriteFileAtomically(readOnly, "new");
    EXPECT_EQ(Slurp(readOnly), "new");
    // The file stays read-only after its replacement; the writer must not leave it with wider
    // permissions.
    EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);

    // Another user owns a folder and a read-only file in it; a root-only folder
    // hides a file from them, so that even looking at it fails.
    constexpr uid_t Nobody = 65534;
    // The other user has to be able to pass through the temporary folder. Otherwise "Permission
    // denied" would come from there and prove nothing about the two files.
    ASSERT_EQ(::chmod(dir.Path("").c_str(), 0755), 0);
    fs::create_directories(dir.Path("theirs"));
    fs::create_directories(dir.Path("closed"));
    Spit(dir.Path("theirs/sheet.NFO"), "theirs");
    Spit(dir.Path("closed/sheet.NFO"), "root's");
    // The owner of a folder may rename a new file over a read-only one in it. Owning both makes
    // the file's own mode the only ground for the refusal.
    ASSERT_EQ(::chown(dir.Path("theirs").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chown(dir.Path("theirs/sheet.NFO").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(dir.Path("theirs/sheet.NFO").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Path("closed").c_str(), 0700), 0);
    static std::vector<std::string> paths;
    paths = {dir.Path("theirs/sheet.NFO"), dir.Path("closed/sheet.NFO")};
    // The child gives up root for good, the group first because it could no longer be changed
    // after the user. Its exit code is 2 if that fails, 1 if a write is not refused and 0 if both
    // are. _Exit skips destructors and exit handlers, which belong to the parent's copy of the
    // test.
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
    // The user could create files in this folder, so a temporary left by the refused write would
    // be listed here.
    EXPECT_EQ(Entries(dir.Path("theirs")), std::vector<std::string>{"sheet.NFO"});
}

TEST(FileIoTest, LinksInSharedStickyFoldersAreFollowedByTheKernelsRules)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    // The kernel applies the rule only while this setting is 1; with another value the write could
    // go through.
    if (Slurp("/proc/sys/fs/protected_symlinks") != "1\n")
        GTEST_SKIP() << "fs.protected_symlinks is off here";
    // Another user's link in a folder all may write to, pointing at root's
    // file: a redirect by root is refused, and so is this write.
    nfo::test::TTempDir dir;
    const std::string secret = dir.Path("secret"), link = dir.Path("shared/sheet.NFO");
    Spit(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    fs::create_directories(dir.Path("shared"));
    // World-writable with the sticky bit, as /tmp is. The kernel's rule covers links in such
    // folders only.
    ASSERT_EQ(::chmod(dir.Path("shared").c_str(), 01777), 0);
    fs::create_symlink(secret, link);
    // lchown changes the link itself, where chown would give away the file behind it. The link's
    // owner now differs from both the folder's owner and the writer, which is when following it is
    // refused.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(link, "new"); }).find("Permission denied"), std::string::npos);
    // Root could write this file directly despite its mode, so the unchanged bytes show that the
    // link was not followed.
    EXPECT_EQ(Slurp(secret), "root's own");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(FileIoTest, FilesNamedByOtherFilesAreRegularFilesOfTheirOwn)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("logo.nfo"), "\xDB\xDB");
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    constexpr TInputLimit limit{8192, "test files"}; // above the page that /sys files say they hold
    EXPECT_EQ(ReadRegularFileIfExists(dir.Path("logo.nfo"), limit), "\xDB\xDB");
    // Absence is an empty result and not an error, unlike the refusals below.
    EXPECT_EQ(ReadRegularFileIfExists(dir.Path("absent"), limit), std::nullopt);

    struct Case {
        std::string path, refusal;
    };
    std::vector<Case> cases = {
        // No writer: a read that waited on it would hang here.
        {dir.Path("fifo"), "is not a regular file"},
        {dir.Path(""), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        // Regular by type, of size 0, holding this process's environment.
        {"/proc/self/environ", "does not hold the bytes its size gives"},
    };
    // Which of these files exist depends on the kernel and the machine, so only those present are
    // added. They report a full page but hold far less, the opposite mismatch to the /proc file's
    // size of 0.
    for (const char* sys : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state"})
        if (fs::is_regular_file(sys))
            cases.push_back({sys, "does not hold the bytes its size gives"});
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf([&] { ReadRegularFileIfExists(c.path, limit); }).find(c.refusal), std::string::npos)
            << c.path;

    // One byte over the limit. The size is refused with its own exception type, apart from the
    // messages checked above.
    Spit(dir.Path("large"), std::string(8193, 'x'));
    EXPECT_THROW(ReadRegularFileIfExists(dir.Path("large"), limit), TInputTooLargeError);
}
