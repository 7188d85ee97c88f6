#include "core/Cp437.h"
#include "files/ComposeSheet.h"
#include "files/SettingsFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace nfo;
using nfo::test::Cli;
using nfo::test::Slurp;

namespace {

class DizCliTest : public ::testing::Test {
protected:
    test::TTempDir Dir;
};

TEST_F(DizCliTest, WritesTheDizOfASettingsFileInEveryTextFormat)
{
    TNfoProject project;
    project.ProgramName = "Lantern";
    project.Version = "1.2";
    project.ByGroup = "VORLANE";
    project.InformationText = "A lamp \xFB timer.\r\n";
    WriteSettingsFile(project, Dir.Path("r.VRLP"));
    const std::string diz = ComposeDizFile(project);
    ASSERT_EQ(diz, "                 Lantern 1.2\r\n                   VORLANE\r\nA lamp \xFB timer.\r\n");

    const auto toFile = Cli({"diz", Dir.Path("r.VRLP"), "-o", Dir.Path("FILE_ID.DIZ")});
    EXPECT_EQ(toFile.Status, 0) << toFile.Err;
    EXPECT_EQ(Slurp(Dir.Path("FILE_ID.DIZ")), diz);

    const auto overridden = Cli({"diz", Dir.Path("r.VRLP"), "--set", "release-version=2.0", "-f", "utf8"});
    EXPECT_EQ(overridden.Status, 0) << overridden.Err;
    project.Version = "2.0";
    EXPECT_EQ(overridden.Out, Cp437TextToUtf8(ComposeDizFile(project)));

    const auto png = Cli({"diz", Dir.Path("r.VRLP"), "-o", Dir.Path("diz.png")});
    EXPECT_EQ(png.Status, 0) << png.Err;
    EXPECT_EQ(Slurp(Dir.Path("diz.png")).substr(0, 8), "\x89PNG\r\n\x1A\n");
}

} // namespace
