#include "files/HtmlExporter.h"

#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "tests/files/ExportSamples.h"
#include "tests/support/DrawnPicture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace nfo;

namespace {

using test::TSheetCase;

// Headless Chromium on a page of its own folder, with nothing of the network.
// Chromium refuses to run as root inside its sandbox.
test::TRunResult Chromium(const test::TTempDir& dir, std::vector<std::string> args, const std::string& page)
{
    std::vector<std::string> all = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + dir.Path("profile")};
    if (::geteuid() == 0)
        all.push_back("--no-sandbox");
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("file://" + dir.Path(page));
    return test::RunProgram("/usr/bin/chromium", all);
}

// What the JavaScript `expression` gives on the loaded page, a string of
// ASCII: the page is replaced by it for --dump-dom.
std::string Evaluate(std::string html, const std::string& expression)
{
    html.insert(html.rfind("</body>"), "<script>document.fonts.ready.then(() => { const out = " + expression +
                                           ";document.body.innerHTML = '<p id=\"out\">' + out + '</p>'; });</script>");
    test::TTempDir dir;
    test::Spit(dir.Path("sheet.html"), html);
    const test::TRunResult run = Chromium(dir, {"--dump-dom", "--virtual-time-budget=10000"}, "sheet.html");
    const std::size_t start = run.Out.find("<p id=\"out\">");
    const std::size_t end = run.Out.find("</p>", start);
    EXPECT_NE(end, std::string::npos) << run.Err;
    return end == std::string::npos ? std::string() : run.Out.substr(start + 12, end - start - 12);
}

constexpr char SheetBox[] =
    "(r => [r.left, r.top, r.width, r.height].join(' '))(document.getElementById('sheet').getBoundingClientRect())";

class HtmlBrowserTest : public ::testing::TestWithParam<TSheetCase> {};

// The page at device scale 1 shows the PNG's pixels, links in their colour
// still lit, and the sheet takes the PNG's rectangle, its empty rows too.
TEST_P(HtmlBrowserTest, ChromiumShowsThePngsPixels)
{
    const std::string sheet = GetParam().Sheet();
    const TConsoleImage expected = RenderConsole(sheet, GetParam().Scale);
    const std::string html = EncodeHtml(sheet, {.Scale = GetParam().Scale});
    test::TTempDir dir;
    test::Spit(dir.Path("sheet.html"), html);
    const test::TRunResult run = Chromium(dir,
        {"--screenshot=" + dir.Path("shot.png"),
            "--window-size=" + std::to_string(expected.Width) + "," + std::to_string(expected.Height),
            "--force-device-scale-factor=1", "--hide-scrollbars"},
        "sheet.html");
    const test::TDrawnPicture drawn = test::ReadPngFile(dir.Path("shot.png"));
    ASSERT_TRUE(drawn.Ok) << run.Err;
    EXPECT_EQ(drawn.Height, expected.Height);
    EXPECT_EQ(test::DifferentPixels(drawn, expected), 0);

    EXPECT_EQ(Evaluate(html, SheetBox),
        "0 0 " + std::to_string(expected.Width) + " " + std::to_string(expected.Height));
}

INSTANTIATE_TEST_SUITE_P(Sheets, HtmlBrowserTest,
    ::testing::Values(TSheetCase{"Glyphs", test::GlyphSampleSheet, 1},
        TSheetCase{"GlyphsScale2", test::GlyphSampleSheet, 2}, TSheetCase{"Composed", test::ComposedSampleSheet, 1},
        TSheetCase{"FirstRowEmpty", [] { return "\r\n" + test::GlyphSampleSheet(); }, 1},
        TSheetCase{"LastRowEmpty", [] { return test::GlyphSampleSheet() + "\r\n"; }, 1},
        TSheetCase{"OneRow", [] { return std::string(40, '\xDB') + " www.example.com"; }, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// What a reader copies or a screen reader reads is the UTF-8 export.
TEST(HtmlBrowserTextTest, TheSheetsTextIsTheUtf8Export)
{
    const std::string sheet = test::GlyphSampleSheet() + test::ComposedSampleSheet();
    const std::string hex = Evaluate(EncodeHtml(sheet, {.Sheet = {"Sample Tool 2.0", 3, "SAMPLE CREW"}}),
        "Array.from(document.getElementById('sheet').innerText, c => c.codePointAt(0).toString(16)).join(' ')");
    std::string text;
    for (std::size_t at = 0; at < hex.size();) {
        std::size_t used = 0;
        AppendUtf8(text, static_cast<char32_t>(std::stoul(hex.substr(at), &used, 16)));
        at += used + 1;
    }
    std::string expected;
    const std::string utf8 = Cp437TextToUtf8(sheet);
    for (std::size_t start = 0; start < utf8.size();) {
        const std::size_t lineEnd = utf8.find("\r\n", start);
        expected += utf8.substr(start, lineEnd - start) + "\n";
        start = lineEnd + 2;
    }
    expected.pop_back();
    EXPECT_EQ(text, expected);
}

// A link is seen as one in its own colour; it takes the cells of its address.
TEST(HtmlBrowserTextTest, LinksStandOutOnTheirCells)
{
    const std::string facts = Evaluate(EncodeHtml("\r\nmail crew@example.org", {.Scale = 2}),
        "(a => [getComputedStyle(a).color !== getComputedStyle(a.parentNode).color,"
        "(r => [r.left, r.top, r.width, r.height].join(' '))(a.getBoundingClientRect())].join(' '))"
        "(document.querySelector('a'))");
    EXPECT_EQ(facts, "true 80 32 256 32");
}

} // namespace
