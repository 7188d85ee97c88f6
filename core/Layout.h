#pragma once

#include <string>
#include <string_view>

namespace nfo {

/// The sheet's width in columns: its frame lines are this many bytes.
inline constexpr int SheetWidth = 78;

/// numerator / divisor rounded to the nearest integer, an exact half to the
/// even neighbour (39.5 -> 40, 44.5 -> 44). `divisor` is positive.
int Round(int numerator, int divisor);

/// `unit` repeated `count` times as a whole; empty for a count of zero or less.
std::string Repeat(std::string_view unit, int count);
/// Appends `unit` `count` times to `out`.
void AppendRepeat(std::string& out, std::string_view unit, int count);

/// The first `n` bytes (none for n <= 0, all for n >= size).
std::string_view Head(std::string_view s, int n);
/// The bytes after the first `n`.
std::string_view Tail(std::string_view s, int n);

int Length(std::string_view s);

/// Code page 437 frame bytes.
namespace Cp {
inline constexpr char LightShade = '\xB0';
inline constexpr char MediumShade = '\xB1';
inline constexpr char DarkShade = '\xB2';
inline constexpr char FullBlock = '\xDB';
inline constexpr char TopLeft = '\xC9';
inline constexpr char TopRight = '\xBB';
inline constexpr char BottomLeft = '\xC8';
inline constexpr char BottomRight = '\xBC';
inline constexpr char Horizontal = '\xCD';
inline constexpr char Vertical = '\xBA';
inline constexpr char TeeRight = '\xCC';
inline constexpr char TeeLeft = '\xB9';
inline constexpr char TeeDown = '\xCB';
inline constexpr char TeeUp = '\xCA';
} // namespace Cp

/// A line of the sheet's width: `left`, `inner` repeated, `right`.
std::string Framed(char left, char inner, char right);

/// The shared lines of the sheet, 78 bytes each, and the two shade ornaments.
const std::string& BlankLine();
const std::string& BoxTop();
const std::string& BoxBottom();
const std::string& BoxDivider();
const std::string& BoxEmpty();
inline constexpr std::string_view ShadeIn = "\xB0\xB1\xB2\xDB";
inline constexpr std::string_view ShadeOut = " \xDB\xB2\xB1\xB0";

} // namespace nfo
