/*
 * Saves documents under various chosen names and checks the path returned and the bytes on disk.
 */
#include "files/NfoFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;
namespace fs = std::filesystem;


TEST(NfoFileTest, AppendsDotNfoUnlessTypedAndWritesTheBytesAsHeld)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string chosen, written;
    };
    // Only a final ".nfo", in any case, counts as typed: "nfo" has no dot and "a.nfo.txt" ends
    // otherwise, so both gain ".NFO".
    const Case cases[] = {{"Untitled", "Untitled.NFO"}, {"rel.nfo", "rel.nfo"}, {"x.NFO", "x.NFO"}, {"y.Nfo", "y.Nfo"},
        {"rel.v2", "rel.v2.NFO"}, {"nfo", "nfo.NFO"}, {"a.nfo.txt", "a.nfo.txt.NFO"}};
    TNfoDocument doc;
    doc.Append("\xDB\xB2 line");
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDocumentAsNfo(doc, dir.Path(c.chosen)), dir.Path(c.written));
        EXPECT_EQ(Slurp(dir.Path(c.written)), "\xDB\xB2 line\r\n");
    }
    // A document without lines gives a file of zero bytes, without even a line break.
    EXPECT_EQ(SaveDocumentAsNfo(TNfoDocument{}, dir.Path("empty")), dir.Path("empty.NFO"));
    EXPECT_TRUE(fs::exists(dir.Path("empty.NFO")));
    EXPECT_EQ(fs::file_size(dir.Path("empty.NFO")), 0u);
}
