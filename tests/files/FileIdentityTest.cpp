#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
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
        EXPECT_EQ(IsSameFile(dir.Path("s.VRLP"), c.other), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, dir.Path("s.VRLP")), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, input), c.same) << c.other;
    }
    ::close(input);
    EXPECT_FALSE(IsSameFile(dir.Path("s.VRLP"), input)); // closed
}

TEST(FileIdentityTest, OnlyNoSuchFileMeansNoFile)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("file"), "bytes");
    fs::create_symlink("loop", dir.Path("loop"));
    struct Case {
        std::string path;
        std::optional<bool> exists; // none: looking fails, which is an error
    };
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
            EXPECT_THROW(IsSameFile(c.path, dir.Path("file")), TFileError) << c.path;
        }
    }
}
