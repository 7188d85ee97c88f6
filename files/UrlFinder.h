#pragma once

#include <cstddef>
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

} // namespace nfo
