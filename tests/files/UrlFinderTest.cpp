/*
 * Runs FindUrls on single lines and compares the whole list of finds, so an address too many fails
 * a case as surely as a missing one. Each expected entry gives the start and length of the shown
 * text and the target it opens.
 */
#include "files/UrlFinder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nfo {

// It stands in the namespace of TUrl because GoogleTest finds a PrintTo by the namespace of the
// printed type.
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

} // namespace
