/*
 * Composes a small sheet in each title style and holds the facts told about it to the drawn lines
 * and the exported page. Each case changes a fresh project and its art, which then go both to
 * Compose and to SheetFactsOf, so the two must agree on where the title ends. The page is encoded
 * from the same sheet text and facts. The last test needs no composed sheet and looks only at the
 * name.
 */
#include "files/SheetFacts.h"

#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "files/HtmlExporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace nfo;

namespace {

// Prepare runs before the sheet is composed and sets up the title style; Text is the label
// expected for the drawing.
struct TTitleCase {
    const char* Name;
    void (*Prepare)(TNfoProject&, TTitleArt&);
    const char* Text;
};

class SheetFactsTest : public ::testing::TestWithParam<TTitleCase> {};

// The title rows are the drawing and end where the word after the title starts.
TEST_P(SheetFactsTest, TitleRowsAreTheTitlesDrawing)
{
    TNfoProject project;
    project.TitleName = "SAMPLE CREW";
    project.TitleWordAfter = "presents";
    TTitleArt art;
    GetParam().Prepare(project, art);
    TNfoDocument doc;
    Compose(doc, project, art);
    const TSheetFacts facts = SheetFactsOf(project, art);
    const std::string sheet = doc.PreviewCopy();
    const std::vector<std::string_view> lines = ConsoleLines(sheet);
    // Both bounds stop the test before the lines are indexed: with 0 rows, TitleRows - 1 would
    // wrap round to a huge index.
    ASSERT_GT(facts.TitleRows, 0u);
    ASSERT_LT(facts.TitleRows, lines.size());
    EXPECT_NE(lines[facts.TitleRows].find("presents"), std::string_view::npos);
    EXPECT_EQ(lines[facts.TitleRows - 1].find("presents"), std::string_view::npos);
    EXPECT_EQ(facts.TitleText, GetParam().Text);

    // The page marks exactly those rows as one picture.
    const std::string html = EncodeHtml(sheet, {.Sheet = facts});
    const std::size_t open = html.find("<pre id=\"sheet\"><span role=\"img\" aria-label=\"" + facts.TitleText + "\">");
    const std::size_t close = html.find("</span>\n");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // The last title row's line break comes after the closing tag, so the span holds one break
    // fewer than it has rows: three rows give two breaks.
    EXPECT_EQ(std::count(html.begin() + static_cast<std::ptrdiff_t>(open), html.begin() + static_cast<std::ptrdiff_t>(close), '\n'),
              static_cast<std::ptrdiff_t>(facts.TitleRows - 1));
}

INSTANTIATE_TEST_SUITE_P(Styles, SheetFactsTest,
    ::testing::Values(TTitleCase{"Band", [](TNfoProject&, TTitleArt&) {}, "SAMPLE CREW"},
        TTitleCase{"BigLetters",
            [](TNfoProject& project, TTitleArt& art) {
                project.TitleFont = "big";
                art.BannerRows = {" _  _ ", "| \\| |", "|_|\\_|"};
            },
            "SAMPLE CREW"},
        TTitleCase{"Picture",
            [](TNfoProject& project, TTitleArt& art) {
                // A picture has no letters to read out, so the label is a fixed text and not the
                // project's TitleName.
                project.TitleIsText = false;
                art.Picture = "  /\\  \r\n /  \\ \r\n/____\\\r\n";
            },
            "title picture"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SheetFactsNameTest, IsTheReleasesProgramAndVersion)
{
    TNfoProject project;
    project.ProgramName = "Lantern \x84";
    project.Version = "1.2";
    EXPECT_EQ(SheetFactsOf(project, {}).Name, "Lantern \x84 1.2");
    // Code page 437 bytes become their glyphs in the page's title.
    EXPECT_NE(EncodeHtml("x", {.Sheet = SheetFactsOf(project, {})}).find("<title>Lantern \xC3\xA4 1.2</title>"),
              std::string::npos);
    // Without a program name the version stands alone, with no space before it.
    project.ProgramName.clear();
    EXPECT_EQ(SheetFactsOf(project, {}).Name, "1.2");
}

} // namespace
