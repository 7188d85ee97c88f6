/*
 * Encodes sheets as PDF and reads them back with outside programs, which must be installed: qpdf,
 * pdfinfo, pdftotext, pdftoppm and pdffonts. A PdfFile writes its PDF into a temporary folder and
 * has it checked on construction; its methods then run a tool on that same file. The results are
 * held against the console renderer's picture, the UTF-8 text and the found addresses, or against
 * rectangles worked out by hand from cells of 8 by 16 points.
 */
#include "files/PdfExporter.h"

#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "files/UrlFinder.h"
#include "tests/files/ExportSamples.h"
#include "tests/support/DrawnPicture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

using namespace nfo;

namespace {

std::string Lines(std::size_t count)
{
    std::string sheet;
    for (std::size_t i = 0; i < count; ++i)
        sheet += "\xBA row " + std::to_string(i) + "\r\n";
    return sheet;
}

// A link annotation: its page, where it opens and its rectangle in points
// from the page's top left corner.
struct TPdfLink {
    int Page = 0;
    std::string Uri;
    // Left, top, right and bottom, in this order.
    std::vector<double> Box;

    // Compares the doubles exactly, which suits the tests' boxes, as their edges are whole
    // multiples of 8.
    bool operator==(const TPdfLink&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show links in a failed
// comparison.
void PrintTo(const TPdfLink& link, std::ostream* out)
{
    *out << "page " << link.Page << " " << link.Uri << " [";
    for (const double v : link.Box)
        *out << " " << v;
    *out << " ]";
}

// A PDF written, that qpdf finds sound, beside what poppler's tools say of it.
class PdfFile {
public:
    explicit PdfFile(const std::string& sheet, const TExportOptions& options = {})
    {
        test::Spit(Path(), EncodePdf(sheet, options));
        const test::TRunResult check = test::RunProgram("qpdf", {"--check", Path()});
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
    }

    std::string Path() const { return FDir.Path("sheet.pdf"); }

    std::string Tool(const std::string& program, std::vector<std::string> args) const
    {
        args.push_back(Path());
        // Without an output name pdftotext writes a file beside the PDF; "-" after the input path
        // sends the text to standard output.
        if (program == "pdftotext")
            args.push_back("-");
        const test::TRunResult run = test::RunProgram(program, args);
        EXPECT_EQ(run.Status, 0) << program << ": " << run.Err;
        return run.Out;
    }

    int Pages() const
    {
        std::smatch match;
        // Kept in a variable because the match holds iterators into this string.
        const std::string info = Tool("pdfinfo", {});
        // A missing count gives -1, which equals no expected number of pages.
        return std::regex_search(info, match, std::regex("Pages: +([0-9]+)")) ? std::stoi(match[1]) : -1;
    }

    // The link annotations of every page, as qpdf reads them.
    std::vector<TPdfLink> Links() const
    {
        const test::TRunResult run =
            test::RunProgram("qpdf", {"--json", "--json-key=pages", "--json-key=qpdf", Path()});
        const nlohmann::json json = nlohmann::json::parse(run.Out);
        // The second element of qpdf's array maps names to objects, so the reference "5 0 R" is
        // looked up as "obj:5 0 R".
        const nlohmann::json& objects = json["qpdf"][1];
        const auto object = [&](const nlohmann::json& ref) {
            return objects["obj:" + ref.get<std::string>()]["value"];
        };
        std::vector<TPdfLink> links;
        for (const nlohmann::json& page : json["pages"]) {
            const nlohmann::json dictionary = object(page["object"]);
            const double height = dictionary["/MediaBox"][3].get<double>();
            // A page without links may have no "/Annots" at all; the empty array then skips the
            // loop.
            for (const nlohmann::json& ref : dictionary.value("/Annots", nlohmann::json::array())) {
                const nlohmann::json annotation = object(ref);
                if (annotation["/Subtype"] != "/Link")
                    continue;
                // PDF gives left, bottom, right, top, measured up from the page's lower edge. On a
                // page 32 points high, a bottom of 16 and a top of 32 turn into a top of 0 and a
                // bottom of 16.
                const nlohmann::json& rect = annotation["/Rect"];
                // qpdf marks a text string "u:".
                links.push_back({page["pageposfrom1"].get<int>(),
                    annotation["/A"]["/URI"].get<std::string>().substr(2),
                    {rect[0].get<double>(), height - rect[3].get<double>(), rect[2].get<double>(),
                        height - rect[1].get<double>()}});
            }
        }
        return links;
    }

    test::TDrawnPicture DrawPage(int page) const
    {
        // At 72 dpi a point is one pixel, and without smoothing the pixels can be compared
        // exactly. With -singlefile the output name gets no page number, so each call writes
        // page.pgm anew.
        const std::string number = std::to_string(page);
        test::RunProgram("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-gray", "-f", number, "-l", number,
                                      "-singlefile", Path(), FDir.Path("page")});
        return test::ReadPgmFile(FDir.Path("page.pgm"));
    }

private:
    test::TTempDir FDir;
};

struct TPageCase {
    const char* Name;
    std::string (*Sheet)();
    // With 0 the rows go on one page as far as its height allows: the 1000 rows below, 16000
    // points, take two.
    int PageRows;
    int Pages;
};

class PdfPagesTest : public ::testing::TestWithParam<TPageCase> {};

// Poppler without smoothing, as on a 72 dpi screen, gives each page the PNG's
// pixels of its rows.
TEST_P(PdfPagesTest, EachPageIsThePngsRows)
{
    const std::string sheet = GetParam().Sheet();
    const PdfFile pdf(sheet, {.PageRows = GetParam().PageRows});
    ASSERT_EQ(pdf.Pages(), GetParam().Pages);
    const TConsoleImage expected = RenderConsole(sheet, 1);
    // The picture row at which the current page begins, moved on by each page's drawn height.
    // Ending at the full height shows that no rows are missing or repeated.
    int top = 0;
    for (int page = 1; page <= GetParam().Pages; ++page) {
        const test::TDrawnPicture drawn = pdf.DrawPage(page);
        EXPECT_EQ(test::DifferentPixels(drawn, expected, top), 0) << "page " << page;
        top += drawn.Height;
    }
    EXPECT_EQ(top, expected.Height);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PdfPagesTest,
    ::testing::Values(TPageCase{"Glyphs", test::GlyphSampleSheet, 60, 1},
        TPageCase{"GlyphsFiveRowsAPage", test::GlyphSampleSheet, 5, 3},
        TPageCase{"Composed", test::ComposedSampleSheet, 60, 1},
        TPageCase{"ComposedOnePage", test::ComposedSampleSheet, 0, 1},
        TPageCase{"TallerThanAPageCanBe", [] { return Lines(1000); }, 0, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PdfExporterTest, TextComesBackAsTheUtf8ExportsLines)
{
    const std::string sheet = test::GlyphSampleSheet() + test::ComposedSampleSheet();
    const PdfFile pdf(sheet, {.PageRows = 20});
    // Lines without their trailing blanks, a form feed after each page; the
    // reader gives the no-break space (0xFF) as a plain one.
    std::string expected;
    const std::string utf8 = std::regex_replace(Cp437TextToUtf8(sheet), std::regex("\xC2\xA0"), " ");
    std::size_t row = 0;
    // Needs every line, the last too, to end in CR LF, as the step to the next line starts from
    // the position found.
    for (std::size_t start = 0; start < utf8.size(); ++row) {
        const std::size_t end = utf8.find("\r\n", start);
        std::string line = utf8.substr(start, end - start);
        // In a line of blanks nothing is found, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        expected += line + "\n";
        if (row % 20 == 19)
            expected += "\f";
        start = end + 2;
    }
    // Only a partly filled last page still needs its form feed: 45 rows get theirs after rows 19
    // and 39 and here, while 40 rows already have both.
    if (row % 20 != 0)
        expected += "\f";
    EXPECT_EQ(pdf.Tool("pdftotext", {"-layout", "-enc", "UTF-8"}), expected);
}

TEST(PdfExporterTest, AddressesAreLinksTheReleaseIsTheTitleAndTheFontIsEmbeddedAsASubset)
{
    const std::string sheet = test::GlyphSampleSheet();
    // The name is given in CP437, where 0x84 is "ä"; pdfinfo must show it as the UTF-8 bytes C3
    // A4.
    const PdfFile pdf(sheet, {.Sheet = {.Name = "Tool \x84 2.0"}});
    std::string expected = "Page  Type          URL\n";
    for (std::string_view line : ConsoleLines(sheet))
        for (const TUrl& url : FindUrls(line))
            expected += "   1  Annotation    " + url.Target + "\n";
    EXPECT_EQ(pdf.Tool("pdfinfo", {"-url"}), expected);

    EXPECT_NE(pdf.Tool("pdfinfo", {}).find("Title:           Tool \xC3\xA4 2.0\n"), std::string::npos);

    const std::string fonts = pdf.Tool("pdffonts", {});
    // Six capitals and a plus sign mark a subset's name; the three "yes" are pdffonts' columns for
    // embedded, subset and Unicode map.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+PlakartoConsole.* yes +yes +yes"))) << fonts;
}

// Each link covers the cells of its address on its page, several to a row.
TEST(PdfExporterTest, LinksLieOnTheirAddressesCells)
{
    // Two rows a page put rows 0 and 1 on page 1, 2 and 3 on page 2, and 4 on page 3. The second
    // address of row 2 starts at column 13 and has 18 characters, so it spans 104 to 248.
    const std::string sheet = "\xBA www.a.example\r\n\r\nx@y.example, http://b.example/c\r\n\xDB\r\nftp://d.example";
    const PdfFile pdf(sheet, {.PageRows = 2});
    EXPECT_EQ(pdf.Links(), (std::vector<TPdfLink>{{1, "http://www.a.example", {16, 0, 120, 16}},
                               {2, "mailto:x@y.example", {0, 0, 88, 16}}, {2, "http://b.example/c", {104, 0, 248, 16}},
                               {3, "ftp://d.example", {0, 0, 120, 16}}}));
}

// A parenthesis of an address that pairs with none would end the PDF's string
// of its link, or open one that never ends: it is percent-encoded, as a web
// server reads it alike.
TEST(PdfExporterTest, ParenthesesOfAnAddressKeepItsLinkSound)
{
    // In the last address ")" comes before "(", so neither has a partner although there is one of
    // each. The box covers the 21 characters as typed, 336 to 504, not the longer encoded target,
    // and leaves out the final ")".
    const PdfFile pdf("(http://a.example/(b http://c.example/d)e http://f.example/g)(h)\r\n");
    EXPECT_EQ(pdf.Links(), (std::vector<TPdfLink>{{1, "http://a.example/%28b", {8, 0, 160, 16}},
                               {1, "http://c.example/d%29e", {168, 0, 328, 16}},
                               {1, "http://f.example/g%29%28h", {336, 0, 504, 16}}}));
}

} // namespace
