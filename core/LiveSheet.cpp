/*
 * Composes the sheet while recording how many rows each part takes, so that a later edit can be
 * answered with the rows to replace instead of a whole new sheet. Compose must run first: it fills
 * the row counts and the wrap setting that the other methods rely on. RecomposeFrame redraws what
 * surrounds the section bodies, and ReplaceLines redraws lines inside one body. Both number rows
 * by the stored counts and then update them, so their changes must be applied in the order they
 * are returned.
 */
#include "core/LiveSheet.h"

#include "core/CrLfLines.h"
#include "core/Layout.h"
#include "core/NfoDocument.h"

#include <numeric>

namespace nfo {

namespace {

// The rows below a body's lines: the closing frame, and the empty row unless
// an empty last line is it.
constexpr std::size_t FootRows = 2;

std::size_t CountRows(std::string_view text)
{
    std::size_t rows = 0;
    ForEachCrLfLine(text, [&rows](std::string_view) { ++rows; });
    return rows;
}

// `doc` with its last row ended, so that its text is rows each followed by CR LF.
std::string ClosedText(TNfoDocument& doc)
{
    if (doc.IsOpen())
        doc.Append({});
    return doc.TakeText();
}

// Used by both Compose and RecomposeFrame, so their head rows agree. Title gets no hooks here, so
// a missing picture is not reported.
void ComposeHead(TNfoDocument& doc, const TNfoProject& project, const TTitleArt& art)
{
    Title(doc, project, project.TitleStyle(), art);
    Release(doc, project);
    Datas(doc, project, project.ReleaseIsTools);
}

void ComposeCredit(TNfoDocument& doc, const TNfoProject& project)
{
    if (project.AddCredit) {
        doc.Append(BlankLine());
        doc.Append(CreditLine());
    }
}

// The text of section `section` of `project`, and its title.
const std::string& SectionText(const TNfoProject& project, int section)
{
    // The index is the section's place on the sheet. SectionTitle must list the same order, or a
    // heading would stand over another section's body; neither array checks its index.
    const std::string* texts[] = {&project.InformationText, &project.InstallText, &project.GreetingsText};
    return *texts[section];
}

const std::string& SectionTitle(const TNfoProject& project, int section)
{
    const std::string* titles[] = {&project.InformationTitle, &project.InstallTitle, &project.GreetingsTitle};
    return *titles[section];
}

} // namespace

// The text "abc" takes 5 + 1 + 2 + 1 = 9 rows. "abc\r\n" also takes 9: its empty last line counts
// in BodyRows, so the extra row is not added again.
std::size_t TLiveSheet::TSectionRows::Rows() const
{
    return static_cast<std::size_t>(SectionHeadRows) + BodyRows + FootRows + (LastEmpty ? 0 : 1);
}

std::string TLiveSheet::Compose(const TNfoProject& project, const TTitleArt& art)
{
    // Kept for ReplaceLines, which is not given the project. RecomposeFrame leaves it alone, so a
    // changed wrap setting needs a new Compose.
    FWrapWords = project.WrapWords;
    TNfoDocument doc;
    doc.Reserve(SheetSizeBound(project));
    ComposeHead(doc, project, art);
    if (doc.IsOpen())
        doc.Append({});
    FHeadRows = CountRows(doc.Text());
    for (int s = 0; s < SectionCount; ++s) {
        TSectionRows& rows = FSections[static_cast<std::size_t>(s)];
        rows.LineRows.clear();
        SectionHead(doc, project, SectionTitle(project, s));
        const std::string& text = SectionText(project, s);
        ForEachCrLfLine(text, [&](std::string_view line) {
            rows.LineRows.push_back(static_cast<std::uint32_t>(SectionLine(doc, line, project.WrapWords)));
        });
        // The editor's empty line after a final break, or of an empty text,
        // is the foot's empty row.
        rows.LastEmpty = text.empty() || text.ends_with("\r\n");
        // Only counted, not drawn: SectionFoot below draws this row. "abc\r\n" thus has LineRows
        // {1, 1}.
        if (rows.LastEmpty)
            rows.LineRows.push_back(1);
        rows.BodyRows = std::accumulate(rows.LineRows.begin(), rows.LineRows.end(), std::size_t{0});
        SectionFoot(doc);
    }
    const std::size_t before = doc.Text().size();
    ComposeCredit(doc, project);
    // Counts just the text added since `before`, which gives 0 when the credit is off.
    FCreditRows = CountRows(std::string_view(doc.Text()).substr(before));
    return ClosedText(doc);
}

// Works from the bottom of the sheet up, so that applying one change does not shift the rows named
// by the next. With 30 head rows and sections of 9, 8 and 9 rows, the credit starts at row 56 and
// the section heads at 47, 39 and 30.
std::vector<TRowChange> TLiveSheet::RecomposeFrame(const TNfoProject& project, const TTitleArt& art)
{
    std::vector<TRowChange> changes;
    TNfoDocument doc;
    ComposeCredit(doc, project);
    // Valid only until the next emplace_back, which may move the elements, so each change is
    // filled in before another is added.
    TRowChange& credit = changes.emplace_back();
    credit.FirstRow = SectionRow(SectionCount);
    credit.RemovedRows = FCreditRows;
    credit.Rows = ClosedText(doc);
    credit.AddedRows = FCreditRows = CountRows(credit.Rows);
    for (int s = SectionCount - 1; s >= 0; --s) {
        SectionHead(doc, project, SectionTitle(project, s));
        TRowChange& head = changes.emplace_back();
        head.FirstRow = SectionRow(s);
        head.RemovedRows = head.AddedRows = SectionHeadRows;
        head.Rows = ClosedText(doc);
    }
    ComposeHead(doc, project, art);
    TRowChange& head = changes.emplace_back();
    head.RemovedRows = FHeadRows;
    head.Rows = ClosedText(doc);
    // Updated last, because the SectionRow calls above must still count the old head.
    head.AddedRows = FHeadRows = CountRows(head.Rows);
    return changes;
}

// Replaces `removed` lines from `first` on; the range must lie within LineRows and is not checked,
// while a bad section throws. FirstRow and RemovedRows refer to the sheet before the change, so
// they are taken before LineRows is edited.
TRowChange TLiveSheet::ReplaceLines(int section, std::size_t first, std::size_t removed,
                                    const std::vector<std::string>& lines)
{
    TSectionRows& rows = FSections.at(static_cast<std::size_t>(section));
    const auto from = rows.LineRows.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = from + static_cast<std::ptrdiff_t>(removed);
    const bool toEnd = first + removed == rows.LineRows.size();
    TRowChange change;
    change.FirstRow = LineRow(section, first);
    // When the range reaches the last line, the foot's separate empty row is replaced along with
    // it, since new text may make that row a line of its own. Turning "abc" into "abc" and an
    // empty line removes 2 rows and adds 2.
    change.RemovedRows = std::accumulate(from, to, std::size_t{0}) + (toEnd && !rows.LastEmpty ? 1 : 0);

    TNfoDocument doc;
    std::vector<std::uint32_t> added;
    added.reserve(lines.size());
    for (const std::string& line : lines)
        added.push_back(static_cast<std::uint32_t>(SectionLine(doc, line, FWrapWords)));
    if (toEnd) {
        rows.LastEmpty = lines.empty() ? rows.LastEmpty : lines.back().empty();
        if (!rows.LastEmpty)
            SectionLine(doc, {});
    }
    change.Rows = doc.TakeText();
    change.AddedRows = CountRows(change.Rows);

    // Both sums come before the erase, which invalidates `from` and `to`.
    rows.BodyRows -= std::accumulate(from, to, std::size_t{0});
    rows.BodyRows += std::accumulate(added.begin(), added.end(), std::size_t{0});
    const auto at = rows.LineRows.erase(from, to);
    rows.LineRows.insert(at, added.begin(), added.end());
    return change;
}

// Rows count from 0. Passing SectionCount gives the row just below the last section, where the
// credit starts.
std::size_t TLiveSheet::SectionRow(int section) const
{
    std::size_t row = FHeadRows;
    for (int s = 0; s < section; ++s)
        row += FSections[static_cast<std::size_t>(s)].Rows();
    return row;
}

std::size_t TLiveSheet::LineRow(int section, std::size_t line) const
{
    const std::vector<std::uint32_t>& lineRows = FSections.at(static_cast<std::size_t>(section)).LineRows;
    return SectionRow(section) + SectionHeadRows
        + std::accumulate(lineRows.begin(), lineRows.begin() + static_cast<std::ptrdiff_t>(line), std::size_t{0});
}

std::size_t TLiveSheet::RowCount() const
{
    return SectionRow(SectionCount) + FCreditRows;
}

} // namespace nfo
