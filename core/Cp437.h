#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nfo {

/// The Unicode character of the glyph that a console shows for each byte of
/// code page 437 (0x01 is U+263A, 0x7F is U+2302, 0xB0 is U+2591 ...).
char32_t Cp437ToUnicode(unsigned char byte);

/// The byte whose glyph is `ch`, or nothing when code page 437 has no such glyph.
std::optional<unsigned char> UnicodeToCp437(char32_t ch);

/// Each byte of `bytes` as the UTF-8 encoding of its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

/// A document's bytes in UTF-8: every byte as its glyph, except that the CR LF
/// pairs of its line breaks stay line breaks.
std::string Cp437TextToUtf8(std::string_view text);

/// Appends the UTF-8 encoding of `ch` to `out`.
void AppendUtf8(std::string& out, char32_t ch);

/// One character of strict UTF-8 (no overlong forms, no surrogates, at most
/// U+10FFFF) at `pos`, which moves past it; nothing when the bytes are not one.
std::optional<char32_t> NextUtf8(std::string_view in, std::size_t& pos);

/// `ch` named as messages name a character: "U+263A", at least four hex digits.
std::string CodePointName(char32_t ch);

} // namespace nfo
