#pragma once

#include "core/Composer.h"
#include "core/LiveSheet.h"
#include "core/NfoProject.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nfo::app {

/// What a view that follows the form changes to show the sheet as it stands.
struct TLiveUpdate {
    /// The whole sheet to show instead, when set; else Changes.
    std::shared_ptr<const std::string> Sheet;
    /// Rows to change, in turn.
    std::vector<TRowChange> Changes;
    /// The rows the edited field produced, to mark and bring into view.
    std::size_t MarkFirst = 0;
    std::size_t MarkCount = 0;

    bool Empty() const { return !Sheet && Changes.empty() && MarkCount == 0; }
};

/// The sheet of a view that follows the form: the changes of the record are
/// noted as they come, and turned into the rows they changed when the view
/// asks, only those rows where that is known.
class TLiveView {
public:
    /// The part of the sheet whose rows a change of the frame marks: a
    /// section's heading by its index, or one of these.
    static constexpr int HeadPart = -1;
    static constexpr int CreditPart = TLiveSheet::SectionCount;

    bool IsOpen() const { return FOpen; }
    /// Opened, the view needs the whole sheet first.
    void SetOpen(bool open);

    /// Each change is noted while the view is open; true when it is the first
    /// one since the last Take.
    bool FrameChanged(int part);
    bool LinesChanged(int section, std::size_t first, std::size_t removed, std::size_t added);
    bool WholeChanged();
    /// The title's art may read otherwise though what it is read from is as
    /// it was (a picture file that was missing, or chosen again).
    bool ArtChanged();

    /// The title art of the sheet last taken.
    const TTitleArt& Art() const { return FArt; }

    /// Line `line` of section `section`'s text as it stands.
    using TLineOf = std::function<std::string_view(int section, std::size_t line)>;
    /// The title art of a record; none when it cannot be read.
    using TArtOf = std::function<TTitleArt(const TNfoProject& project)>;
    /// The update that shows the sheet of `project` with what was noted.
    TLiveUpdate Take(const TNfoProject& project, const TLineOf& lineOf, const TArtOf& artOf);

private:
    struct TPendingLines {
        bool Any = false;
        std::size_t First = 0;
        std::size_t Removed = 0;
        std::size_t Added = 0;
    };

    bool Note();
    /// The title art for `project`, read again only when what it is read from
    /// changed.
    const TTitleArt& ArtFor(const TNfoProject& project, const TArtOf& artOf);

    bool FOpen = false;
    bool FPending = false;
    bool FWhole = false;
    bool FFrame = false;
    int FPart = HeadPart;
    std::array<TPendingLines, TLiveSheet::SectionCount> FLines;
    TLiveSheet FSheet;
    TTitleArt FArt;
    std::string FArtKey;
    bool FArtRead = false;
};

} // namespace nfo::app
