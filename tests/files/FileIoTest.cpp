#include "FileIo.h"
#include "NfoFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;

TEST(NfoFile, AppendsDotNfoAlwaysAndWritesTheBytesAsHeld)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string chosen, written;
    };
    const Case cases[] = {{"Untitled", "Untitled.NFO"}, {"rel.nfo", "rel.nfo.NFO"}, {"x.NFO", "x.NFO.NFO"}};
    TNfoDocument doc;
    doc.Append("\xDB\xB2 line");
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDocumentAsNfo(doc, dir.Path(c.chosen)), dir.Path(c.written));
        EXPECT_EQ(Slurp(dir.Path(c.written)), "\xDB\xB2 line\r\n");
    }
    EXPECT_EQ(SaveDocumentAsNfo(TNfoDocument{}, dir.Path("empty")), dir.Path("empty.NFO"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path("empty.NFO")));
    EXPECT_EQ(std::filesystem::file_size(dir.Path("empty.NFO")), 0u);
}

TEST(FileIo, ReplacingIsAtomic)
{
    nfo::test::TTempDir dir;
    const std::string target = dir.Path("keep.NFO");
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);

    WriteFileAtomically(target, "new");
    EXPECT_EQ(Slurp(target), "new");
}

TEST(FileIo, ReadingAFolderOrAMissingFileFails)
{
    nfo::test::TTempDir dir;
    EXPECT_THROW(ReadWholeFile(dir.Path("")), TFileError);
    EXPECT_THROW(ReadWholeFile(dir.Path("absent")), TFileError);
    EXPECT_EQ(ReadFileIfExists(dir.Path("absent")), std::nullopt);
    EXPECT_EQ(ReadFileIfExists(dir.Path("")), std::nullopt); // a folder is no picture file
    EXPECT_FALSE(FileExists(""));
}
