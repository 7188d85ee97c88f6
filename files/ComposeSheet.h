#pragma once

#include "core/Composer.h"
#include "core/NfoDocument.h"
#include "core/NfoProject.h"
#include "files/ByteSource.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nfo {

/// Told what happens while a sheet is composed from the record's files. Each
/// call does nothing unless overridden.
class TComposeSink {
public:
    virtual ~TComposeSink() = default;
    /// Progress of the run on a scale of 0 to 10.
    virtual void Progress(int step);
    /// A remark of the picture import on the title picture at `path` (ANSI
    /// codes removed, wider than the sheet); the picture is still used.
    virtual void PictureWarning(const std::string& path, const std::string& warning);
    /// The title is a picture and there is none to draw; `message` says so to
    /// the user. The sheet is still composed, without its title.
    virtual void PictureMissing(std::string_view message);
    /// A remark on the composed sheet (rows wider than the sheet because some
    /// values are longer than their fields); the sheet is as composed.
    virtual void SheetWarning(const std::string& warning);
};

/// The imported picture of the file at `path`, its import's remarks told to
/// `sink`; nothing when no file exists there. Throws TFileError when the file
/// cannot be read or is refused.
std::optional<std::string> ReadTitlePicture(const std::string& path, TComposeSink& sink);

/// The art the title of `project` needs, read from disk: its picture when the
/// title is a picture and a file is named, its rows in big letters when the
/// title is drawn in a font. Throws TFileError as ReadTitlePicture and
/// TBannerFontError as BannerRowsFor.
TTitleArt ReadTitleArt(const TNfoProject& project, TComposeSink& sink);

/// Clears `doc` and composes the sheet of `project` with its title art read
/// from disk, telling `sink` how it goes; returns that art, for what else is
/// made of the same sheet. Throws as ReadTitleArt, before `doc` is touched.
/// Values longer than their fields (from a settings file) are used whole;
/// when they make rows wider than the sheet, the sink is told which.
TTitleArt ComposeSheet(TNfoDocument& doc, const TNfoProject& project, TComposeSink& sink);

/// The same with the title art read already.
void ComposeSheet(TNfoDocument& doc, const TNfoProject& project, const TTitleArt& art, TComposeSink& sink);

/// The same, giving the sheet's bytes to `piece` in pieces as they are made
/// rather than holding them; what a long sheet written to a file takes.
void ComposeSheetInPieces(const TNfoProject& project, const TTitleArt& art, TComposeSink& sink,
                          const TBytePiece& piece);

/// "rows of the sheet are wider than 78 columns: KEY holds N bytes where its
/// field takes M; ..." when `doc` has a row wider than the sheet and some
/// values of `project` are longer than their fields, else nothing.
std::optional<std::string> WideValuesWarning(const TNfoProject& project, const TNfoDocument& doc);

/// The record's own FILE_ID.DIZ text does not fit; the message names its line.
class TDizTooLongError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of the FILE_ID.DIZ of `project`. Throws TDizTooLongError rather
/// than cut the record's own DIZ text.
std::string ComposeDizFile(const TNfoProject& project);

} // namespace nfo
