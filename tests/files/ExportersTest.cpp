/*
 * Checks that one sheet of code page 437 bytes comes out of each exporter in its own form, and
 * that names and file extensions lead to the right exporter. Files are written through ExportFile
 * into a temporary folder and read back. The lookups return pointers to the shared exporter
 * objects, so results are compared by address, with null for an unknown format.
 */
#include "core/ConsoleRenderer.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/NfoExporter.h"
#include "files/PngExporter.h"
#include "files/Utf8Exporter.h"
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
        // The file is named after the exporter and has no extension, so the format can only come
        // from the exporter passed in.
        const std::string path = dir.Path(std::string(c.exporter->Name));
        ExportFile(*c.exporter, sheet, path, TExportOptions{2});
        // Only the start is compared, which for a PNG is its eight-byte signature; the NFO bytes
        // are compared in full below.
        EXPECT_EQ(Slurp(path).substr(0, c.expectedStart.size()), c.expectedStart) << c.exporter->Name;
    }
    EXPECT_EQ(Slurp(dir.Path("nfo")), sheet);
}

TEST(ExportersTest, PictureBeyondTheLimitsLeavesTheOldFile)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("old.png"), "old");
    // One column over the limit is enough. The refusal has to come before the old file is touched.
    EXPECT_THROW(ExportFile(PngExporter, std::string(MaxPictureColumns + 1, 'x'), dir.Path("old.png")),
                 TPictureLimitError);
    EXPECT_EQ(Slurp(dir.Path("old.png")), "old");
}

TEST(ExportersTest, NamesAndExtensionsPickTheFormat)
{
    const struct {
        const char* Path;
        const TExporter* Expected; // null: no format of the table
    } cases[] = {
        {"sheet.png", &PngExporter},  {"dir/SHEET.PNG", &PngExporter}, {"sheet.nfo", &NfoExporter},
        {"sheet.NFO", &NfoExporter},  {"sheet.txt", &Utf8Exporter},    {"sheet.png.bak", nullptr},
        {"sheet", nullptr},           {"dir.png/sheet", nullptr},      {"png", nullptr},
    };
    // Only the last extension of the file name counts, in either case: a dot in a folder name or a
    // bare "png" picks nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ExporterForPath(c.Path), c.Expected) << c.Path;
    for (const TExporter* exporter : Exporters()) {
        // Finding each exporter by its own name also fails if two of them share a name.
        EXPECT_EQ(FindExporter(exporter->Name), exporter);
        EXPECT_FALSE(exporter->Extensions.empty()) << exporter->Name;
    }
    EXPECT_EQ(FindExporter("PNG"), &PngExporter);
    EXPECT_EQ(FindExporter("gif"), nullptr);
    EXPECT_EQ(DialogFilter(PngExporter), "PNG Pictures (*.png)");
}
