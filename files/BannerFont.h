#pragma once

#include "core/Layout.h"
#include "core/NfoProject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// A banner font that cannot be used, or a title it cannot draw; the message
/// names the font or the character.
class TBannerFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The folders searched for fonts, in order: /usr/share/figlet, then
/// ~/.local/share/plakarto/fonts (when HOME is set). A name found in an
/// earlier folder hides the same name in a later one.
std::vector<std::string> BannerFontFolders();

/// The names (file names without .tlf or .flf) of the fonts offered: those
/// whose glyphs for printable ASCII all have a code page 437 byte, and "term",
/// which toilet draws as the plain text. Sorted, each once. A file is offered
/// only when Load takes it: files that are no fonts, that libcaca refuses or
/// would draw garbled, or that unpack beyond the limits are left out.
std::vector<std::string> OfferedBannerFonts(const std::vector<std::string>& folders = BannerFontFolders());

/// A FIGlet or TOIlet font, drawn with libcaca the way `toilet -w 78` draws it.
class TBannerFont {
public:
    /// The offered font `name`, parsed on its first use and kept for the rest
    /// of the run (a large font takes libcaca a few hundred milliseconds).
    /// Throws TBannerFontError naming the font when no such font exists, the
    /// file is no font, or its ASCII glyphs need characters that code page 437
    /// lacks. Safe to call from several threads.
    static const TBannerFont& Load(std::string_view name,
                                   const std::vector<std::string>& folders = BannerFontFolders());

    ~TBannerFont();
    TBannerFont(const TBannerFont&) = delete;
    TBannerFont& operator=(const TBannerFont&) = delete;

    const std::string& Name() const;

    /// The banner of `title` (code page 437 bytes), each row SheetWidth bytes:
    /// the title drawn as `toilet -f FONT -w 78` draws it (a glyph that does
    /// not fit moves to the next band of rows; characters the font lacks are
    /// left out), the drawn characters as code page 437 bytes, blank rows at
    /// the top and bottom dropped and the block centred as a whole. An empty
    /// title, or one that draws nothing but blanks, gives no rows. Throws
    /// TBannerFontError naming the title character whose glyph uses a
    /// character that code page 437 lacks. Safe to call from several threads.
    std::vector<std::string> Rows(std::string_view title) const;

    /// The rows of `title` for a sheet: as Rows when it fits the sheet's
    /// width; a wider title is broken between words into lines, each drawn
    /// and centred on its own with a blank row between them (a word wider
    /// than the sheet still breaks inside, as Rows breaks it).
    std::vector<std::string> TitleRows(std::string_view title) const;

    /// The columns `title` takes drawn on one band, however wide.
    std::size_t Width(std::string_view title) const;

private:
    /// The drawn rows of `title` within `width` columns, without trailing
    /// blanks and blank rows at the top and bottom.
    std::vector<std::string> Drawn(std::string_view title, int width) const;

    struct TState;
    explicit TBannerFont(std::unique_ptr<TState> state);
    std::unique_ptr<TState> FState;
};

/// The banner rows the composer needs for `project`: the title name in its
/// title font (TitleRows) when the title is drawn in big letters, else none.
/// Throws TBannerFontError as TBannerFont does.
std::vector<std::string> BannerRowsFor(const TNfoProject& project);

/// How a title looks in one font, for choosing among fonts.
struct TBannerFit {
    std::string Font;
    /// Its columns on one band, however wide.
    std::size_t Width = 0;
    /// TitleRows of the title.
    std::vector<std::string> Rows;
    /// Why the font cannot draw it; empty when it can.
    std::string Error;

    bool Fits() const { return Width <= static_cast<std::size_t>(SheetWidth); }
};

/// `title` in each of `fonts`, in the order to offer them: the fonts it fits
/// on one band first, then fewest rows, then narrowest, then by name; fonts
/// that cannot draw it last.
std::vector<TBannerFit> FitBannerFonts(std::string_view title, const std::vector<std::string>& fonts);
/// Puts fits in that order.
void SortBannerFits(std::vector<TBannerFit>& fits);

} // namespace nfo
