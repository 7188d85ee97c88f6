/*
 * Checks that a sheet updated piece by piece ends up with the same rows as one composed from
 * scratch. The yardstick is Compose into a TNfoDocument, split into rows. The edit and frame tests
 * compose a TLiveSheet, copy its rows, change the project, and replay on that copy the row changes
 * the sheet reports. The copy must then equal a fresh composition of the changed project, and the
 * sheet's own row count must agree with it.
 */
#include "core/LiveSheet.h"

#include "core/Composer.h"
#include "core/CrLfLines.h"
#include "core/NfoDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfo;

namespace {

using TRows = std::vector<std::string>;

TRows RowsOf(std::string_view text)
{
    TRows rows;
    ForEachCrLfLine(text, [&rows](std::string_view row) { rows.emplace_back(row); });
    return rows;
}

TRows Composed(const TNfoProject& project, const TTitleArt& art = {})
{
    TNfoDocument doc;
    Compose(doc, project, art);
    return RowsOf(doc.Text());
}

// Replays one change as a view of the sheet would: drop RemovedRows rows at FirstRow, then put the
// new ones in their place. The range check comes first because erasing past the end is undefined;
// a failed ASSERT leaves only this helper, so the caller still runs its comparisons.
void Apply(TRows& rows, const TRowChange& change)
{
    ASSERT_LE(change.FirstRow + change.RemovedRows, rows.size());
    // erase returns the position after the removed rows, which is where the new ones belong, also
    // when nothing was removed.
    const auto at = rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(change.FirstRow),
                               rows.begin() + static_cast<std::ptrdiff_t>(change.FirstRow + change.RemovedRows));
    const TRows added = RowsOf(change.Rows);
    EXPECT_EQ(added.size(), change.AddedRows);
    rows.insert(at, added.begin(), added.end());
}

// Puts CR LF between lines and none after the last, so a final break needs an empty last line:
// {"one", ""} gives "one\r\n", and {""} gives "".
std::string Join(const TRows& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + lines[i];
    return text;
}

// 150 characters cannot fit in one 78-byte row, so this single line of text takes several rows and
// the row numbers after it differ from the line numbers.
const std::string Long(150, 'x');

TNfoProject Sample()
{
    TNfoProject p;
    p.TitleName = "NAME";
    p.InformationText = "one\r\ntwo\r\n" + Long + "\r\nfour";
    p.InstallText = "install\r\n";
    p.GreetingsText = "";
    return p;
}

struct TWhole {
    const char* Name;
    TNfoProject Project;
    TTitleArt Art;
};

class LiveSheetWhole : public ::testing::TestWithParam<TWhole> {};

TEST_P(LiveSheetWhole, HasTheRowsOfCompose)
{
    TLiveSheet sheet;
    const TRows rows = RowsOf(sheet.Compose(GetParam().Project, GetParam().Art));
    EXPECT_EQ(rows, Composed(GetParam().Project, GetParam().Art));
    EXPECT_EQ(sheet.RowCount(), rows.size());
}

// Takes a pointer to member, so one helper can vary whichever text field a case is about while the
// rest stays as in Sample().
TNfoProject With(std::string TNfoProject::*member, std::string value, bool credit = true)
{
    TNfoProject p = Sample();
    p.*member = std::move(value);
    p.AddCredit = credit;
    return p;
}

TNfoProject PictureTitle()
{
    TNfoProject p = Sample();
    p.TitleIsText = false;
    return p;
}

INSTANTIATE_TEST_SUITE_P(Records, LiveSheetWhole, ::testing::Values(
    TWhole{"Empty", TNfoProject{}, {}},
    TWhole{"Sample", Sample(), {}},
    TWhole{"NoCredit", With(&TNfoProject::GreetingsText, "hi", false), {}},
    TWhole{"LinesOfManyRows", With(&TNfoProject::InstallText, std::string(300, 'y') + "\r\n\r\n" + std::string(70, 'z')), {}},
    TWhole{"OnlyBreaks", With(&TNfoProject::InformationText, "\r\n\r\n"), {}},
    TWhole{"LoneBreakBytes", With(&TNfoProject::InformationText, "a\rb\nc\r\r\n"), {}},
    TWhole{"WrappedWords", [] { TNfoProject p = With(&TNfoProject::InstallText, std::string(50, 'w') + " " + std::string(50, 'v')); p.WrapWords = true; return p; }(), {}},
    TWhole{"OpenPicture", PictureTitle(), TTitleArt{std::string("pic\r\nture"), {}}},
    TWhole{"MissingPicture", PictureTitle(), {}},
    TWhole{"BigLetters", With(&TNfoProject::TitleFont, "big"), TTitleArt{std::nullopt, {" # ", "###"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// An edit of one section's text as an editor reports it: lines [First,
// First + Removed) of the text as it was became Lines.
struct TEdit {
    const char* Name;
    // 0 is the information text, 1 the install text, and the test takes other values as the
    // greetings.
    int Section;
    std::string Before;
    std::size_t First;
    std::size_t Removed;
    TRows Lines;
    bool WrapWords = false;
};

class LiveSheetEdit : public ::testing::TestWithParam<TEdit> {};

// The edit is made twice, once on the plain text and once through ReplaceLines, and both ways must
// give the same rows.
TEST_P(LiveSheetEdit, RecomposesTheRowsOfTheChangedLines)
{
    const TEdit& edit = GetParam();
    TNfoProject project = Sample();
    project.WrapWords = edit.WrapWords;
    // A reference into project, so assigning to text here and after the edit changes what
    // Composed(project) reads at the end.
    std::string& text = edit.Section == 0 ? project.InformationText
        : edit.Section == 1 ? project.InstallText : project.GreetingsText;
    text = edit.Before;
    TLiveSheet sheet;
    TRows rows = RowsOf(sheet.Compose(project, {}));

    // An editor counts the empty line after a final break, but RowsOf does not return it. It is
    // added by hand, so "install\r\n" has two lines and an empty text has one.
    TRows lines = RowsOf(edit.Before);
    if (edit.Before.empty() || edit.Before.ends_with("\r\n"))
        lines.emplace_back();
    ASSERT_EQ(sheet.LineCount(edit.Section), lines.size());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(edit.First),
                lines.begin() + static_cast<std::ptrdiff_t>(edit.First + edit.Removed));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(edit.First), edit.Lines.begin(), edit.Lines.end());
    text = Join(lines);

    const TRowChange change = sheet.ReplaceLines(edit.Section, edit.First, edit.Removed, edit.Lines);
    // LineRow is asked after the replacement: the lines above First are untouched, so the row
    // where the edited line starts must not have moved.
    EXPECT_EQ(change.FirstRow, sheet.LineRow(edit.Section, edit.First));
    Apply(rows, change);
    EXPECT_EQ(rows, Composed(project));
    EXPECT_EQ(sheet.RowCount(), rows.size());
    EXPECT_EQ(sheet.LineCount(edit.Section), lines.size());
}

INSTANTIATE_TEST_SUITE_P(Edits, LiveSheetEdit, ::testing::Values(
    TEdit{"TypeInAMiddleLine", 0, "one\r\ntwo\r\nthree", 1, 1, {"tw-o"}},
    TEdit{"TypeIntoAnEmptyText", 2, "", 0, 1, {"g"}},
    TEdit{"EmptyTheOnlyLine", 2, "g", 0, 1, {""}},
    TEdit{"TypeAfterAFinalBreak", 1, "install\r\n", 1, 1, {"more"}},
    TEdit{"BreakALine", 0, "one\r\ntwo", 0, 1, {"o", "ne"}},
    TEdit{"BreakTheLastLine", 0, "one\r\ntwo", 1, 1, {"two", ""}},
    TEdit{"JoinTwoLines", 0, "one\r\ntwo\r\nthree", 0, 2, {"onetwo"}},
    TEdit{"JoinTheLastTwo", 0, "one\r\ntwo\r\n", 1, 2, {"two"}},
    TEdit{"GrowPastTheSplit", 1, "short\r\nnext", 0, 1, {std::string(200, 's')}},
    TEdit{"ShrinkBelowTheSplit", 1, std::string(200, 's') + "\r\nnext", 0, 1, {"s"}},
    TEdit{"WrapAfterAWord", 0, "one", 0, 1, {"one " + std::string(80, 'w')}, true},
    TEdit{"PasteManyLines", 2, "a\r\nb", 1, 1, {"b1", std::string(90, 'b'), "", "b4"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The section texts are those of Sample() in each case; what differs is the title, a section's
// title, the text for empty fields or the credit.
TEST(LiveSheet, RecomposesTheFrameAroundUnchangedSections)
{
    struct TCase {
        const char* Name;
        TNfoProject Project;
        TTitleArt Art;
    };
    TNfoProject noTitle = Sample();
    noTitle.InstallTitle.clear();
    noTitle.EmptyField = "none";
    TNfoProject noCredit = Sample();
    noCredit.AddCredit = false;
    const TCase cases[] = {
        {"Name", With(&TNfoProject::TitleName, "LONGER NAME"), {}},
        {"Picture", PictureTitle(), TTitleArt{std::string("a\r\nb\r\nc\r\nd\r\n"), {}}},
        {"EmptySectionTitle", noTitle, {}},
        {"NoCredit", noCredit, {}},
    };
    for (const TCase& c : cases) {
        TLiveSheet sheet;
        TRows rows = RowsOf(sheet.Compose(Sample(), {}));
        // The changes are applied in the order returned, so each FirstRow has to count rows as the
        // changes before it left them.
        for (const TRowChange& change : sheet.RecomposeFrame(c.Project, c.Art))
            Apply(rows, change);
        EXPECT_EQ(rows, Composed(c.Project, c.Art)) << c.Name;
        EXPECT_EQ(sheet.RowCount(), rows.size()) << c.Name;
    }
}

} // namespace
