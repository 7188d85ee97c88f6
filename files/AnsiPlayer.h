#pragma once

#include "core/PictureImport.h"

#include <string_view>

namespace nfo {

/// Plays `text`, code page 437 with ANSI escape sequences, as the PC's text
/// mode shows it (16 colours, bold as bright, ESC [ s and ESC [ u saving and
/// restoring the cursor, ESC [ 2 J homing it, a glyph in the last column
/// moving the cursor to the next row at once) on a libvterm terminal of 25
/// rows and `terminal.Columns` columns; the rows that scroll off are kept. A
/// line feed also returns the carriage, a zero byte is a space, the other
/// control bytes but tab and CR are glyphs; a repeat (ESC [ n b) writes the
/// last glyph n times. Of the escapes that are not complete ESC [ sequences
/// only ESC 7, 8, D, E and M are played, the others (OSC strings, character
/// sets, broken sequences) are taken in without effect. Stops at MaxAnsiCells
/// cells or AnsiWorkBudget(text.size()) work. A TAnsiPlayer for ImportPicture.
TAnsiPlay PlayAnsi(std::string_view text, const TAnsiTerminal& terminal);

} // namespace nfo
