#include "files/ComposeSheet.h"
#include "files/SettingsFile.h"
#include "tests/support/Composed.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace nfo;
using nfo::test::Cli;
using nfo::test::Slurp;
using nfo::test::Composed;
using nfo::test::Spit;

namespace {

class BatchCliTest : public ::testing::Test {
protected:
    // The template's texts differ from what the rows give, so a test can tell a value that was
    // kept from one that was replaced or emptied.
    BatchCliTest()
    {
        Template.TitleName = "VORLANE";
        Template.ByGroup = "VORLANE";
        Template.Date = "2026-12-15";
        Template.InformationText = "From the template.\r\n";
        WriteSettingsFile(Template, Dir.Path("t.VRLP"));
    }

    // The template with `change` made, as the batch should compose it.
    template <typename F>
    TNfoProject Expected(F&& change) const
    {
        // As the batch loads it.
        TNfoProject project = ReadSettingsFile(Dir.Path("t.VRLP"));
        // The rule runs on the template alone, before `change` puts the row's values in, so those
        // values have the last word.
        project.ApplyFillRule();
        change(project);
        return project;
    }

    // Each row makes two files: the sheet is named by program and version, the DIZ by program
    // alone. Rows therefore need both keys, and two versions of one program clash on the DIZ.
    // `more` adds options at the end of the command.
    test::TRunResult Batch(const std::string& rowsName, const std::string& rows, std::vector<std::string> more = {})
    {
        Spit(Dir.Path(rowsName), rows);
        std::vector<std::string> args = {"batch", Dir.Path("t.VRLP"), Dir.Path(rowsName), "-o",
                                         Dir.Path("out/{Release-ProgramName}-{Release-Version}.nfo"), "--diz",
                                         Dir.Path("out/{Release-ProgramName}.diz")};
        args.insert(args.end(), more.begin(), more.end());
        return Cli(args);
    }

    std::string Out(const std::string& name) const { return Slurp(Dir.Path("out/" + name)); }

    test::TTempDir Dir;
    TNfoProject Template;
};

TEST_F(BatchCliTest, CsvQuotingAndMultiLineFieldsFillTheRecord)
{
    // The second header name is in lower case and still finds its key. The quoted cell holds
    // doubled quotes and a line break, and is one field of the first row.
    const auto run = Batch("rows.csv", "Release-ProgramName,release-version,Information-Text,Release-Tools\r\n"
                                       "Alpha,1.0,\"first, with \"\"quotes\"\"\r\nsecond\",0\r\n"
                                       " Beta ,2,,1\r\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const TNfoProject alpha = Expected([](TNfoProject& p) {
        p.ProgramName = "Alpha";
        p.Version = "1.0";
        // The cell has no break at its end, but the record's text closes its last line with CR LF.
        p.InformationText = "first, with \"quotes\"\r\nsecond\r\n";
        p.ReleaseIsTools = false;
    });
    // Spaces belong to the field; an empty cell empties the field.
    const TNfoProject beta = Expected([](TNfoProject& p) {
        p.ProgramName = " Beta ";
        p.Version = "2";
        p.InformationText.clear();
    });
    EXPECT_EQ(Out("Alpha-1.0.nfo"), Composed(alpha));
    EXPECT_EQ(Out("Alpha.diz"), ComposeDizFile(alpha));
    EXPECT_EQ(Out(" Beta -2.nfo"), Composed(beta));
    EXPECT_EQ(Out(" Beta .diz"), ComposeDizFile(beta));
}

TEST_F(BatchCliTest, JsonLinesTakeStringsNumbersAndArraysOfLines)
{
    // The bytes E2 96 88 are U+2588, the full block. The blank line between the two objects is no
    // row and no error.
    const auto run = Batch("rows.jsonl", "{\"Release-ProgramName\": \"Gamma \xE2\x96\x88\", \"Release-Version\": 3.5,"
                                         " \"Install-Text\": [\"one\", \"two\"]}\n"
                                         "\n"
                                         "{\"Release-ProgramName\": \"Delta\", \"Release-Version\": 4}\n",
                           {"--jobs", "1"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TNfoProject gamma = Expected([](TNfoProject& p) {
        // In the record the block is the single code page 437 byte DB, while the file name below
        // keeps it in UTF-8.
        p.ProgramName = "Gamma \xDB";
        p.Version = "3.5";
        p.InstallText = "one\r\ntwo\r\n";
    });
    EXPECT_EQ(Out("Gamma \xE2\x96\x88-3.5.nfo"), Composed(gamma));
    // The number 4 gives "4", not "4.0". The install text stays the template's, so nothing carries
    // over from the row before.
    EXPECT_EQ(Out("Delta-4.nfo"), Composed(Expected([](TNfoProject& p) {
                  p.ProgramName = "Delta";
                  p.Version = "4";
              })));
}

TEST_F(BatchCliTest, ARowThatFailsIsToldByItsLineAndTheOthersAreWritten)
{
    // The multi-line field moves the later rows down a line.
    const auto run = Batch("rows.csv", "Release-ProgramName,Release-Version,Title-Text,Title-FileName\n"
                                       "Ok,\"1\n\",1,\n"
                                       "Han,\xE4\xB8\xAD,1,\n"
                                       "NoPicture,1,0,/nonexistent/logo.nfo\n"
                                       "Flag,1,yes,\n"
                                       "Long,123456789012345678901,1,\n"
                                       "Ok,2,1,\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, Dir.Path("rows.csv") + ":2: Release-Version: the value must be one line\n" +
                           Dir.Path("rows.csv") + ":4: Release-Version: U+4E2D \xE4\xB8\xAD at column 1 has no code "
                                                  "page 437 character\n" +
                           Dir.Path("rows.csv") + ":5: the title picture \"/nonexistent/logo.nfo\" is missing\n" +
                           Dir.Path("rows.csv") + ":6: Title-Text: a flag takes 1 or 0, not \"yes\"\n" +
                           Dir.Path("rows.csv") + ":7: Release-Version: the value is 21 bytes, more than the 20 its "
                                                  "field takes\n");
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("out/Ok-2.nfo")));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out/NoPicture-1.nfo")));
}

TEST_F(BatchCliTest, EveryFormatIsWrittenAsComposeWritesIt)
{
    // The release's title and the title art's name are told by HTML and SVG
    // wherever the export is made.
    Spit(Dir.Path("rows.csv"), "Release-ProgramName,Release-Version,Title-Title\nLamp,1.2,ACME\n");
    for (const char* extension : {"html", "svg", "png", "utf8.txt"}) {
        const std::string pattern = Dir.Path(std::string("out/{Release-ProgramName}.") + extension);
        const auto run = Cli({"batch", Dir.Path("t.VRLP"), Dir.Path("rows.csv"), "-o", pattern});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const auto compose = Cli({"compose", Dir.Path("t.VRLP"), "--set", "Release-ProgramName=Lamp", "--set",
                                  "Release-Version=1.2", "--set", "Title-Title=ACME", "-o",
                                  Dir.Path(std::string("single.") + extension)});
        ASSERT_EQ(compose.Status, 0) << compose.Err;
        EXPECT_EQ(Out(std::string("Lamp.") + extension), Slurp(Dir.Path(std::string("single.") + extension)))
            << extension;
    }
    EXPECT_NE(Out("Lamp.html").find("<title>Lamp 1.2</title>"), std::string::npos);
}

TEST_F(BatchCliTest, WhenEveryRowFailsTheStatusIsTwo)
{
    const auto run = Batch("rows.csv", "Release-ProgramName,Release-Version\nA,\xE4\xB8\xAD\n");
    EXPECT_EQ(run.Status, 2);
}

// Input that must stop the whole batch, with a part of the message it must give.
struct TRefusal {
    const char* Name;
    const char* RowsFile;
    // Ends in .csv or .jsonl to suit the form of `Rows`.
    const char* Rows;
    // Searched for anywhere in the error output, since the folder before the file name changes
    // with the temporary directory.
    const char* Message;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const TRefusal& refusal, std::ostream* os)
{
    *os << refusal.Name;
}

class BatchRefusals : public BatchCliTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(BatchRefusals, NothingIsWritten)
{
    const auto run = Batch(GetParam().RowsFile, GetParam().Rows);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << run.Err;
    // Even the folder must be absent: several cases have good rows before the bad one, so the rows
    // have to be checked before the first file is written.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out")));
}

// In TwoRowsOneName the sheets a-1.nfo and a-2.nfo differ, but rows 2 and 4 both name a.diz, and
// the later one is reported. The last argument makes the test names, which may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchRefusals,
    ::testing::Values(
        TRefusal{"UnknownCsvKey", "r.csv", "Release-ProgramName,Release-Version,Colour\na,1,red\n",
                 "r.csv:1: unknown key \"Colour\""},
        TRefusal{"UnknownJsonKey", "r.jsonl",
                 "{\"Release-ProgramName\":\"a\",\"Release-Version\":\"1\"}\n{\"Colour\":\"red\"}\n",
                 "r.jsonl:2: unknown key \"Colour\""},
        TRefusal{"TwoRowsOneName", "r.csv", "Release-ProgramName,Release-Version\na,1\nb,1\na,2\n",
                 "r.csv:4: \"" /* the DIZ of the first row */},
        TRefusal{"PatternKeyNotFilled", "r.jsonl",
                 "{\"Release-ProgramName\":\"a\",\"Release-Version\":\"1\"}\n{\"Release-ProgramName\":\"b\"}\n",
                 "r.jsonl:2: the row gives no Release-Version"},
        TRefusal{"FieldsUnlikeTheHeader", "r.csv", "Release-ProgramName,Release-Version\na,1\nb\n",
                 "r.csv:3: 1 fields where the header has 2"},
        TRefusal{"QuoteLeftOpen", "r.csv", "Release-ProgramName,Release-Version\na,\"1\n", "r.csv:2:"},
        TRefusal{"NotJson", "r.jsonl", "{\"Release-ProgramName\": }\n", "r.jsonl:1: not JSON"},
        TRefusal{"WrongJsonValue", "r.jsonl", "{\"Release-ProgramName\": [\"a\"]}\n",
                 "r.jsonl:1: the value of \"Release-ProgramName\" is no string or number"},
        TRefusal{"NoRows", "r.csv", "Release-ProgramName,Release-Version\n", "there are no rows"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST_F(BatchCliTest, NoRowWritesWhatAnotherRowReadsOrWrites)
{
    std::filesystem::create_directories(Dir.Path("out/arts"));
    std::filesystem::create_directory_symlink(".", Dir.Path("out/self"));
    Spit(Dir.Path("out/arts/art.nfo"), "\xDB\r\n");
    // The first row's sheet would replace the picture the others draw.
    Spit(Dir.Path("art.csv"), "Release-ProgramName,Release-Version,Title-Text,Title-FileName\n"
                              "art,1,1,\n"
                              "b,2,0," + Dir.Path("out/arts/art.nfo") + "\n");
    const auto art = Cli({"batch", Dir.Path("t.VRLP"), Dir.Path("art.csv"), "-o",
                          Dir.Path("out/arts/{Release-ProgramName}.nfo")});
    EXPECT_EQ(art.Status, 2);
    EXPECT_NE(art.Err.find("is also an input"), std::string::npos) << art.Err;
    EXPECT_EQ(Slurp(Dir.Path("out/arts/art.nfo")), "\xDB\r\n");
    // A sheet and a DIZ that are one file under two names.
    Spit(Dir.Path("one.csv"), "Release-ProgramName,Release-Version\na,1\n");
    const auto twice = Cli({"batch", Dir.Path("t.VRLP"), Dir.Path("one.csv"), "-o",
                            Dir.Path("out/{Release-ProgramName}.nfo"), "--diz",
                            Dir.Path("out/self/{Release-ProgramName}.nfo")});
    EXPECT_EQ(twice.Status, 2);
    EXPECT_NE(twice.Err.find("is also the output of line 2"), std::string::npos) << twice.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out/a.nfo")));
}

TEST_F(BatchCliTest, NamesStayInsideThePatternFolder)
{
    const auto run = Batch("rows.csv", "Release-ProgramName,Release-Version\n../../x,..\n\"a\\b:c\",.\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("out/_._.._x-__.nfo")));
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("out/a_b_c-_.nfo")));

    Spit(Dir.Path("r.csv"), "Release-ProgramName\na\n");
    const auto literal = Cli({"batch", Dir.Path("t.VRLP"), Dir.Path("r.csv"), "-o", Dir.Path("out/{Release-Fill}")});
    EXPECT_EQ(literal.Status, 2);
    const auto unknown = Cli({"batch", Dir.Path("t.VRLP"), Dir.Path("r.csv"), "-o", Dir.Path("out/{Colour}")});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_NE(unknown.Err.find("names \"Colour\""), std::string::npos) << unknown.Err;
}

TEST_F(BatchCliTest, RowsOnSeveralThreadsComposeAsOneAtATime)
{
    // Big letters go through the one shared font.
    Template.TitleFont = "standard";
    // Saved again over the constructor's file, as both the command and Expected read the template
    // from disk.
    WriteSettingsFile(Template, Dir.Path("t.VRLP"));
    // Every row has its own title, so letters mixed up between threads would show in the sheets.
    std::string rows = "Release-ProgramName,Release-Version,Title-Title\n";
    for (int k = 0; k < 64; ++k)
        rows += "P" + std::to_string(k) + ",1,Title " + std::to_string(k) + "\n";
    const auto run = Batch("rows.csv", rows, {"--jobs", "4"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Steps of 9 compare 8 of the 64 sheets, from P0 to P63, so the first and the last are both
    // among them.
    for (int k = 0; k < 64; k += 9) {
        const TNfoProject expected = Expected([&](TNfoProject& p) {
            p.ProgramName = "P" + std::to_string(k);
            p.Version = "1";
            p.TitleName = "Title " + std::to_string(k);
        });
        EXPECT_EQ(Out("P" + std::to_string(k) + "-1.nfo"), Composed(expected)) << k;
    }
}

TEST_F(BatchCliTest, ManyThreadsWriteWhatOneWritesWithinTheDescriptorLimit)
{
    std::string rows = "Release-ProgramName,Release-Version\n";
    for (int k = 0; k < 300; ++k)
        rows += "P" + std::to_string(k) + ",1\n";
    Spit(Dir.Path("rows.csv"), rows);
    struct Case {
        int Limit;
        const char* Jobs;
    };
    // Each limit lets one thread write the rows.
    const Case cases[] = {{64, "100"}, {20, "4"}, {1024, "300"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(Dir.Path("out"));
        // New files, then the same files replaced, which holds their folders open too.
        for (int pass = 0; pass < 2; ++pass) {
            const auto run = test::RunProgram(
                "/bin/sh", {"-c", "ulimit -n \"$0\" && exec \"$@\"", std::to_string(c.Limit), PLAKARTO_CLI, "batch",
                            Dir.Path("t.VRLP"), Dir.Path("rows.csv"), "-o", Dir.Path("out/{Release-ProgramName}.nfo"),
                            "--diz", Dir.Path("out/{Release-ProgramName}.diz"), "--jobs", c.Jobs});
            EXPECT_EQ(run.Status, 0) << c.Limit << " " << c.Jobs << ": " << run.Err.substr(0, 400);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path("out")), {}), 600) << c.Limit;
    }
}

// One thread composes a group while the one before is written: a file that
// cannot be written is told on its own row, in the first group and in a later
// one, and the other rows are written.
TEST_F(BatchCliTest, FailedWritesAreToldOnTheirRowsInEveryGroup)
{
    std::string rows = "Release-ProgramName,Release-Version\n";
    for (int k = 0; k < 600; ++k)
        rows += "P" + std::to_string(k) + ",1\n";
    std::filesystem::create_directories(Dir.Path("out/P10-1.nfo"));
    std::filesystem::create_directories(Dir.Path("out/P590-1.nfo"));
    const auto run = Batch("rows.csv", rows, {"--jobs", "1"});
    EXPECT_EQ(run.Status, 1);
    const std::string rowsFile = Dir.Path("rows.csv");
    EXPECT_EQ(run.Err, rowsFile + ":12: Cannot write \"" + Dir.Path("out/P10-1.nfo") + "\": Is a directory\n" +
                           rowsFile + ":592: Cannot write \"" + Dir.Path("out/P590-1.nfo") + "\": Is a directory\n");
    EXPECT_EQ(Out("P589-1.nfo").substr(0, 10), Out("P0-1.nfo").substr(0, 10));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path("out")), {}), 1200);
}

TEST_F(BatchCliTest, WhatAKilledRunLeftBesideTheOutputsIsRemoved)
{
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    std::filesystem::create_directories(Dir.Path("out"));
    const std::string left = Dir.Path("out/P-1.nfo.tmp-" + std::to_string(child) + "-7");
    const std::string other = Dir.Path("out/notes.txt.tmp-" + std::to_string(child) + "-7");
    Spit(left, "new bytes of a killed run");
    Spit(other, "not an output of this batch");
    const auto run = Batch("rows.csv", "Release-ProgramName,Release-Version\nP,1\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(other));
}

} // namespace
