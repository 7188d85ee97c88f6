#pragma once

#include <string_view>

namespace nfo {

/// `c` with 'A'..'Z' made 'a'..'z', every other byte as it is: names of keys,
/// formats, extensions and fonts match without regard to ASCII case, whatever
/// the locale (whose tolower may fold other bytes, of code page 437 among them).
constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True when `a` and `b` are equal without regard to ASCII case.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

/// True when `s` ends with `suffix` without regard to ASCII case.
constexpr bool EndsWithNoCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

} // namespace nfo
