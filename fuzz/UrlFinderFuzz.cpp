// The address finder on any rows: every link opens a web, FTP or mail address
// made of the bytes the row shows there, none of which could end an attribute
// or start markup in the page or picture the link goes into.

#include "fuzz/Links.h"
#include "fuzz/Printable.h"

#include "core/ConsoleRenderer.h"
#include "files/UrlFinder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace nfo;

void Check(bool condition, const char* what, std::string_view line)
{
    if (condition)
        return;
    std::fprintf(stderr, "addresses of \"%s\": %s\n", fuzz::Printable(line).c_str(), what);
    std::abort();
}

void CheckUrls(const std::vector<TUrl>& urls, std::string_view line)
{
    std::size_t done = 0;
    for (const TUrl& url : urls) {
        Check(url.Start >= done && url.Length > 0 && url.Start + url.Length <= line.size(),
              "addresses overlap or leave the row", line);
        const std::string_view shown = line.substr(url.Start, url.Length);
        Check(fuzz::OpensWhatItShows(url.Target, shown), "a link opens another address than the row shows", line);
        for (const char c : shown)
            Check(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '"' &&
                      c != '<' && c != '>',
                  "an address holds a blank, a quote, an angle bracket or a byte outside ASCII", line);
        Check(std::string_view(".,;:!?'").find(shown.back()) == std::string_view::npos,
              "an address takes the punctuation after it", line);
        // On its own, an address is still one whole address (what went before
        // it may have made it a mail address rather than a web one).
        const std::vector<TUrl> alone = FindUrls(shown);
        Check(alone.size() == 1 && alone.front().Start == 0 && alone.front().Length == url.Length,
              "an address alone is another", line);
        done = url.Start + url.Length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = ConsoleLines(bytes);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::vector<TUrl> all = FindUrls(lines[row]);
        CheckUrls(all, lines[row]);
        // The rows around take away the pieces of a cut address, and nothing else.
        const std::vector<TUrl> whole = FindUrls(std::span(lines), row);
        Check(whole == FindUrls(lines[row], row > 0 ? lines[row - 1] : std::string_view(),
                                row + 1 < lines.size() ? lines[row + 1] : std::string_view()),
              "a row of a sheet has other addresses than the row between its neighbours", lines[row]);
        std::size_t next = 0;
        for (const TUrl& url : whole) {
            while (next < all.size() && !(all[next] == url))
                ++next;
            Check(next < all.size(), "the rows around add an address", lines[row]);
        }
    }
    return 0;
}
