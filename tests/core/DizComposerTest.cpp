/*
 * Checks the short description text that ComposeDiz builds from a record: centred heading lines,
 * then either the record's own text or one derived from its information text. The result is
 * limited to DizLines lines of at most DizWidth bytes. Derived text that is too long is cut and
 * marked with dots, whereas own text that does not fit is refused with the number of its line. A
 * table of records covers the layout rules, and separate tests cover the cut, the refusal and the
 * limits.
 */
#include "core/DizComposer.h"
#include "core/CrLfLines.h"

#include <gtest/gtest.h>

using namespace nfo;

namespace {

std::string Times(int n, char c)
{
    return std::string(static_cast<std::size_t>(n), c);
}

// The record of examples/release.VRLP, as far as the DIZ reads it.
TNfoProject Example()
{
    TNfoProject project;
    project.ProgramName = "Plakarto Lantern";
    project.Version = "1.2";
    project.ByGroup = "VORLANE";
    project.Date = "2026-12-15";
    project.InformationText =
        "Plakarto Lantern is a small desktop lamp timer: it dims your\r\n"
        "screen in the evening, wakes it slowly in the morning and keeps\r\n"
        "a log of both.\r\n"
        "\r\n"
        "  * one click to set the evening and morning hours\r\n"
        "  * fades that take as long as you like, from one minute to an hour\r\n"
        "  * a tray icon that shows the next change\r\n"
        "\r\n"
        "This release fixes the fade on screens with more than one monitor.\r\n"
        "\r\n";
    return project;
}

TEST(DizComposer, ExampleIsCutAtAWordAfterTenLinesAndSaysSo)
{
    // The heading has 20 characters, so (45 - 20) / 2 = 12 spaces precede it. The bullet "one
    // click" would need 50 bytes, so "hours" moves to the next row without the indentation. In the
    // tenth row "from" would still fit at exactly 45 bytes, but it gives way to the three dots.
    EXPECT_EQ(ComposeDiz(Example()).Text,
              "            Plakarto Lantern 1.2\r\n"
              "            VORLANE \xFA 2026-12-15\r\n"
              "Plakarto Lantern is a small desktop lamp\r\n"
              "timer: it dims your screen in the evening,\r\n"
              "wakes it slowly in the morning and keeps a\r\n"
              "log of both.\r\n"
              "\r\n"
              "  * one click to set the evening and morning\r\n"
              "hours\r\n"
              "  * fades that take as long as you like,...\r\n");
}

struct TDizCase {
    const char* Name;
    TNfoProject Project;
    std::string Expected;
};

// Leaving out dizText keeps it empty, and the body is then derived from the information text.
TNfoProject With(std::string name, std::string version, std::string group, std::string date, std::string text,
                 std::string dizText = {})
{
    TNfoProject project;
    project.ProgramName = std::move(name);
    project.Version = std::move(version);
    project.ByGroup = std::move(group);
    project.Date = std::move(date);
    project.InformationText = std::move(text);
    project.DizText = std::move(dizText);
    return project;
}

void PrintTo(const TDizCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DizCases : public testing::TestWithParam<TDizCase> {};

TEST_P(DizCases, ComposesTheBytes)
{
    const TDiz diz = ComposeDiz(GetParam().Project);
    // 0 means that nothing was refused; otherwise this is a line number counted from 1.
    EXPECT_EQ(diz.RefusedLine, 0);
    EXPECT_EQ(diz.Text, GetParam().Expected);
}

const std::string Word45 = Times(45, 'w');

// Odd space in a centred line goes to the right: "Tool" gets (45 - 4) / 2 = 20 spaces. An empty
// field drops its separator too. In derived text plain lines are joined, while an indented line
// starts a new row and the plain line after it joins that one. Own text keeps its line breaks and
// inner spaces and loses the spaces at line ends.
INSTANTIATE_TEST_SUITE_P(
    Records, DizCases,
    testing::Values(
        TDizCase{"EmptyRecordIsEmpty", {}, ""},
        TDizCase{"EmptyFieldsLeaveTheirPartOut", With("Tool", "", "", "2026", ""),
                 "                    Tool\r\n"
                 "                    2026\r\n"},
        TDizCase{"OnlyText", With("", "", "", "", "one\r\n\r\ntwo\r\n\r\n\r\n"), "one\r\n\r\ntwo\r\n"},
        TDizCase{"DerivedParagraphsAreReflowedIndentedLinesKept",
                 With("", "", "", "", "one\r\ntwo  \r\n three\r\nfour\r\n\r\nfive"),
                 "one two\r\n three four\r\n\r\nfive\r\n"},
        TDizCase{"OwnTextLinesAreKept", With("", "", "", "", "", "one\r\ntwo"), "one\r\ntwo\r\n"},
        TDizCase{"LongNameWrapsCentred",
                 With("The Extraordinarily Long Program Name Of Many Words", "10.0", "G", "", ""),
                 "The Extraordinarily Long Program Name Of Many\r\n"
                 "                 Words 10.0\r\n"
                 "                      G\r\n"},
        TDizCase{"WordLongerThanTheWidthIsBroken", With("", "", "", "", "a " + Word45 + "xyz b"),
                 "a\r\n" + Word45 + "\r\nxyz b\r\n"},
        TDizCase{"LineAtTheWidthIsKept", With("", "", "", "", Word45 + "   \r\n"), Word45 + "\r\n"},
        TDizCase{"OwnTextReplacesTheInformation",
                 With("P", "1", "", "", "derived", "  own\r\n   spaced   words  "),
                 "                     P 1\r\n  own\r\n   spaced   words\r\n"},
        TDizCase{"OwnTextFillingEveryLine",
                 With("P", "", "G", "", "", [] {
                     std::string text;
                     // Two heading lines and these eight rows make exactly ten, so the text is
                     // accepted and gets no mark. A different letter per row would reveal a lost
                     // or swapped row.
                     for (int k = 0; k < 8; ++k)
                         text += Times(45, static_cast<char>('a' + k)) + "\r\n";
                     return text;
                 }()),
                 [] {
                     std::string text = "                      P\r\n                      G\r\n";
                     for (int k = 0; k < 8; ++k)
                         text += Times(45, static_cast<char>('a' + k)) + "\r\n";
                     return text;
                 }()},
        TDizCase{"DerivedTextEndingAtTheWidthMakesRoomForTheMark",
                 With("", "", "", "", [] {
                     std::string text;
                     // Eleven words as wide as a row need eleven rows, one more than there are.
                     for (int k = 0; k < 11; ++k)
                         text += Times(45, 'x') + "\r\n";
                     return text;
                 }()),
                 [] {
                     std::string text;
                     for (int k = 0; k < 9; ++k)
                         text += Times(45, 'x') + "\r\n";
                     // The tenth row is a single word with no space to cut at, so it is cut
                     // inside: 42 letters and three dots make 45.
                     return text + Times(42, 'x') + "...\r\n";
                 }()}),
    [](const testing::TestParamInfo<TDizCase>& info) { return std::string(info.param.Name); });

TEST(DizComposer, OwnTextThatDoesNotFitIsRefusedNamingItsLine)
{
    // Two heading lines leave eight; the third line wraps into two.
    TNfoProject project = With("P", "", "G", "", "");
    project.DizText = "1\r\n2\r\n" + Times(50, '3') + "\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";
    const TDiz diz = ComposeDiz(project);
    EXPECT_EQ(diz.RefusedLine, 8);
    EXPECT_EQ(diz.Text, "");
}

TEST(DizComposer, NoLineIsWiderThanTheWidth)
{
    TNfoProject project = Example();
    project.ProgramName = Times(120, 'N');
    // Mixes a long run of spaces with a word far longer than a row, while the name of 120 letters
    // already needs three rows, 45 + 45 + 30. Together they overfill the text, so the line count
    // must come out at exactly the limit.
    project.InformationText = "a" + Times(44, ' ') + "b c" + Times(200, 'd');
    const TDiz diz = ComposeDiz(project);
    int lines = 0;
    for (std::string_view line : SplitLines(diz.Text)) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(DizWidth)) << line;
        ++lines;
    }
    EXPECT_EQ(lines, DizLines);
}

} // namespace
