/*
 * Reads title art from disk and passes it with the project to the composer, relaying events to the
 * caller's sink. All art is read before composition begins, so a file error surfaces first. The
 * DIZ text takes a separate path, with no art or sink passed in, and turns a refused line into an
 * exception.
 */
#include "files/ComposeSheet.h"

#include "core/DizComposer.h"
#include "files/BannerFont.h"
#include "files/PictureFile.h"

namespace nfo {

void TComposeSink::Progress(int) {}

void TComposeSink::PictureWarning(const std::string&, const std::string&) {}

void TComposeSink::PictureMissing(std::string_view) {}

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
    TComposeHooks hooks;
    hooks.Progress = [&sink](int step) { sink.Progress(step); };
    hooks.PictureMissing = [&sink](std::string_view message) { sink.PictureMissing(message); };
    Compose(doc, project, art, hooks);
    return art;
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
