/*
 * Checks EncodeSvg from two sides. The parameterised tests write an SVG to a temporary folder,
 * have rsvg-convert draw it and compare the result with the pixels RenderConsole gives for the
 * same sheet and scale. The other tests search the SVG text itself for positions, links and the
 * number of drawn elements, or expect a sheet that is too wide to be refused.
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
    // DifferentPixels takes a shorter picture as a part of the expected one, so a missing bottom
    // would pass without this line. A wrong width gives -1 there.
    EXPECT_EQ(drawn.Height, expected.Height);
    EXPECT_EQ(test::DifferentPixels(drawn, expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SvgDrawnTest,
    ::testing::Values(TSheetCase{"Glyphs", test::GlyphSampleSheet, 1},
        TSheetCase{"GlyphsScale3", test::GlyphSampleSheet, 3}, TSheetCase{"Composed", test::ComposedSampleSheet, 1},
        TSheetCase{"LongComposed", test::LongComposedSampleSheet, 1},
        TSheetCase{"Empty", [] { return std::string(); }, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SvgExporterTest, TextLayerAndLinksSitOnTheirCells)
{
    const std::string svg = EncodeSvg("\x01 <a&b>\r\n\r\nmail x@y.example & http://h.example/?a&b\r\n", {});
    EXPECT_NE(svg.find("<text x=\"0\" y=\"12\">\xE2\x98\xBA &lt;a&amp;b&gt;</text>"), std::string::npos);
    // An empty line has no text; the third row's baseline is 12 pixels into it.
    EXPECT_NE(svg.find("<text x=\"0\" y=\"44\">mail x@y.example"), std::string::npos);
    // Cells are 8 by 16 pixels. The mail address starts at column 5 of the third row and has 11
    // characters: x is 40, y is 32 and the width 88.
    EXPECT_NE(svg.find("<a href=\"mailto:x@y.example\"><rect x=\"40\" y=\"32\" width=\"88\" height=\"16\""),
              std::string::npos);
    EXPECT_NE(svg.find("<a href=\"http://h.example/?a&amp;b\"><rect x=\"152\" y=\"32\" width=\"168\""),
              std::string::npos);
    // The longest row has only 40 columns, yet the picture is 78 cells wide (624 / 8). The empty
    // line counts in the height: 3 rows of 16.
    EXPECT_NE(svg.find("width=\"624\" height=\"48\" viewBox=\"0 0 624 48\""), std::string::npos);
}

std::size_t Count(std::string_view text, std::string_view what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A row's runs of lit cells, each drawn once where the same bytes recur and
// placed by one element each time.
TEST(SvgExporterTest, RecurringRunsAreDrawnOnceAndPlacedByOneElement)
{
    std::string sheet;
    for (int row = 0; row < 3; ++row)
        sheet += "\xBA crew \xDB\xDB crew\r\n";
    const std::string svg = EncodeSvg(sheet + "crew", {});
    const std::string_view drawn =
        std::string_view(svg).substr(svg.find("</defs>"), svg.find("<text") - svg.find("</defs>"));
    // A full row has four runs: the frame byte, crew, the two blocks and crew again. Three rows
    // and the last line's single run make 13 placed, of 3 different ones.
    EXPECT_EQ(Count(svg, "<g id=\"r"), 3u);
    EXPECT_EQ(Count(drawn, "<use href=\"#r"), 13u);
    EXPECT_EQ(Count(drawn, "<use "), 13u);
}

TEST(SvgExporterTest, RefusesASheetBeyondThePictureBounds)
{
    EXPECT_NE(test::ErrorOf<TPictureLimitError>([] { EncodeSvg(std::string(MaxPictureColumns + 1, 'x'), {}); }),
              "no error");
}

} // namespace
