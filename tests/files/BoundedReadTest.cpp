#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/MappedRead.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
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

// Large files are mapped, small ones read; both give the file's bytes and
// are refused as ReadWholeFile refuses.
TEST(MappedReadTest, LargeFilesAreMappedAndSmallOnesRead)
{
    nfo::test::TTempDir dir;
    std::string large(3 * 1024 * 1024 + 5, '\0');
    for (std::size_t k = 0; k < large.size(); ++k)
        large[k] = static_cast<char>('a' + k % 23);
    Spit(dir.Path("large"), large);
    Spit(dir.Path("small"), "a few bytes");
    struct Case {
        std::string name;
        bool mapped;
    };
    for (const Case& c : {Case{"large", true}, Case{"small", false}}) {
        const TFileBytes bytes = TFileBytes::Read(dir.Path(c.name), SettingsFileLimit);
        EXPECT_EQ(bytes.Mapped(), c.mapped) << c.name;
        EXPECT_EQ(bytes.View(), ReadWholeFile(dir.Path(c.name))) << c.name;
        EXPECT_NO_THROW(bytes.CheckUnchanged()) << c.name;
    }
    constexpr TInputLimit limit{1024 * 1024, "test files"};
    EXPECT_THROW(TFileBytes::Read(dir.Path("large"), limit), TInputTooLargeError);
    EXPECT_THROW(TFileBytes::Read(dir.Path("absent")), TFileError);
    EXPECT_THROW(TFileBytes::Read(dir.Path("")), TFileError);
}

// Another program changing a mapped file while it is held: cut shorter, the
// lost pages read as zeros instead of stopping the process, and either way
// the bytes are said to be no file's.
TEST(MappedReadTest, AFileChangedWhileHeldIsSaidToBe)
{
    nfo::test::TTempDir dir;
    const std::string path = dir.Path("held.VRLP");
    const std::string original(2 * 1024 * 1024, 'v');
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut shorter" : "written over in place");
        Spit(path, original);
        const TFileBytes bytes = TFileBytes::Read(path, SettingsFileLimit);
        ASSERT_TRUE(bytes.Mapped());
        if (cut) {
            ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
            const std::string_view view = bytes.View();
            EXPECT_EQ(view.substr(0, 4096), original.substr(0, 4096));
            EXPECT_EQ(view.find_first_not_of('\0', 4096), std::string_view::npos);
        } else {
            // A later time of change, as another writer leaves it.
            std::string changed = original;
            changed[100] = 'x';
            Spit(path, changed);
            const struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
        }
        EXPECT_EQ(ErrorOf([&] { bytes.CheckUnchanged(); }),
                  "\"" + path + "\" changed while it was read; nothing was made of it. Try again.");
    }
    // A bus error elsewhere still ends the process as it would have.
    EXPECT_DEATH(::raise(SIGBUS), "");
}
