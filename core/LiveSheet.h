#pragma once

#include "core/Composer.h"
#include "core/NfoProject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nfo {

/// Rows [FirstRow, FirstRow + RemovedRows) of a sheet become the rows of
/// `Rows` (each followed by CR LF).
struct TRowChange {
    std::size_t FirstRow = 0;
    std::size_t RemovedRows = 0;
    std::size_t AddedRows = 0;
    std::string Rows;
};

/// The sheet of a record kept with the rows each part of it produced, so that
/// a change of one field, or of some lines of a section's text, recomposes
/// only those rows. The rows are always those of Compose for the same record.
/// A section's text is seen as an editor shows it: its lines between CR LF
/// breaks, an empty one after a final break, at least one.
class TLiveSheet {
public:
    /// The three sections, in the order of the sheet.
    static constexpr int SectionCount = 3;

    /// Composes the whole sheet afresh; its rows, each followed by CR LF.
    std::string Compose(const TNfoProject& project, const TTitleArt& art);

    /// Recomposes everything but the sections' text: the title, release and
    /// table, the sections' headings and the credit (a change of WrapWords
    /// needs Compose). The changes come last row first, so that each can be
    /// applied in turn to the rows as they were.
    std::vector<TRowChange> RecomposeFrame(const TNfoProject& project, const TTitleArt& art);

    /// Lines [first, first + removed) of section `section`'s text became
    /// `lines` (at least one when they reach the end of the text).
    TRowChange ReplaceLines(int section, std::size_t first, std::size_t removed,
                            const std::vector<std::string>& lines);

    std::size_t RowCount() const;
    /// The first row of the title, release and table part, and its row count.
    std::size_t FrameHeadRows() const { return FHeadRows; }
    /// The first row of section `section` (its blank line above the frame).
    std::size_t SectionRow(int section) const;
    /// The first row that line `line` of section `section` produced.
    std::size_t LineRow(int section, std::size_t line) const;
    std::size_t LineCount(int section) const
    {
        return FSections.at(static_cast<std::size_t>(section)).LineRows.size();
    }

private:
    struct TSectionRows {
        std::vector<std::uint32_t> LineRows{1};
        std::size_t BodyRows = 1;
        // An empty last line is the empty row that ends every body; after
        // any other, that row comes on its own.
        bool LastEmpty = true;
        std::size_t Rows() const;
    };

    std::size_t FHeadRows = 0;
    std::array<TSectionRows, SectionCount> FSections;
    std::size_t FCreditRows = 0;
    bool FWrapWords = false;
};

} // namespace nfo
