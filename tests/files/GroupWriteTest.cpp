/*
 * Writes groups of files with one WriteFilesAtomically call in a temporary folder and checks the
 * bytes, errors, warnings and names left behind. Each case runs twice, GetParam() choosing between
 * unnamed files (false) and named temporaries (true). The cases steer and observe the writer
 * through hooks in the shared detail::ReplaceSeams, which the fixture resets after each run. The
 * hooks capture nothing, so what they share with a test lies in static variables.
 */
#include "files/GroupWrite.h"
#include "files/FileIoSeams.h"
#include "tests/files/FileWriteCases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;

namespace {

using nfo::test::Entries;
using nfo::test::StatOf;

class GroupWriteTest : public nfo::test::TWriteBothWays {};

// The last two members start empty, so an error or warning found after the call came from the
// write itself.
std::vector<TFileWrite> Writes(const std::vector<std::pair<std::string, std::string_view>>& files)
{
    std::vector<TFileWrite> writes;
    for (const auto& [path, bytes] : files)
        writes.push_back({path, bytes, {}, {}});
    return writes;
}

int FolderFlushes = 0;
int FileSystemFlushes = 0;

} // namespace

TEST_P(GroupWriteTest, AGroupWritesEachFileAsOneWriteWouldAndFlushesTogether)
{
    // Assigned apart from its declaration: an initializer would run only once per process, and the
    // second parameter's run would keep the first one's folder.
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
            // The check makes the swap happen once, however often the hook runs. The FIFO is made
            // under a name of its own because mkfifo fails on an existing one; rename then puts it
            // over the target in one step.
            if (!S_ISFIFO(StatOf(swapped).st_mode)) {
                ::mkfifo((swapped + ".fifo").c_str(), 0600);
                ::rename((swapped + ".fifo").c_str(), swapped.c_str());
            }
        };
    // The counters outlive a run, so they start again from zero here.
    FolderFlushes = FileSystemFlushes = 0;
    // The comma operator counts the call, then returns the result of the real flush.
    detail::ReplaceSeams.FlushFolder = [](int fd) { return ++FolderFlushes, ::fsync(fd); };
    detail::ReplaceSeams.FlushFileSystem = [](int fd) { return ++FileSystemFlushes, ::syncfs(fd); };

    std::vector<TFileWrite> writes = Writes({
        {Dir.Path("old.NFO"), "new old"},
        {Dir.Path("new.NFO"), "new"},
        {Dir.Path("folder.NFO"), "refused"},
        {Dir.Path("missing/x.NFO"), "refused"},
        {Dir.Path("sub/deep.NFO"), "deep"},
        {swapped, swap ? "refused" : "new"},
    });
    WriteFilesAtomically(writes);

    // Matched to the writes by index; an empty text means that the write must succeed.
    const std::vector<std::string> errors = {"", "", "Is a directory", "No such file", "",
                                             swap ? "other than a regular file" : ""};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i].Path);
        if (errors[i].empty()) {
            EXPECT_EQ(writes[i].Error, "");
            EXPECT_EQ(Slurp(writes[i].Path), writes[i].Bytes);
        } else {
            EXPECT_NE(writes[i].Error.find("\"" + writes[i].Path + "\""), std::string::npos) << writes[i].Error;
            EXPECT_NE(writes[i].Error.find(errors[i]), std::string::npos) << writes[i].Error;
        }
        EXPECT_TRUE(writes[i].Outcome.Warnings.empty());
    }
    EXPECT_EQ(StatOf(Dir.Path("old.NFO")).st_mode & 07777, 0640u);
    EXPECT_EQ(S_ISFIFO(StatOf(swapped).st_mode), swap);
    // The full listing also shows that no temporary file is left and that the folder "missing" was
    // not created.
    EXPECT_EQ(Entries(Dir.Path("")),
              (std::vector<std::string>{"folder.NFO", "new.NFO", "old.NFO", "sub", "swapped.NFO"}));
    EXPECT_EQ(Entries(Dir.Path("sub")), std::vector<std::string>{"deep.NFO"});
    if (!GetParam()) {
        // One flush of the file system for the four new files, one of each folder.
        EXPECT_EQ(FileSystemFlushes, 1);
        EXPECT_EQ(FolderFlushes, 2);
    }
}

TEST_P(GroupWriteTest, AGroupWhoseFlushesFailStillWritesAndWarnsForEachFile)
{
    // The errno set here is what ends the expected warning as "Input/output error".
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
    // A failed flush is no failed write: the new bytes are in place, so Error stays empty and only
    // a warning tells of it.
    for (const TFileWrite& write : writes) {
        EXPECT_EQ(write.Error, "");
        EXPECT_EQ(Slurp(write.Path), write.Bytes);
        EXPECT_EQ(write.Outcome.Warnings, std::vector<std::string>{
            "\"" + write.Path + "\" is written, but its folder could not be flushed to disk: Input/output error"});
    }
}

TEST_P(GroupWriteTest, AGroupFollowsLinksAsOneWriteDoes)
{
    // A name that is a link, even a dangling one, is no free name: the link
    // stays and what it points to is written, beside a plain new file.
    fs::create_directory(Dir.Path("b"));
    Spit(Dir.Path("b/file.NFO"), "old");
    // Both targets are relative, so they resolve from the link's own folder, not from the working
    // directory.
    fs::create_symlink("b/file.NFO", Dir.Path("relative"));
    fs::create_symlink("b/new.NFO", Dir.Path("dangling"));
    std::vector<TFileWrite> writes =
        Writes({{Dir.Path("relative"), "one"}, {Dir.Path("dangling"), "two"}, {Dir.Path("plain.NFO"), "three"}});
    WriteFilesAtomically(writes);
    for (const TFileWrite& write : writes)
        EXPECT_EQ(write.Error, "") << write.Path;
    EXPECT_TRUE(fs::is_symlink(Dir.Path("relative")));
    EXPECT_TRUE(fs::is_symlink(Dir.Path("dangling")));
    EXPECT_EQ(Slurp(Dir.Path("b/file.NFO")), "one");
    EXPECT_EQ(Slurp(Dir.Path("b/new.NFO")), "two");
    EXPECT_EQ(Slurp(Dir.Path("plain.NFO")), "three");
    EXPECT_EQ(Entries(Dir.Path("")), (std::vector<std::string>{"b", "dangling", "plain.NFO", "relative"}));
}

INSTANTIATE_TEST_SUITE_P(GroupWrite, GroupWriteTest, testing::Values(false, true), nfo::test::BothWaysName);
