/*
 * Checks which parts of a text row FindUrls turns into links, and that the exporters agree. One
 * table gives single lines with the byte ranges and targets expected; a second adds the rows above
 * and below, which decide whether an address at a row's edge is whole or cut. The last test
 * composes a real DIZ and a real sheet with cut addresses and searches the HTML, SVG and PDF made
 * of them for link targets.
 */
#include "files/UrlFinder.h"

#include "core/ConsoleRenderer.h"
#include "core/Composer.h"
#include "core/DizComposer.h"
#include "core/NfoDocument.h"
#include "files/HtmlExporter.h"
#include "files/PdfExporter.h"
#include "files/SvgExporter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nfo {

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in nfo;
// failed comparisons then show the three fields.
void PrintTo(const TUrl& url, std::ostream* out)
{
    *out << '{' << url.Start << ", " << url.Length << ", " << url.Target << '}';
}

} // namespace nfo

namespace {

struct TUrlCase {
    const char* Name;
    std::string Line;
    std::vector<nfo::TUrl> Expected;
};

class UrlFinderTest : public ::testing::TestWithParam<TUrlCase> {};

TEST_P(UrlFinderTest, FindsTheAddressesOfALine)
{
    EXPECT_EQ(nfo::FindUrls(GetParam().Line), GetParam().Expected);
}

// Start and Length count bytes of the line, not of Target: in WwwGainsHttp the length is 28
// although Target is 7 bytes longer by the scheme put before it. Each name becomes part of a
// test's name, so it must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Lines, UrlFinderTest,
    ::testing::Values(
        TUrlCase{"Schemes", "http://a.example https://b.example/x FTP://c.example/pub",
            {{0, 16, "http://a.example"}, {17, 19, "https://b.example/x"}, {37, 19, "FTP://c.example/pub"}}},
        TUrlCase{"WwwGainsHttp", "Web: www.example.com/page?a=1&b=2", {{5, 28, "http://www.example.com/page?a=1&b=2"}}},
        TUrlCase{"SentencePunctuationIsNotTheAddress", "See http://x.example/a. Or www.y.example!",
            {{4, 18, "http://x.example/a"}, {27, 13, "http://www.y.example"}}},
        TUrlCase{"ParenthesesOnlyWhenOpened", "(http://x.example/a_(b)) (www.z.example)",
            {{1, 22, "http://x.example/a_(b)"}, {26, 13, "http://www.z.example"}}},
        TUrlCase{"EndsAtFrameAndQuotes", "\xBA http://x.example/a\xBA \"www.q.example\"<",
            {{2, 18, "http://x.example/a"}, {23, 13, "http://www.q.example"}}},
        TUrlCase{"MailAddresses", "Mail: crew.lead+nfo@mail.example.org, or x@y.example.",
            {{6, 30, "mailto:crew.lead+nfo@mail.example.org"}, {41, 11, "mailto:x@y.example"}}},
        TUrlCase{"MailInsideAWebAddressIsPartOfIt", "ftp://user@files.example/pub",
            {{0, 28, "ftp://user@files.example/pub"}}},
        TUrlCase{"NotAddresses", "http:// www. swww.example a@b @x.example user@host x@y.c1 2.0 e-mail@ @",
            {}},
        TUrlCase{"AtLineEnds", "www.a.example", {{0, 13, "http://www.a.example"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A row of a framed section: its text after `indent` blanks, padded to the
// frame; a section cuts a line at 70 bytes into rows indented by 3.
std::string Framed(int indent, const std::string& text)
{
    // The row is 78 bytes with its two frame bytes, and `text` starts at byte 1 + indent. Indent
    // and text together may take at most 76 bytes, as the unsigned count of blanks would wrap
    // around beyond that.
    return "\xBA" + std::string(static_cast<std::size_t>(indent), ' ') + text +
           std::string(76 - static_cast<std::size_t>(indent) - text.size(), ' ') + "\xBA";
}

// `tail` at the end of a text of `width` bytes.
std::string Ending(const std::string& tail, std::size_t width)
{
    // The tail starts at byte width - tail.size(). It must fit into width - 6 bytes, or the count
    // of blanks wraps around.
    return "Notes:" + std::string(width - 6 - tail.size(), ' ') + tail;
}

struct TCutCase {
    const char* Name;
    std::string Above;
    std::string Line;
    std::string Below;
    std::vector<nfo::TUrl> Expected;
};

void PrintTo(const TCutCase& cut, std::ostream* out)
{
    *out << cut.Name;
}

class UrlCutTest : public ::testing::TestWithParam<TCutCase> {};

TEST_P(UrlCutTest, LinksOnlyAddressesShownWhole)
{
    // FindUrls takes the line first, then the row above and the row below, unlike the order of the
    // fields in TCutCase.
    EXPECT_EQ(nfo::FindUrls(GetParam().Line, GetParam().Above, GetParam().Below), GetParam().Expected);
}

// Expected offsets include the frame and the indent. In SectionRowCutAtABlank the 17-byte address
// ends a text of 70 bytes, so it starts at 53 of the text and at 1 + 3 + 53 = 57 of the row. It
// counts as whole because the row below goes on with a blank; in SectionRowCutInsideAnAddress the
// next row goes on with a letter, and nothing is linked.
INSTANTIATE_TEST_SUITE_P(Rows, UrlCutTest,
    ::testing::Values(
        TCutCase{"SectionRowCutInsideAnAddress", "", Framed(3, Ending("mail user@ex-ample.co", 70)),
            Framed(3, "m, or www.b.example"), {}},
        TCutCase{"RestOfACutAddressBelowItsRow", Framed(3, Ending("mail ab", 70)),
            Framed(3, "c@example.com or www.b.example"), "", {{21, 13, "http://www.b.example"}}},
        TCutCase{"SectionRowCutAtABlank", "", Framed(3, Ending("mail user@ex-ample.com", 70)),
            Framed(3, " and more"), {{57, 17, "mailto:user@ex-ample.com"}}},
        TCutCase{"AddressEndingItsLine", "", Framed(4, "Mail crew@example.org"), Framed(4, "Greets to all"),
            {{10, 16, "mailto:crew@example.org"}}},
        TCutCase{"AddressEndingALineAsWideAsItsRow", "", Framed(4, Ending("crew@example.org", 69)),
            Framed(4, "Greets to all"), {{58, 16, "mailto:crew@example.org"}}},
        TCutCase{"ValueOfTheDetailsTable", "",
            "\xBA   Cracker : ......... x \xBA Supplied : ........ crew@example.org   \xBA",
            "\xBA   Packaged : ........ y \xBA Protection : ............. z   \xBA",
            {{48, 16, "mailto:crew@example.org"}}},
        TCutCase{"DizRowCutAtItsWidth", "Get it at", Ending("https://downloads.example.com/tool-2", nfo::DizWidth),
            ".0.zip now", {}},
        TCutCase{"DizTextCutBeforeItsMark", "", Ending("https://downloads.example.com/tool...", nfo::DizWidth), "",
            {}},
        TCutCase{"ShortRowAboveText", "", "Mail crew@example.org", "Thanks", {{5, 16, "mailto:crew@example.org"}}},
        TCutCase{"AnsiRowRunningPastTheTerminalsEdge", "", Ending("www.ex", 80), "ample.com", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A program name cut at the width of a FILE_ID.DIZ, an address of its
// description cut likewise, and one of a sheet's section cut at its 70 bytes
// are no links in any export; a whole address beside them is.
TEST(UrlCutTest, TheExportsLinkNoCutAddress)
{
    nfo::TNfoProject project;
    project.ProgramName = "Mailing-list-helper-tools-by-user@ex-ample.com";
    project.Version = "2.0";
    // The web address is 45 bytes long up to "tool-2", as long as the cut program name expected
    // below, so the rest of it falls to the next row of the DIZ.
    project.InformationText =
        "Get it at https://downloads.example.com/releases/tool-2.0.zip now, or mail crew@example.org";
    const std::string diz = nfo::ComposeDiz(project).Text;
    ASSERT_EQ(nfo::ConsoleLines(diz)[0], "Mailing-list-helper-tools-by-user@ex-ample.co");

    // 8 + 46 + 17 bytes put the address's last letter at byte 71, one past the section's 70. With
    // WrapWords off the row is cut there, inside the word.
    project.InformationText = "Write to" + std::string(46, ' ') + "user@ex-ample.com, or to crew@example.org";
    project.WrapWords = false;
    nfo::TNfoDocument doc;
    nfo::Compose(doc, project);
    const std::string sheet = doc.PreviewCopy();
    // Proves that the cut fell inside the address; otherwise the searches for missing links below
    // could pass without testing anything.
    ASSERT_NE(sheet.find("user@ex-ample.co   \xBA\r\n\xBA   m,"), std::string::npos);

    for (const std::string& text : {diz, sheet})
        for (const auto encode : {nfo::EncodeHtml, nfo::EncodeSvg, nfo::EncodePdf}) {
            const std::string out = encode(text, {});
            EXPECT_EQ(out.find("mailto:user@ex-ample"), std::string::npos);
            // A target ending at the cut would be closed by a quote in HTML and SVG and by a
            // parenthesis in a PDF string, hence the two searches.
            EXPECT_EQ(out.find("releases/tool-2\""), std::string::npos);
            EXPECT_EQ(out.find("releases/tool-2)"), std::string::npos);
            // The whole address must be linked in all six outputs, so an exporter that writes no
            // links at all fails here.
            EXPECT_NE(out.find("mailto:crew@example.org"), std::string::npos);
        }
}

} // namespace
