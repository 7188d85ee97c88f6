#pragma once

#include "core/ConsoleRenderer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// A picture file made ready for the title block.
struct TPictureImport {
    /// The picture's code page 437 bytes, line breaks CR LF.
    std::string Bytes;
    /// What was changed or noticed, one sentence each without a final stop,
    /// e.g. "ANSI codes were removed".
    std::vector<std::string> Warnings;
    /// Why the file was refused; Bytes and Warnings are then empty.
    std::optional<std::string> Error;
};

/// A colour as a screen shows it.
struct TRgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};

/// One cell of a terminal's screen: the byte of its glyph and its colours as
/// shown, reverse video already applied.
struct TAnsiCell {
    char Glyph = ' ';
    TRgb Fg{170, 170, 170};
    TRgb Bg;
};

using TAnsiRows = std::vector<std::vector<TAnsiCell>>;

/// The terminal ANSI art was drawn for, as its SAUCE record gives it.
struct TAnsiTerminal {
    std::size_t Columns = 80;
    /// Blink means a bright background ("iCE colours").
    bool IceColours = false;
};

/// The most cells a played picture may have, so that a small file cannot make
/// a picture of gigabytes.
inline constexpr std::size_t MaxAnsiCells = MaxPictureInputBytes;

/// The terminal's work on ANSI art is the cells it writes, erases or moves
/// (glyphs, erases, scrolls, inserted and deleted lines and characters); a row
/// scrolling off the top into the picture is bounded by MaxAnsiCells instead.
/// Art may take AnsiWorkPerByte for each of its bytes and AnsiWorkAllowance
/// more, so that a small file cannot keep the terminal busy for minutes.
inline constexpr std::size_t AnsiWorkPerByte = 64;
inline constexpr std::size_t AnsiWorkAllowance = 1 << 20;

constexpr std::size_t AnsiWorkBudget(std::size_t artBytes)
{
    return AnsiWorkPerByte * artBytes + AnsiWorkAllowance;
}

/// A limit a terminal stopped at.
enum class TAnsiLimit { Cells, Work };

/// What a terminal made of ANSI art.
struct TAnsiPlay {
    /// Every row it drew, top to bottom (rows that scrolled off first).
    TAnsiRows Rows;
    /// Set when it stopped because its rows would be more than MaxAnsiCells
    /// cells, or its work more than AnsiWorkBudget; Rows are then empty.
    std::optional<TAnsiLimit> Exceeded;
    /// Its work when it finished or stopped.
    std::size_t Work = 0;
};

/// Plays `text`, code page 437 with ANSI escape sequences, on a terminal.
using TAnsiPlayer = std::function<TAnsiPlay(std::string_view text, const TAnsiTerminal& terminal)>;

/// A complete control sequence ESC [ parameters intermediates final.
struct TCsi {
    std::string_view Parameters;
    std::string_view Intermediates;
    char Final = 0;
    /// Where the text goes on after it.
    std::size_t End = 0;
};

/// The control sequence that starts at the ESC at `esc`, if it is complete.
std::optional<TCsi> CsiAt(std::string_view text, std::size_t esc);

/// A picture file's bytes as the picture, in this order: a SAUCE trailer (with
/// its COMNT block and the 0x1A before it) is dropped; a file marked as UTF-8,
/// UTF-16LE or UTF-16BE, or unmarked but valid UTF-8 whose every character has
/// a glyph, is turned into code page 437 bytes, anything else is taken as such
/// bytes; the content is cut at its first zero byte and its line breaks made
/// CR LF (NormaliseLineBreaks); ANSI escape sequences are removed, a cursor
/// forward becoming spaces; tabs become spaces up to the next multiple of 8
/// columns. A picture wider than the sheet is kept, with a warning naming its
/// width. Refused with an error: a marked file with a character that has no
/// glyph (named as U+XXXX with its line) or that is not valid in its encoding,
/// and a picture whose cursor moves and tabs would add more spaces than
/// MaxPictureInputBytes.
TPictureImport ImportPicture(std::string_view fileBytes);

/// A picture file's bytes as the picture, ANSI art played on a terminal: as
/// ImportPicture(fileBytes), except that a final 0x1A (as a character) of a
/// file without a SAUCE trailer is dropped, and that text with an ANSI escape
/// sequence before its first 0x1A is ANSI art. Its text up to that 0x1A is
/// played by `play` on a terminal 80 columns wide (the SAUCE record's
/// character width when it gives one) and its rows become code page 437: a
/// glyph in its own background colour becomes a space; a space, half block or
/// full block on a background other than black becomes the shade of the colour
/// it shows (black a space, dark colours 0xB0, middle ones 0xB1, bright ones
/// 0xB2, white 0xDB), with a warning; trailing blanks of each row and blank
/// rows at the end are dropped. A played picture is always told as "ANSI codes
/// were removed". Art whose terminal stops at a limit is refused, naming it.
TPictureImport ImportPicture(std::string_view fileBytes, const TAnsiPlayer& play);

} // namespace nfo
