#pragma once

#include "core/PictureImport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nfo::test {

/// A picture file, the art its import gives and the warnings it tells.
struct TPictureCase {
    const char* Name;
    std::string File;
    std::string Bytes;
    std::vector<std::string> Warnings;
};

inline std::ostream& operator<<(std::ostream& os, const TPictureCase& c)
{
    return os << c.Name;
}

/// Checks that `picture`, the import of `c.File`, gives what `c` expects.
inline void ExpectImported(const TPictureCase& c, const TPictureImport& picture)
{
    EXPECT_FALSE(picture.Error) << *picture.Error;
    EXPECT_EQ(picture.Bytes, c.Bytes);
    EXPECT_EQ(picture.Warnings, c.Warnings);
}

/// A SAUCE record as art editors write it, 128 bytes: the count of comment
/// lines before it, and for character art its data type, file type, width
/// and flags.
inline std::string SauceRecord(unsigned char comments, unsigned char dataType = 0, unsigned char fileType = 0,
                               unsigned width = 0, unsigned char flags = 0)
{
    std::string record = "SAUCE00" + std::string(35, ' ') + "Someone" + std::string(13, ' ');
    record.resize(128, '\0');
    record[94] = static_cast<char>(dataType);
    record[95] = static_cast<char>(fileType);
    record[96] = static_cast<char>(width & 0xFF);
    record[97] = static_cast<char>(width >> 8);
    record[104] = static_cast<char>(comments);
    record[105] = static_cast<char>(flags);
    return record;
}

} // namespace nfo::test
