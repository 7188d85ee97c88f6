/*
 * Encodes one small sheet at scale 2 and searches the page's text for its head, escaped content,
 * link, size and outside resources.
 */
#include "files/HtmlExporter.h"

#include "core/Composer.h"

#include <gtest/gtest.h>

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
    // At scale 2 a cell is 16 by 32 pixels: three rows, the empty one included, make 96, and 1248
    // is 78 columns, though the longest line fills 21.
    EXPECT_NE(html.find("width:1248px;height:96px;font:32px/32px"), std::string::npos);
    // Nothing from elsewhere: the only address a resource comes from is the font's data.
    EXPECT_FALSE(std::regex_search(html, std::regex("src=|<link|<script|url\\((?!data:)")));
}

} // namespace
