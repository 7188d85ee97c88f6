#pragma once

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

} // namespace nfo
