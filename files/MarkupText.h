#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace nfo {

// Pieces shared by the exports that write XML or HTML.

/// Appends the glyphs of the code page 437 bytes `text` as UTF-8, escaped for
/// text or a double-quoted attribute; byte 0x00, blank and not allowed in
/// markup, becomes a space. Each byte takes at most MostMarkupBytesPerByte.
void AppendMarkupText(std::string& out, std::string_view text);
inline constexpr std::size_t MostMarkupBytesPerByte = 6; // "&quot;"

/// Row `row` of `lines` as the HTML export writes it: its glyphs as
/// AppendMarkupText writes them, every address the sheet shows whole
/// (FindUrls, which reads the rows around it) a link.
void AppendMarkupRow(std::string& out, std::span<const std::string_view> lines, std::size_t row);

/// The CSS rule that embeds the console cell font (ConsoleCellFont) as a data
/// URL under its family name, so that a page needs no other file.
std::string CellFontFaceRule();

} // namespace nfo
