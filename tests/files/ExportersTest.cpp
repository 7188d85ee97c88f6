#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;

TEST(ExportersTest, EachWritesItsFormOfTheSameSheet)
{
    const std::string sheet = "\xC9\xCD\xBB\r\n\xBA\x01\xBA\r\n";
    nfo::test::TTempDir dir;
    struct Case {
        const TExporter* exporter;
        std::string expectedStart;
    };
    const Case cases[] = {
        {&NfoExporter, sheet},
        {&Utf8Exporter, "\u2554\u2550\u2557\r\n\u2551\u263A\u2551\r\n"},
        {&PngExporter, "\x89PNG\r\n\x1A\n"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path(std::string(c.exporter->Name));
        ExportFile(*c.exporter, sheet, path, TExportOptions{2});
        EXPECT_EQ(Slurp(path).substr(0, c.expectedStart.size()), c.expectedStart) << c.exporter->Name;
    }
    EXPECT_EQ(Slurp(dir.Path("nfo")), sheet);
}

TEST(ExportersTest, PictureBeyondTheLimitsLeavesTheOldFile)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("old.png"), "old");
    EXPECT_THROW(ExportFile(PngExporter, std::string(MaxPictureColumns + 1, 'x'), dir.Path("old.png")),
                 TPictureLimitError);
    EXPECT_EQ(Slurp(dir.Path("old.png")), "old");
}
