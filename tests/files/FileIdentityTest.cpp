/*
 * Checks which paths count as one file, which count as no file, and which cannot be looked up at
 * all. Each test builds real files, links and folders in a temporary folder and runs a table of
 * paths against them. IsSameFile is asked by path and by open descriptor, FileExists is held
 * against the bounded read, and TIdentities must agree with IdentityOf on each path.
 */
#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;


TEST(FileIdentityTest, SameFileIsTheSameDeviceAndInode)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("s.VRLP"), "settings");
    Spit(dir.Path("copy.VRLP"), "settings");
    // A hard link shares the inode and a symbolic link is followed to it, whereas the copy has an
    // inode of its own.
    fs::create_hard_link(dir.Path("s.VRLP"), dir.Path("hard"));
    fs::create_symlink("s.VRLP", dir.Path("soft"));
    struct Case {
        std::string other;
        bool same;
    };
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
        // Asked in both orders, so an absent path gives false, not an error, on either side.
        EXPECT_EQ(IsSameFile(dir.Path("s.VRLP"), c.other), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, dir.Path("s.VRLP")), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, input), c.same) << c.other;
    }
    ::close(input);
    // Asked right after the close, before another open can be given the same number. A dead
    // descriptor matches nothing and does not throw.
    EXPECT_FALSE(IsSameFile(dir.Path("s.VRLP"), input)); // closed
}

TEST(FileIdentityTest, OnlyNoSuchFileMeansNoFile)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("file"), "bytes");
    // A link to itself, which no lookup can resolve.
    fs::create_symlink("loop", dir.Path("loop"));
    struct Case {
        std::string path;
        std::optional<bool> exists; // none: looking fails, which is an error
    };
    // A path that runs through a regular file, like file/below, counts as absent. The loop and the
    // name of 300 bytes, over the usual limit of 255, are errors instead.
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
            // Unlike an absent path, one that cannot be looked up is not answered with false.
            EXPECT_THROW(IsSameFile(c.path, dir.Path("file")), TFileError) << c.path;
        }
    }
}

TEST(FileIdentityTest, PathsLookedUpTogetherHaveTheIdentitiesTheyHaveAlone)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("file"), "bytes");
    fs::create_directories(dir.Path("sub"));
    fs::create_directory_symlink("sub", dir.Path("link"));
    // Opening a FIFO to read would wait for a writer, so a lookup that opened it would hang here.
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    const std::vector<std::string> paths = {
        dir.Path("file"), dir.Path("./file"), dir.Path("sub/../file"), dir.Path("fifo"), dir.Path("sub"),
        dir.Path("new.NFO"), dir.Path("sub/new.NFO"), dir.Path("link/new.NFO"), dir.Path("gone/new.NFO"),
        dir.Path("gone/../new.NFO"), dir.Path("gone/deeper/new.NFO"), dir.Path("gone/new.NFO/"), "relative.NFO", "",
    };
    // Kept across both rounds, so that remembered answers are compared as well as fresh ones.
    TIdentities together;
    for (int round = 0; round < 2; ++round) // the second time from what the first looked up
        for (const std::string& path : paths) {
            // Starts as true, so the check below shows that Of sets it to false.
            bool standardOutput = true;
            EXPECT_EQ(together.Of(path, &standardOutput), IdentityOf(path)) << path;
            EXPECT_FALSE(standardOutput) << path;
        }
    // Neither file exists, so the match must come from the folder, which the link and sub share.
    EXPECT_EQ(together.Of(dir.Path("link/new.NFO")), together.Of(dir.Path("sub/new.NFO")));
    // The step back out of gone cancels it, although that folder does not exist.
    EXPECT_EQ(together.Of(dir.Path("gone/../new.NFO")), together.Of(dir.Path("new.NFO")));
    EXPECT_NE(together.Of(dir.Path("gone/new.NFO")), together.Of(dir.Path("sub/new.NFO")));
}
