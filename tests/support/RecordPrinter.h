#pragma once

#include "files/SettingsFile.h"

#include <ostream>

namespace nfo {

/// Lets a failed EXPECT_EQ on records show them key by key, bytes escaped.
inline void PrintTo(const TNfoProject& project, std::ostream* os)
{
    auto escaped = [os](std::string_view bytes) {
        static const char* hex = "0123456789ABCDEF";
        for (unsigned char c : bytes) {
            if (c >= 0x20 && c < 0x7F && c != '\\')
                *os << c;
            else
                *os << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    };
    *os << '{';
    for (const TSettingsKey& key : SettingsKeys) {
        *os << "\n  " << key.Key << '=';
        if (key.Kind == TSettingsKind::Flag)
            *os << (project.*key.Flag ? '1' : '0');
        else
            escaped(project.*key.Text);
    }
    *os << "\n}";
}

} // namespace nfo
