/*
 * Checks the SVG export in two ways: by its drawn pixels and by its markup. The drawn cases write
 * the SVG to a temporary folder, have rsvg-convert turn it into a PNG and compare that with
 * RenderConsole's image of the same sheet at the same scale. The other tests search the SVG text
 * for exact elements and try a sheet that is too wide.
 */
#include "files/SvgExporter.h"

#include "core/ConsoleRenderer.h"
#include "tests/files/ExportSamples.h"
#include "tests/support/DrawnPicture.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfo;

namespace {

using test::TSheetCase;

class SvgDrawnTest : public ::testing::TestWithParam<TSheetCase> {};

// librsvg, as image viewers and converters draw SVG, gives the PNG's pixels.
TEST_P(SvgDrawnTest, RsvgDrawsThePngsPixels)
{
    const std::string sheet = GetParam().Sheet();
    test::TTempDir dir;
    test::Spit(dir.Path("sheet.svg"), EncodeSvg(sheet, {.Scale = GetParam().Scale}));
    const test::TRunResult run = test::RunProgram("rsvg-convert", {dir.Path("sheet.svg"), "-o", dir.Path("drawn.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture drawn = test::ReadPngFile(dir.Path("drawn.png"));
    const TConsoleImage expected = RenderConsole(sheet, GetParam().Scale);
    // DifferentPixels accepts a picture shorter than the expected one, so the height needs its own
    // check.
    EXPECT_EQ(drawn.Height, expected.Height);
    // A PNG that can't be read gives -1 here, which fails as well.
    EXPECT_EQ(test::DifferentPixels(drawn, expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SvgDrawnTest,
    ::testing::Values(TSheetCase{"Glyphs", test::GlyphSampleSheet, 1},
        TSheetCase{"GlyphsScale3", test::GlyphSampleSheet, 3}, TSheetCase{"Composed", test::ComposedSampleSheet, 1},
        TSheetCase{"Empty", [] { return std::string(); }, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SvgExporterTest, TextLayerAndLinksSitOnTheirCells)
{
    // Cells are 8 by 16 pixels. The mail address starts at column 5 of row 2 and has 11
    // characters, hence x 40, y 32 and width 88. The web address starts at column 19 and has 21,
    // hence x 152 and width 168; its & counts as one cell although the markup spells it &amp;.
    const std::string svg = EncodeSvg("\x01 <a&b>\r\n\r\nmail x@y.example & http://h.example/?a&b\r\n", {});
    EXPECT_NE(svg.find("<text x=\"0\" y=\"12\">\xE2\x98\xBA &lt;a&amp;b&gt;</text>"), std::string::npos);
    // An empty line has no text; the third row's baseline is 12 pixels into it.
    EXPECT_NE(svg.find("<text x=\"0\" y=\"44\">mail x@y.example"), std::string::npos);
    EXPECT_NE(svg.find("<a href=\"mailto:x@y.example\"><rect x=\"40\" y=\"32\" width=\"88\" height=\"16\""),
              std::string::npos);
    EXPECT_NE(svg.find("<a href=\"http://h.example/?a&amp;b\"><rect x=\"152\" y=\"32\" width=\"168\""),
              std::string::npos);
    EXPECT_NE(svg.find("width=\"624\" height=\"48\" viewBox=\"0 0 624 48\""), std::string::npos);
}

TEST(SvgExporterTest, RefusesASheetBeyondThePictureBounds)
{
    // One column over the limit is enough. ErrorOf catches just this error type, so another
    // exception would fail the test too.
    EXPECT_NE(test::ErrorOf<TPictureLimitError>([] { EncodeSvg(std::string(MaxPictureColumns + 1, 'x'), {}); }),
              "no error");
}

} // namespace
