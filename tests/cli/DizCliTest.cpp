/*
 * Runs the diz and settings commands on settings files written to a temporary directory. The first
 * test fixes the text of ComposeDizFile by hand, then uses that function as the expected value for
 * the command's output. The second follows a text of the user's own through storing, use, emptying
 * and refusal, with each command reading a file written earlier in the test.
 */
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
    // Heading lines are centred in 45 columns: Lantern 1.2 has 11 characters, so (45 - 11) / 2 =
    // 17 spaces, and VORLANE has 7, so 19. This is an ASSERT because the checks below build on the
    // same function.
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

TEST_F(DizCliTest, OwnDizTextIsStoredOnlyWhenNotEmptyAndRefusedWhenItDoesNotFit)
{
    TNfoProject project;
    project.ProgramName = "Lantern";
    project.InformationText = "Derived.\r\n";
    WriteSettingsFile(project, Dir.Path("r.VRLP"));
    test::Spit(Dir.Path("own.txt"), "Own words,\nkept as typed.\n");
    test::Spit(Dir.Path("empty.txt"), "");

    const auto with = Cli({"settings", Dir.Path("r.VRLP"), "--text", "diz-text=" + Dir.Path("own.txt"), "-o",
                           Dir.Path("with.VRLP")});
    ASSERT_EQ(with.Status, 0) << with.Err;
    EXPECT_NE(Slurp(Dir.Path("with.VRLP")).find("Diz-Text (0)=Own words,\r\nDiz-Text (1)=kept as typed.\r\n"),
              std::string::npos);
    const auto own = Cli({"diz", Dir.Path("with.VRLP")});
    // The own text replaces only the information text; the heading still comes from ProgramName.
    EXPECT_EQ(own.Out, "                   Lantern\r\nOwn words,\r\nkept as typed.\r\n");

    // Emptied again, the file is as one written without it.
    ASSERT_EQ(Cli({"settings", Dir.Path("r.VRLP"), "-o", Dir.Path("plain.VRLP")}).Status, 0);
    // The field is spelled diz-text above and Diz-Text here; both spellings are taken.
    const auto without = Cli({"settings", Dir.Path("with.VRLP"), "--text", "Diz-Text=" + Dir.Path("empty.txt"), "-o",
                              Dir.Path("without.VRLP")});
    ASSERT_EQ(without.Status, 0) << without.Err;
    EXPECT_EQ(Slurp(Dir.Path("without.VRLP")), Slurp(Dir.Path("plain.VRLP")));

    std::string tooLong;
    // Ten lines would fit by themselves, but the heading takes one of the 10 allowed, so the tenth
    // line here is the eleventh of the file. The message counts in the text's own lines.
    for (int k = 1; k <= 10; ++k)
        tooLong += "line " + std::to_string(k) + "\n";
    test::Spit(Dir.Path("long.txt"), tooLong);
    const auto refused = Cli({"diz", Dir.Path("r.VRLP"), "--text", "Diz-Text=" + Dir.Path("long.txt"), "-o",
                              Dir.Path("FILE_ID.DIZ")});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "plakarto-cli: the FILE_ID.DIZ text does not fit: from its line 10 on, it goes past 10 "
                           "lines of 45 columns\n");
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("FILE_ID.DIZ")));
}

} // namespace
