/*
 * Collects edits as flags and one line range per section, and turns them into sheet changes only
 * when Take is called. Edits are recorded only while the view is open, and Take clears the record
 * before it acts, even on a closed view. A whole recomposition overrides the rest; otherwise the
 * frame goes first and the changed sections follow, all on the same FSheet.
 */
#include "app/LiveView.h"

#include <algorithm>
#include <utility>

namespace nfo::app {

namespace {

// Beyond this many lines changed at once (a text set whole), the sheet is
// composed whole: cheaper than line by line.
constexpr std::size_t LinesAtOnce = 4096;

} // namespace

void TLiveView::SetOpen(bool open)
{
    FOpen = open;
    // Note's true is dropped here, so later changes return false until the caller runs Take.
    if (open)
        WholeChanged();
}

bool TLiveView::Note()
{
    return !std::exchange(FPending, true);
}

bool TLiveView::FrameChanged(int part)
{
    if (!FOpen)
        return false;
    FFrame = true;
    FPart = part;
    return Note();
}

bool TLiveView::LinesChanged(int section, std::size_t first, std::size_t removed, std::size_t added)
{
    if (!FOpen)
        return false;
    TPendingLines& p = FLines[static_cast<std::size_t>(section)];
    if (!p.Any) {
        p = {true, first, removed, added};
    } else {
        // One range of the text as it was, and what it is now, that covers
        // both changes: lines after the earlier range are shifted by it.
        const std::size_t start = std::min(p.First, first);
        const std::size_t end = std::max(p.First + p.Added, first + removed);
        p.Removed = end - p.Added + p.Removed - start;
        p.Added = end + added - removed - start;
        p.First = start;
    }
    if (p.Added > LinesAtOnce)
        FWhole = true;
    return Note();
}

bool TLiveView::WholeChanged()
{
    if (!FOpen)
        return false;
    FWhole = true;
    return Note();
}

bool TLiveView::ArtChanged()
{
    // Cleared even while closed, so the next opening reads the art afresh.
    FArtRead = false;
    return FrameChanged(HeadPart);
}

const TTitleArt& TLiveView::ArtFor(const TNfoProject& project, const TArtOf& artOf)
{
    // The zero byte keeps font "ab" with name "c" apart from font "a" with name "bc".
    std::string key(1, static_cast<char>(project.TitleStyle()));
    if (project.TitleStyle() == TTitleStyle::Picture)
        key += project.TitlePictureFile;
    else if (project.TitleStyle() == TTitleStyle::BigLetters)
        key += project.TitleFont + '\0' + project.TitleName;
    if (!FArtRead || key != FArtKey) {
        FArtKey = key;
        FArtRead = true;
        FArt = artOf(project);
    }
    return FArt;
}

TLiveUpdate TLiveView::Take(const TNfoProject& project, const TLineOf& lineOf, const TArtOf& artOf)
{
    const std::array<TPendingLines, TLiveSheet::SectionCount> pending = std::exchange(FLines, {});
    const bool whole = std::exchange(FWhole, false);
    const bool frame = std::exchange(FFrame, false);
    FPending = false;
    TLiveUpdate update;
    if (!FOpen)
        return update;
    if (whole) {
        update.Sheet = std::make_shared<const std::string>(FSheet.Compose(project, ArtFor(project, artOf)));
        return update;
    }
    if (frame) {
        update.Changes = FSheet.RecomposeFrame(project, ArtFor(project, artOf));
        // FPart holds the last frame part noted; a section changed below takes the mark over.
        if (FPart == HeadPart) {
            update.MarkCount = FSheet.FrameHeadRows();
        } else if (FPart == CreditPart) {
            update.MarkFirst = FSheet.SectionRow(CreditPart);
            update.MarkCount = FSheet.RowCount() - update.MarkFirst;
        } else {
            update.MarkFirst = FSheet.SectionRow(FPart);
            update.MarkCount = SectionHeadRows;
        }
    }
    for (int s = 0; s < TLiveSheet::SectionCount; ++s) {
        const TPendingLines& p = pending[static_cast<std::size_t>(s)];
        if (!p.Any)
            continue;
        std::vector<std::string> lines;
        lines.reserve(p.Added);
        for (std::size_t i = 0; i < p.Added; ++i)
            lines.emplace_back(lineOf(s, p.First + i));
        TRowChange change = FSheet.ReplaceLines(s, p.First, p.Removed, lines);
        update.MarkFirst = change.FirstRow;
        update.MarkCount = change.AddedRows;
        update.Changes.push_back(std::move(change));
    }
    return update;
}

} // namespace nfo::app
