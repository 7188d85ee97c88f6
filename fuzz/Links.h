#pragma once

// What a link of an export may open, for the harnesses.

#include "core/AsciiCase.h"

#include <string>
#include <string_view>

namespace nfo::fuzz {

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

/// A web, FTP or mail address: never a script, a file or a page's own part.
inline bool IsLinkTarget(std::string_view target)
{
    return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
           StartsWithNoCase(target, "ftp://") || StartsWithNoCase(target, "mailto:");
}

/// Whether a link to `target` shows the address as `shown`: as written, or
/// without the scheme that "www." and a mail address leave out.
inline bool OpensWhatItShows(std::string_view target, std::string_view shown)
{
    if (target == shown)
        return !StartsWithNoCase(shown, "mailto:") && IsLinkTarget(shown);
    if (target == "http://" + std::string(shown))
        return StartsWithNoCase(shown, "www.");
    return target == "mailto:" + std::string(shown) && shown.find('@') != std::string_view::npos;
}

} // namespace nfo::fuzz
