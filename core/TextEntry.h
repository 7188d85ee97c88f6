#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// A character of entered text that the sheet's bytes could not hold as it is.
struct TTextChange {
    char32_t Character = 0;
    /// What it became: bytes that look alike ("'" for U+2019), or nothing
    /// when code page 437 has nothing sensible for it and it was left out.
    std::string Bytes;
    /// Where it stood, both from 1; the column counts characters.
    std::size_t Line = 1;
    std::size_t Column = 1;
};

/// Entered text made the sheet's bytes, with what had to change on the way.
struct TEnteredText {
    std::string Bytes;
    /// In the order of the text.
    std::vector<TTextChange> Changes;

    /// The first character that was left out, or null when none was.
    const TTextChange* LeftOut() const;
};

/// Text that enters a record from outside (typed, pasted, given with --set,
/// read from a --text file or a batch row) as code page 437 bytes, the one
/// conversion for all of them. Valid UTF-8 is taken character by character:
/// below 0x80 a character is its own byte, above it the byte whose glyph it
/// is, else the bytes of a look-alike (’ as ', — as -, … as ..., ø as o),
/// else it is left out and told. Text that is not valid UTF-8 is taken for
/// code page 437 bytes as they are. Either way a tab becomes spaces up to the
/// next multiple of 8 columns of its line (the first line starting at
/// `column`, counted from 0), and a NUL, which no text can hold, is left out.
/// Line breaks stay as they are.
TEnteredText EnterText(std::string_view text, std::size_t column = 0);

/// The bytes of a look-alike of `ch` that code page 437 lacks, or nothing.
std::optional<std::string_view> Transliteration(char32_t ch);

/// `change` for a message: "’ (U+2019) as '", or "😀 (U+1F600) left out";
/// the character is written in UTF-8 unless it is a control character.
std::string DescribeChange(const TTextChange& change);

/// Every change of `changes` described, each character once however often
/// it came, separated by ", ".
std::string DescribeChanges(const std::vector<TTextChange>& changes);

/// Why text with `leftOut` cannot be taken whole, naming the character and
/// where it stood: "U+1F600 😀 at line 2, column 5 has no code page 437
/// character"; `multiLine` false names the column only.
std::string LeftOutMessage(const TTextChange& leftOut, bool multiLine);

/// The tab stop of entered text and of the sheet's section lines.
inline constexpr std::size_t TabStop = 8;

/// `text` with each tab turned into spaces up to the next multiple of TabStop
/// columns of its line, the first line's columns counted from `column`.
std::string ExpandTabs(std::string_view text, std::size_t column = 0);

} // namespace nfo
