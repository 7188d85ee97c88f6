#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;

namespace {

const auto ErrorOf = test::ErrorOf<TFileError>;

} // namespace

TEST(BoundedReadTest, ReadingAFolderOrAMissingFileFails)
{
    nfo::test::TTempDir dir;
    EXPECT_THROW(ReadWholeFile(dir.Path("")), TFileError);
    EXPECT_THROW(ReadWholeFile(dir.Path("absent")), TFileError);
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path("absent"), AnyInputFileLimit), std::nullopt);
    EXPECT_EQ(ReadFileIfExistsWithin(dir.Path(""), AnyInputFileLimit), std::nullopt); // a folder is no picture file
    EXPECT_FALSE(FileExists(""));
}

TEST(BoundedReadTest, InputsOverTheirLimitAreRefusedByName)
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

TEST(BoundedReadTest, FilesThatUnderstateTheirSizeAreReadWhole)
{
    // Files under /proc report a size of 0 however much they hold.
    const std::string status = ReadWholeFile("/proc/self/status");
    EXPECT_NE(status.find("Name:"), std::string::npos);
    EXPECT_NE(status.find("VmRSS:"), std::string::npos);
}

TEST(BoundedReadTest, FilesNamedByOtherFilesAreRegularFilesOfTheirOwn)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("logo.nfo"), "\xDB\xDB");
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    constexpr TInputLimit limit{8192, "test files"}; // above the page that /sys files say they hold
    EXPECT_EQ(ReadRegularFileIfExists(dir.Path("logo.nfo"), limit), "\xDB\xDB");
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
    for (const char* sys : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state"})
        if (fs::is_regular_file(sys))
            cases.push_back({sys, "does not hold the bytes its size gives"});
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf([&] { ReadRegularFileIfExists(c.path, limit); }).find(c.refusal), std::string::npos)
            << c.path;

    Spit(dir.Path("large"), std::string(8193, 'x'));
    EXPECT_THROW(ReadRegularFileIfExists(dir.Path("large"), limit), TInputTooLargeError);
}
