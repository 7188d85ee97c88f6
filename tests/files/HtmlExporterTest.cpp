#include "files/HtmlExporter.h"

#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "tests/files/ExportSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

using namespace nfo;

namespace {

TEST(HtmlExporterTest, IsOneStandalonePageOfRealText)
{
    const std::string html = EncodeHtml("\x01 <a&b> www.x.example\r\n\r\n\xDB\xDB", {.Scale = 2});
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find(std::string("<title>") + std::string(ProductCaption) + "</title>"), std::string::npos);
    EXPECT_NE(html.find("<pre id=\"sheet\">\xE2\x98\xBA &lt;a&amp;b&gt; <a href=\"http://www.x.example\">www.x.example</a>\n"
                        "\n\xE2\x96\x88\xE2\x96\x88</pre>"),
              std::string::npos);
    EXPECT_NE(html.find("width:1248px;font:32px/32px"), std::string::npos);
    // Nothing from elsewhere: the only address a resource comes from is the font's data.
    EXPECT_FALSE(std::regex_search(html, std::regex("src=|<link|<script|url\\((?!data:)")));
}

struct TTitleCase {
    const char* Name;
    void (*Prepare)(TNfoProject&, TTitleArt&);
    const char* Text;
};

class TitleMarkTest : public ::testing::TestWithParam<TTitleCase> {};

// The mark covers the drawing and ends where the word after the title starts.
TEST_P(TitleMarkTest, CoversTheTitlesDrawing)
{
    TNfoProject project;
    project.TitleName = "SAMPLE CREW";
    project.TitleWordAfter = "presents";
    TTitleArt art;
    GetParam().Prepare(project, art);
    TNfoDocument doc;
    Compose(doc, project, art);
    const TTitleMark mark = TitleMarkOf(project, art);
    const std::vector<std::string_view> lines = ConsoleLines(doc.PreviewCopy());
    ASSERT_GT(mark.Rows, 0u);
    ASSERT_LT(mark.Rows, lines.size());
    EXPECT_NE(lines[mark.Rows].find("presents"), std::string_view::npos);
    EXPECT_EQ(lines[mark.Rows - 1].find("presents"), std::string_view::npos);
    EXPECT_EQ(mark.Text, GetParam().Text);

    const std::string html = EncodeHtml(doc.PreviewCopy(), {.Title = mark});
    const std::size_t open = html.find("<pre id=\"sheet\"><span role=\"img\" aria-label=\"" + mark.Text + "\">");
    const std::size_t close = html.find("</span>\n");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(std::count(html.begin() + static_cast<std::ptrdiff_t>(open), html.begin() + static_cast<std::ptrdiff_t>(close), '\n'),
              static_cast<std::ptrdiff_t>(mark.Rows - 1));
}

INSTANTIATE_TEST_SUITE_P(Styles, TitleMarkTest,
    ::testing::Values(TTitleCase{"Band", [](TNfoProject&, TTitleArt&) {}, "SAMPLE CREW"},
        TTitleCase{"BigLetters",
            [](TNfoProject& project, TTitleArt& art) {
                project.TitleFont = "big";
                art.BannerRows = {" _  _ ", "| \\| |", "|_|\\_|"};
            },
            "SAMPLE CREW"},
        TTitleCase{"Picture",
            [](TNfoProject& project, TTitleArt& art) {
                project.TitleIsText = false;
                art.Picture = "  /\\  \r\n /  \\ \r\n/____\\\r\n";
            },
            "title picture"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
