#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// A web or mail address found in a line of code page 437 bytes.
struct TUrl {
    std::size_t Start = 0;  // byte offset in the line
    std::size_t Length = 0; // bytes the address takes on the line
    std::string Target;     // what a link opens: "www." gains "http://", a mail address "mailto:"

    bool operator==(const TUrl&) const = default;
};

/// The addresses of `line`, left to right: http://, https:// and ftp:// (any
/// case), www. at the start of a word and user@host.domain mail addresses.
/// An address ends at a space, a quote, an angle bracket or a byte outside
/// ASCII (the frame's lines); closing punctuation after it is not part of it.
std::vector<TUrl> FindUrls(std::string_view line);

/// The addresses of `line` that a sheet shows whole, `above` and `below` the
/// rows around it (empty at the sheet's ends): those of FindUrls(line) less the
/// pieces of an address cut between two rows, as a section cuts a line at its
/// 70 bytes, a FILE_ID.DIZ a word at its width and a terminal ANSI art at its
/// edge. Two rows are taken as cut where the text of a cell (between frame
/// bytes) ends as many blanks before its frame as the same cell of the next
/// row starts after its frame; or, with nothing after it, where the row is as
/// wide as a FILE_ID.DIZ or a terminal and the next row's text goes on after
/// any blanks; and where such a row ends in "..." right after an address. A
/// row that only looks cut loses a link rather than gain a wrong one.
std::vector<TUrl> FindUrls(std::string_view line, std::string_view above, std::string_view below);

/// The same for row `row` of `lines`.
std::vector<TUrl> FindUrls(std::span<const std::string_view> lines, std::size_t row);

} // namespace nfo
