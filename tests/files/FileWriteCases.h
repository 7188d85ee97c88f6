#pragma once

#include "files/FileError.h"
#include "files/FileIoSeams.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace nfo::test {

inline std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline struct stat StatOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs every replacement case both ways: with unnamed files (O_TMPFILE) and
// with the named temporary file used where the file system has none.
class TWriteBothWays : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { detail::ReplaceSeams.NoUnnamedFiles = GetParam(); }
    void TearDown() override { detail::ReplaceSeams = {}; }

    TTempDir Dir;
};

inline std::string BothWaysName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "NamedTemporary" : "UnnamedFile";
}

} // namespace nfo::test
