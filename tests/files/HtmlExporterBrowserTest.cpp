/*
 * Writes exported pages to a temporary folder and lets headless Chromium open them, so the browser
 * itself judges the result. One test screenshots the page and compares it with what RenderConsole
 * draws from the same sheet and scale. The other adds a script that turns the sheet's text into
 * code points, reads them from the dumped page and compares them with Cp437TextToUtf8.
 */
#include "files/HtmlExporter.h"

#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "tests/files/ExportSamples.h"
#include "tests/support/DrawnPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace nfo;

namespace {

using test::TSheetCase;

// Headless Chromium on a page of its own folder, with nothing of the network.
test::TRunResult Chromium(const test::TTempDir& dir, std::vector<std::string> args, const std::string& page)
{
    // The profile lies in the test's own folder, so runs share no browser state.
    std::vector<std::string> all = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + dir.Path("profile")};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("file://" + dir.Path(page));
    return test::RunProgram("chromium", all);
}

class HtmlBrowserTest : public ::testing::TestWithParam<TSheetCase> {};

// The page at device scale 1 shows the PNG's pixels.
TEST_P(HtmlBrowserTest, ChromiumShowsThePngsPixels)
{
    const std::string sheet = GetParam().Sheet();
    const TConsoleImage expected = RenderConsole(sheet, GetParam().Scale);
    test::TTempDir dir;
    test::Spit(dir.Path("sheet.html"), EncodeHtml(sheet, {.Scale = GetParam().Scale}));
    // The window has exactly the expected picture's size. A scale factor of 1 maps a CSS pixel to
    // one screenshot pixel, and a scrollbar would cover some of them.
    const test::TRunResult run = Chromium(dir,
        {"--screenshot=" + dir.Path("shot.png"),
            "--window-size=" + std::to_string(expected.Width) + "," + std::to_string(expected.Height),
            "--force-device-scale-factor=1", "--hide-scrollbars"},
        "sheet.html");
    const test::TDrawnPicture drawn = test::ReadPngFile(dir.Path("shot.png"));
    ASSERT_TRUE(drawn.Ok) << run.Err;
    EXPECT_EQ(drawn.Height, expected.Height);
    const long different = test::DifferentPixels(drawn, expected);
    // A negative count would pass the upper bound below, so it is ruled out first.
    ASSERT_GE(different, 0);
    // At most one pixel in a thousand may differ: a 640 by 400 picture allows 256.
    EXPECT_LE(different * 1000, static_cast<long>(expected.Width) * expected.Height) << different << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Sheets, HtmlBrowserTest,
    ::testing::Values(TSheetCase{"Glyphs", test::GlyphSampleSheet, 1},
        TSheetCase{"GlyphsScale2", test::GlyphSampleSheet, 2}, TSheetCase{"Composed", test::ComposedSampleSheet, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// What a reader copies or a screen reader reads is the UTF-8 export.
TEST(HtmlBrowserTextTest, TheSheetsTextIsTheUtf8Export)
{
    const std::string sheet = test::GlyphSampleSheet() + test::ComposedSampleSheet();
    std::string html = EncodeHtml(sheet, {.Sheet = {"Sample Tool 2.0", 3, "SAMPLE CREW"}});
    // The page's text, as code points in hex, replaces the page for --dump-dom.
    html.insert(html.rfind("</body>"),
        "<script>const t = document.getElementById('sheet').innerText;"
        "document.body.innerHTML = '<p id=\"out\">' + Array.from(t, c => c.codePointAt(0).toString(16)).join(' ') + "
        "'</p>';</script>");
    test::TTempDir dir;
    test::Spit(dir.Path("sheet.html"), html);
    const test::TRunResult run = Chromium(dir, {"--dump-dom"}, "sheet.html");
    // The script replaces the whole body, itself included, so the first match is its result. If
    // the start is missing, the second search fails too, and one check covers both.
    const std::size_t start = run.Out.find("<p id=\"out\">");
    const std::size_t end = run.Out.find("</p>", start);
    ASSERT_NE(end, std::string::npos) << run.Err;
    std::string text;
    // The opening tag is 12 characters long. In "263a 20" the first number uses 4, and one more
    // skips the space; after the last number the position passes the end.
    for (std::size_t at = start + 12; at < end;) {
        std::size_t used = 0;
        AppendUtf8(text, static_cast<char32_t>(std::stoul(run.Out.substr(at), &used, 16)));
        at += used + 1;
    }
    std::string expected;
    const std::string utf8 = Cp437TextToUtf8(sheet);
    for (std::size_t start = 0; start < utf8.size();) {
        const std::size_t lineEnd = utf8.find("\r\n", start);
        expected += utf8.substr(start, lineEnd - start) + "\n";
        start = lineEnd + 2;
    }
    // The text read back has no line break after its last row.
    expected.pop_back();
    EXPECT_EQ(text, expected);
}

} // namespace
