/*
 * Feeds the commands, run in this process, an input that never ends, as settings file and as text
 * field, and expects a refusal at the limit instead of a read that goes on.
 */
#include "tests/cli/CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using nfo::test::Cli;

// Inputs without end are refused by name and limit, and nothing is written.
TEST(CliInputBoundsTest, InputsWithoutEndAreRefusedAndNothingIsWritten)
{
    nfo::test::TTempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"compose", "/dev/zero", "-o", dir.Path("out.nfo")},
             {"compose", "--text", "Information-Text=/dev/zero", "-o", dir.Path("out.nfo")},
             {"settings", "/dev/zero", "-o", dir.Path("out.nfo")}}) {
        const auto run = Cli(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("\"/dev/zero\" is larger than 64 MiB"), std::string::npos) << run.Err;
    }
    // One check after the loop covers the three runs, since they name the same output.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.nfo")));
}
