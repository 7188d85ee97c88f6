#pragma once

#include "core/NfoDocument.h"
#include "core/NfoProject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// Shown when picture mode has no picture file to read.
inline constexpr std::string_view MissingPictureMessage =
    "The file name isn't Exists or file name is empty.\n\rPlease go to 'Title' tab and select a file.";

/// The program's name and version (from the build), as the credit line and the
/// exports name it.
inline constexpr std::string_view ProductCaption = "Vorlane Plakarto " PLAKARTO_VERSION;

/// What the title is drawn from besides the record, read from files and fonts
/// by whoever drives the composer.
struct TTitleArt {
    /// The bytes of the title picture; nothing when there is none to draw (no
    /// file named, or no file at the path).
    std::optional<std::string> Picture;
    /// The rows of the name in big letters, for that title style.
    std::vector<std::string> BannerRows;
};

/// Whom the composer tells how the run goes. Every member may be empty.
struct TComposeHooks {
    /// Progress of the run on a scale of 0 to 10.
    std::function<void(int)> Progress;
    /// Told MissingPictureMessage when the title is a picture and the art has
    /// none; the run goes on without a title.
    std::function<void(std::string_view)> PictureMissing;
};

/// The blocks of the sheet, each appending to `doc`.
/// The title in `style`. The record is taken as it is: an empty title fill
/// draws nothing between the band's edges (whoever builds the record applies
/// the fill rule).
void Title(TNfoDocument& doc, const TNfoProject& project, TTitleStyle style, const TTitleArt& art = {},
           const TComposeHooks& hooks = {});
void Release(TNfoDocument& doc, const TNfoProject& project);
void Datas(TNfoDocument& doc, const TNfoProject& project, bool tools);
void DES(TNfoDocument& doc, const TNfoProject& project);
void Hel(TNfoDocument& doc, const TNfoProject& project);
void GR(TNfoDocument& doc, const TNfoProject& project);

/// One framed text section: its heading, a row per body line and one more
/// empty row, then the closing lines.
void Section(TNfoDocument& doc, const TNfoProject& project, std::string_view title, std::string_view body);
/// The parts of Section: the rows above the body (SectionHeadRows of them),
/// the rows of one body line (returns how many), and the empty row and closing
/// lines below the body. A line of 70 bytes or more is cut every 70 bytes, or
/// with `wrapWords` at the last space before that.
void SectionHead(TNfoDocument& doc, const TNfoProject& project, std::string_view title);
int SectionLine(TNfoDocument& doc, std::string_view line, bool wrapWords = false);
void SectionFoot(TNfoDocument& doc);
inline constexpr int SectionHeadRows = 5;
/// A body line of this many bytes or more is cut into rows.
inline constexpr int SectionLineSplit = 70;

/// The credit line that ends the sheet when `AddCredit` is set.
std::string CreditLine();

/// At least the bytes of the sheet of `project`, for reserving them at once.
std::size_t SheetSizeBound(const TNfoProject& project);

/// Clears `doc` and composes the whole sheet from `project` and `art`, in the
/// title style `project.TitleStyle()` and release kind `project.ReleaseIsTools`,
/// reporting progress 0, 2, 3, 4, 6, 9 and 10.
void Compose(TNfoDocument& doc, const TNfoProject& project, const TTitleArt& art = {},
             const TComposeHooks& hooks = {});

} // namespace nfo
