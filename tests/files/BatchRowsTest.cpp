/*
 * Checks how batch rows are read from JSON Lines and CSV bytes, and how path patterns are filled
 * in from a project. The row cases run through one parameterized test: rows that parse are
 * flattened to strings by Described and compared as a list, while a case without rows compares the
 * whole message of the thrown TBatchRowsError. The pattern tests call ExpandPattern on a project
 * built in place and compare the whole path or the whole refusal.
 */
#include "files/BatchRows.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

using namespace nfo;

namespace {

// Each row as "LINE: KEY=VALUE; KEY=VALUE".
std::vector<std::string> Described(const std::vector<TBatchRow>& rows)
{
    std::vector<std::string> out;
    for (const TBatchRow& row : rows) {
        std::string text = std::to_string(row.Line) + ":";
        // Values come out in the order the row holds them, so an expected string fixes that order
        // as well as the contents.
        for (const auto& [entry, value] : row.Values)
            text += " " + std::string(entry->Key) + "=" + value + ";";
        out.push_back(text);
    }
    return out;
}

// Because an empty Rows stands for a refusal, a case cannot say that an input parses to no rows at
// all.
struct TRowsCase {
    const char* Name;
    const char* FileName;
    std::string Bytes;
    std::vector<std::string> Rows; // empty: refused with Error
    std::string Error = {};
};

class BatchRowsCases : public ::testing::TestWithParam<TRowsCase> {};

} // namespace

TEST_P(BatchRowsCases, AreReadAsWritten)
{
    const TRowsCase& c = GetParam();
    // The early return matters: the comparison below would parse the same bytes outside ErrorOf,
    // and the exception would escape the test.
    if (c.Rows.empty()) {
        EXPECT_EQ(test::ErrorOf<TBatchRowsError>([&] { ParseBatchRows(c.Bytes, c.FileName); }), c.Error);
        return;
    }
    EXPECT_EQ(Described(ParseBatchRows(c.Bytes, c.FileName)), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchRowsCases, ::testing::Values(
    TRowsCase{"JsonNumbersAsWritten", "r.jsonl",
              "{\"Release-Version\": 2.50, \"Release-Size\": 1e3, \"Release-Date\": -7}\n",
              {"1: Release-Version=2.50; Release-Size=1e3; Release-Date=-7;"}},
    TRowsCase{"JsonArrayOfLines", "r.jsonl", "{\"Install-Text\": [\"a\", \"b\"]}\n", {"1: Install-Text=a\r\nb\r\n;"}},
    TRowsCase{"JsonKeyTwice", "r.jsonl", "{\"Release-Version\": \"1\", \"release-version\": \"2\"}\n", {},
              "r.jsonl:1: the key \"Release-Version\" is given twice"},
    TRowsCase{"JsonNested", "r.jsonl", "{\"Release-Version\": {\"a\": 1}}\n", {},
              "r.jsonl:1: the value of \"Release-Version\" is no string or number"},
    TRowsCase{"JsonNotAnObject", "r.jsonl", "[1]\n", {}, "r.jsonl:1: the line is no JSON object"},
    TRowsCase{"CsvRowAfterAQuotedBreak", "r.csv", "Information-Text,Release-Version\n\"a\nb\",1\nc,\"2\n",
              {}, "r.csv:4: a quoted field is not closed"},
    TRowsCase{"CsvRowsStartWhereTheyStart", "r.csv", "Information-Text,Release-Version\n\"a\nb\",1\n\nc,2\n",
              {"2: Information-Text=a\nb; Release-Version=1;", "5: Information-Text=c; Release-Version=2;"}},
    // A lone CR ends a row too, and the next starts on the same line.
    TRowsCase{"CsvRowsAfterALoneCrStartWhereTheyStart", "r.csv",
              "Information-Text,Release-Version\r\"a\nb\",1\rc,2\n",
              {"1: Information-Text=a\nb; Release-Version=1;", "2: Information-Text=c; Release-Version=2;"}},
    TRowsCase{"CsvStrayQuote", "r.csv", "Release-Version\n1\"2\n", {},
              "r.csv:2: a stray quote: a field with quotes must be quoted whole, with each quote inside doubled (\"\")"},
    TRowsCase{"CsvUnknownHeaderSaysTheNearest", "r.csv", "Release-Verison\n1\n", {},
              "r.csv:1: unknown key \"Release-Verison\" (did you mean Release-Version?)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExpandPattern, ValuesNeverMakeHiddenFiles)
{
    TNfoProject project;
    project.ProgramName = ".NET Tool";
    project.Version = "1.0";
    // The value opens a path component here, so its leading dot turns into an underscore; the dots
    // inside 1.0 and before NFO stay.
    EXPECT_EQ(ExpandPattern("out/{Release-ProgramName}-{Release-Version}.NFO", project), "out/_NET Tool-1.0.NFO");
    EXPECT_EQ(ExpandPattern("{Release-ProgramName}", project), "_NET Tool");
    // A dot inside a name, or one the pattern writes itself, is as it was.
    EXPECT_EQ(ExpandPattern("out/v{Release-ProgramName}", project), "out/v.NET Tool");
    EXPECT_EQ(ExpandPattern("out/.{Release-Version}", project), "out/.1.0");
}

TEST(ExpandPattern, EmptyValuesNeverMakeHiddenFiles)
{
    TNfoProject project;
    project.Version = "1.0";
    // With the name empty, the pattern's own dot would come first in the component and give
    // "out/.NFO"; the underscore prevents that.
    EXPECT_EQ(ExpandPattern("out/{Release-ProgramName}.NFO", project), "out/_.NFO");
    // Two empty values side by side still give a single underscore.
    EXPECT_EQ(ExpandPattern("{Release-ProgramName}{Release-Size}.diz", project), "_.diz");
    EXPECT_EQ(ExpandPattern("{Release-ProgramName}.{Release-Version}", project), "_.1.0");
    // A hyphen follows the empty value, so no hidden name can arise and nothing is put in its
    // place.
    EXPECT_EQ(ExpandPattern("out/{Release-ProgramName}-{Release-Version}.NFO", project), "out/-1.0.NFO");
}

TEST(ExpandPattern, RefusesWhatPatternKeysRefuses)
{
    const TNfoProject project;
    EXPECT_EQ(test::ErrorOf<TBatchRowsError>([&] { ExpandPattern("/tmp/{Release-Version", project); }),
              "the pattern \"/tmp/{Release-Version\" leaves a brace open");
    EXPECT_EQ(test::ErrorOf<TBatchRowsError>([&] { ExpandPattern("{Release-Verison}.NFO", project); }),
              "the pattern \"{Release-Verison}.NFO\" names \"Release-Verison\", which is no one-line settings key");
    // Information-Text is a key the rows above accept, but its value may span lines, so a path
    // cannot take it.
    EXPECT_EQ(test::ErrorOf<TBatchRowsError>([&] { ExpandPattern("{Information-Text}.NFO", project); }),
              "the pattern \"{Information-Text}.NFO\" names \"Information-Text\", which is no one-line settings key");
}
