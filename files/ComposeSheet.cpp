#include "files/ComposeSheet.h"

#include "core/Composer.h"
#include "core/CrLfLines.h"
#include "core/DizComposer.h"
#include "core/Layout.h"
#include "files/BannerFont.h"
#include "files/HugePages.h"
#include "files/PictureFile.h"
#include "files/SettingsFile.h"

namespace nfo {

void TComposeSink::Progress(int) {}

void TComposeSink::PictureWarning(const std::string&, const std::string&) {}

void TComposeSink::PictureMissing(std::string_view) {}

void TComposeSink::SheetWarning(const std::string&) {}

std::optional<std::string> ReadTitlePicture(const std::string& path, TComposeSink& sink)
{
    std::optional<TPictureImport> picture = ReadPictureFile(path);
    if (!picture)
        return std::nullopt;
    for (const std::string& warning : picture->Warnings)
        sink.PictureWarning(path, warning);
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(picture->Bytes);
}

TTitleArt ReadTitleArt(const TNfoProject& project, TComposeSink& sink)
{
    TTitleArt art;
    if (project.TitleStyle() == TTitleStyle::Picture && !project.TitlePictureFile.empty())
        art.Picture = ReadTitlePicture(project.TitlePictureFile, sink);
    art.BannerRows = BannerRowsFor(project);
    return art;
}

TTitleArt ComposeSheet(TNfoDocument& doc, const TNfoProject& project, TComposeSink& sink)
{
    TTitleArt art = ReadTitleArt(project, sink);
    ComposeSheet(doc, project, art, sink);
    return art;
}

void ComposeSheet(TNfoDocument& doc, const TNfoProject& project, const TTitleArt& art, TComposeSink& sink)
{
    // A long sheet's rows go into fresh memory, unless they are handed on as
    // they are made; huge pages take it in fewer faults.
    if (!doc.Spills()) {
        doc.Reserve(SheetSizeBound(project));
        AdviseHugePages(doc.Text().data(), doc.Text().capacity());
    }
    TComposeHooks hooks;
    hooks.Progress = [&sink](int step) { sink.Progress(step); };
    hooks.PictureMissing = [&sink](std::string_view message) { sink.PictureMissing(message); };
    Compose(doc, project, art, hooks);
    if (const std::optional<std::string> warning = WideValuesWarning(project, doc))
        sink.SheetWarning(*warning);
}

namespace {

// "KEY holds N bytes where its field takes M; ..." for the values of
// `project` longer than their fields; empty when there are none.
std::string LongValues(const TNfoProject& project)
{
    std::string over;
    for (const TSettingsKey& entry : SettingsKeys) {
        const std::size_t size = entry.ByteLimit > 0 ? (project.*entry.Text).size() : 0;
        if (size <= static_cast<std::size_t>(entry.ByteLimit))
            continue;
        over += over.empty() ? "" : "; ";
        over += std::string(entry.Key) + " holds " + std::to_string(size) + " bytes where its field takes " +
                std::to_string(entry.ByteLimit);
    }
    return over;
}

} // namespace

void ComposeSheetInPieces(const TNfoProject& project, const TTitleArt& art, TComposeSink& sink,
                          const TBytePiece& piece)
{
    // Pieces small enough to stay in the processor's cache: the sheet's bytes
    // pass through the same memory rather than filling fresh memory.
    constexpr std::size_t PieceBytes = 64 * 1024;
    TNfoDocument doc;
    // Only a record with values longer than their fields can make rows too
    // wide; its sheet is held whole for that look.
    const bool held = !LongValues(project).empty();
    if (!held)
        doc.SpillOver(PieceBytes, piece);
    ComposeSheet(doc, project, art, sink);
    if (held)
        piece(doc.Text());
    doc.SpillRest();
}

std::optional<std::string> WideValuesWarning(const TNfoProject& project, const TNfoDocument& doc)
{
    const std::string over = LongValues(project);
    // Only then is the sheet worth a look: a long one has many rows.
    if (over.empty())
        return std::nullopt;
    bool wide = false;
    ForEachCrLfLine(doc.Text(), [&](std::string_view row) { wide = wide || row.size() > static_cast<std::size_t>(SheetWidth); });
    if (!wide)
        return std::nullopt;
    return "rows of the sheet are wider than " + std::to_string(SheetWidth) + " columns: " + over;
}

std::string ComposeDizFile(const TNfoProject& project)
{
    TDiz diz = ComposeDiz(project);
    // Zero means the whole text fitted; a positive value is the first line that did not.
    if (diz.RefusedLine > 0)
        throw TDizTooLongError("the FILE_ID.DIZ text does not fit: from its line " + std::to_string(diz.RefusedLine) +
                               " on, it goes past " + std::to_string(DizLines) + " lines of " +
                               std::to_string(DizWidth) + " columns");
    return std::move(diz.Text);
}

} // namespace nfo
