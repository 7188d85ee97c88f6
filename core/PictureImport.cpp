#include "core/PictureImport.h"

#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "core/CrLfLines.h"
#include "core/Layout.h"
#include "core/NfoDocument.h"

#include <algorithm>

namespace nfo {

namespace {

constexpr std::size_t SauceSize = 128;
constexpr std::size_t SauceCommentCount = 104;
constexpr std::size_t CommentHeaderSize = 5;
constexpr std::size_t CommentLineSize = 64;
constexpr char EndOfFile = '\x1A';
constexpr char Escape = '\x1B';
constexpr std::size_t TabStop = 8;
constexpr const char* AnsiRemoved = "ANSI codes were removed";

// Cursor moves and tabs may add no more spaces than this in all, so that a
// small hostile file cannot make a picture of gigabytes.
constexpr std::size_t MaxAddedSpaces = MaxPictureInputBytes;

constexpr std::size_t SauceDataType = 94;
constexpr std::size_t SauceFileType = 95;
constexpr std::size_t SauceWidth = 96;
constexpr std::size_t SauceFlags = 105;
constexpr unsigned char CharacterData = 1;
constexpr unsigned char LastTextFileType = 2; // ASCII, ANSi, ANSiMation

bool HasSauce(std::string_view bytes)
{
    return bytes.size() >= SauceSize && bytes.substr(bytes.size() - SauceSize, 7) == "SAUCE00";
}

// The terminal a SAUCE record of text art names; 80 columns without one.
TAnsiTerminal SauceTerminal(std::string_view bytes)
{
    TAnsiTerminal terminal;
    if (!HasSauce(bytes))
        return terminal;
    const std::string_view record = bytes.substr(bytes.size() - SauceSize);
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(record[k]); };
    if (at(SauceDataType) != CharacterData || at(SauceFileType) > LastTextFileType)
        return terminal;
    const std::size_t width = at(SauceWidth) | at(SauceWidth + 1) << 8;
    if (width > 0)
        terminal.Columns = std::min(width, MaxPictureColumns);
    terminal.IceColours = (at(SauceFlags) & 1) != 0;
    return terminal;
}

std::string_view WithoutSauce(std::string_view bytes)
{
    if (!HasSauce(bytes))
        return bytes;
    std::size_t end = bytes.size() - SauceSize;
    const auto comments = static_cast<unsigned char>(bytes[end + SauceCommentCount]);
    const std::size_t commentSize = CommentHeaderSize + CommentLineSize * comments;
    if (comments > 0 && end >= commentSize && bytes.substr(end - commentSize, 5) == "COMNT")
        end -= commentSize;
    if (end > 0 && bytes[end - 1] == EndOfFile)
        --end;
    return bytes.substr(0, end);
}

enum class TEncoding { Utf8, Utf16Le, Utf16Be };

const char* EncodingName(TEncoding encoding)
{
    return encoding == TEncoding::Utf8 ? "UTF-8" : "UTF-16";
}

std::optional<char32_t> NextUtf16(std::string_view in, std::size_t& pos, bool bigEndian)
{
    const auto unitAt = [&](std::size_t p) -> std::optional<char32_t> {
        if (in.size() - p < 2)
            return std::nullopt;
        const auto a = static_cast<unsigned char>(in[p]);
        const auto b = static_cast<unsigned char>(in[p + 1]);
        return static_cast<char32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    const std::optional<char32_t> first = unitAt(pos);
    if (!first || (*first >= 0xDC00 && *first <= 0xDFFF))
        return std::nullopt;
    if (*first < 0xD800 || *first > 0xDBFF) {
        pos += 2;
        return first;
    }
    const std::optional<char32_t> second = unitAt(pos + 2);
    if (!second || *second < 0xDC00 || *second > 0xDFFF)
        return std::nullopt;
    pos += 4;
    return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
}

struct TDecoded {
    std::string Bytes;
    std::optional<std::string> Error;
};

// Each character as its code page 437 byte; stops at the first one that is
// malformed or has no byte, naming it and its line (breaks counted as
// NormaliseLineBreaks makes them).
TDecoded Decode(std::string_view in, TEncoding encoding)
{
    TDecoded out;
    out.Bytes.reserve(encoding == TEncoding::Utf8 ? in.size() : in.size() / 2);
    std::size_t line = 1;
    bool afterCr = false;
    for (std::size_t pos = 0; pos < in.size();) {
        const std::optional<char32_t> ch = encoding == TEncoding::Utf8
            ? NextUtf8(in, pos)
            : NextUtf16(in, pos, encoding == TEncoding::Utf16Be);
        if (!ch) {
            out.Error = "line " + std::to_string(line) + " is not valid " + EncodingName(encoding);
            return out;
        }
        // Below 0x80 a character is its own byte; the glyph table would send
        // the control characters elsewhere.
        const std::optional<unsigned char> byte = *ch < 0x80 ? static_cast<unsigned char>(*ch) : UnicodeToCp437(*ch);
        if (!byte) {
            out.Error = CodePointName(*ch) + " on line " + std::to_string(line) + " has no code page 437 character";
            return out;
        }
        out.Bytes += static_cast<char>(*byte);
        if (*ch == '\r' || (*ch == '\n' && !afterCr))
            ++line;
        afterCr = *ch == '\r';
    }
    return out;
}

// The encoding a byte-order mark at the start names; the mark is taken off.
std::optional<TEncoding> TakeMark(std::string_view& bytes)
{
    struct TMark {
        std::string_view Bytes;
        TEncoding Encoding;
    };
    static constexpr TMark Marks[] = {
        {"\xEF\xBB\xBF", TEncoding::Utf8},
        {"\xFF\xFE", TEncoding::Utf16Le},
        {"\xFE\xFF", TEncoding::Utf16Be},
    };
    for (const TMark& mark : Marks) {
        if (bytes.substr(0, mark.Bytes.size()) == mark.Bytes) {
            bytes.remove_prefix(mark.Bytes.size());
            return mark.Encoding;
        }
    }
    return std::nullopt;
}

// The file's characters as code page 437 bytes: by its mark, as UTF-8 when
// that reads it whole, or as they are.
TDecoded DecodeFile(std::string_view bytes)
{
    if (const std::optional<TEncoding> encoding = TakeMark(bytes))
        return Decode(bytes, *encoding);
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return {std::string(bytes), std::nullopt};
    // Real code page 437 art is almost never valid UTF-8; when it is by
    // accident and some character has no glyph, it stays as it is.
    TDecoded utf8 = Decode(bytes, TEncoding::Utf8);
    if (utf8.Error)
        return {std::string(bytes), std::nullopt};
    return utf8;
}

struct TExpanded {
    std::string Bytes;
    bool CodesRemoved = false;
    bool OverBudget = false;
};

bool InRange(char c, unsigned char low, unsigned char high)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= low && b <= high;
}

// Removes every complete ESC [ parameters intermediates final sequence; a
// cursor forward (ESC [ n C) becomes n spaces. An ESC that starts no complete
// sequence is the glyph of 0x1B and stays.
TExpanded RemoveAnsiCodes(std::string text, std::size_t& addedSpaces)
{
    TExpanded out;
    if (text.find(Escape) == std::string::npos) {
        out.Bytes = std::move(text);
        return out;
    }
    const std::string_view in = text;
    out.Bytes.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t esc = in.find(Escape, i);
        out.Bytes.append(in.substr(i, esc == std::string_view::npos ? std::string_view::npos : esc - i));
        if (esc == std::string_view::npos)
            break;
        const std::optional<TCsi> csi = CsiAt(in, esc);
        if (!csi) {
            out.Bytes += Escape;
            i = esc + 1;
            continue;
        }
        out.CodesRemoved = true;
        const std::string_view params = csi->Parameters;
        const bool plainNumber = std::all_of(params.begin(), params.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (csi->Final == 'C' && csi->Intermediates.empty() && plainNumber) {
            std::size_t n = 0;
            for (char c : params)
                n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(c - '0'), MaxPictureColumns);
            // No number and 0 both mean one column, as terminals take them.
            n = std::max<std::size_t>(n, 1);
            addedSpaces += n;
            if (addedSpaces > MaxAddedSpaces) {
                out.OverBudget = true;
                return out;
            }
            out.Bytes.append(n, ' ');
        }
        i = csi->End;
    }
    return out;
}

// Tabs to spaces up to the next multiple of TabStop columns of their line.
TExpanded ExpandTabs(std::string in, std::size_t& addedSpaces)
{
    TExpanded out;
    if (in.find('\t') == std::string::npos) {
        out.Bytes = std::move(in);
        return out;
    }
    out.Bytes.reserve(in.size());
    std::size_t column = 0;
    for (char c : in) {
        if (c == '\t') {
            const std::size_t n = TabStop - column % TabStop;
            addedSpaces += n - 1;
            if (addedSpaces > MaxAddedSpaces) {
                out.OverBudget = true;
                return out;
            }
            out.Bytes.append(n, ' ');
            column += n;
        } else {
            out.Bytes += c;
            column = c == '\r' || c == '\n' ? 0 : column + 1;
        }
    }
    return out;
}

TPictureImport Refused(std::string error)
{
    TPictureImport result;
    result.Error = std::move(error);
    return result;
}

bool ContainsAnsiCodes(std::string_view text)
{
    for (std::size_t esc = text.find(Escape); esc != std::string_view::npos; esc = text.find(Escape, esc + 1)) {
        if (CsiAt(text, esc))
            return true;
    }
    return false;
}

void WarnIfWide(TPictureImport& result)
{
    std::size_t width = 0;
    ForEachCrLfLine(result.Bytes, [&](std::string_view line) { width = std::max(width, line.size()); });
    if (width > static_cast<std::size_t>(SheetWidth))
        result.Warnings.push_back("the picture is " + std::to_string(width) + " columns wide, wider than the " +
                                  std::to_string(SheetWidth) + " of the sheet");
}

// Decoded text that is not played: breaks made uniform (cut at the first zero
// byte), codes removed, tabs expanded.
TPictureImport ImportText(std::string text)
{
    TPictureImport result;
    std::size_t addedSpaces = 0;
    TExpanded withoutCodes = RemoveAnsiCodes(NormaliseLineBreaks(text), addedSpaces);
    text = std::string();
    if (withoutCodes.CodesRemoved)
        result.Warnings.emplace_back(AnsiRemoved);
    TExpanded expanded = withoutCodes.OverBudget ? std::move(withoutCodes)
                                                 : ExpandTabs(std::move(withoutCodes.Bytes), addedSpaces);
    if (expanded.OverBudget)
        return Refused("the picture's cursor moves and tabs make more than " + std::to_string(MaxAddedSpaces >> 20) +
                       " MiB of spaces");
    result.Bytes = std::move(expanded.Bytes);
    WarnIfWide(result);
    return result;
}

constexpr char FullBlock = '\xDB';

// Luma (ITU-R BT.601) of a colour, 0 to 255.
int Brightness(TRgb colour)
{
    return (299 * colour.R + 587 * colour.G + 114 * colour.B) / 1000;
}

// Below this a colour counts as black.
constexpr int BlackBelow = 16;

char ShadeOf(int brightness)
{
    if (brightness < BlackBelow)
        return ' ';
    if (brightness < 96)
        return '\xB0';
    if (brightness < 160)
        return '\xB1';
    if (brightness < 240)
        return '\xB2';
    return FullBlock;
}

bool IsHalfBlock(char glyph)
{
    return glyph == '\xDC' || glyph == '\xDD' || glyph == '\xDE' || glyph == '\xDF';
}

// The byte that shows `cell` on a sheet without colours; `shaded` is set when
// a colour had to become a shade.
char SheetByte(const TAnsiCell& cell, bool& shaded)
{
    const char glyph = cell.Fg == cell.Bg ? ' ' : cell.Glyph;
    const int background = Brightness(cell.Bg);
    if (background < BlackBelow)
        return glyph;
    int shown = 0;
    if (glyph == ' ')
        shown = background;
    else if (glyph == FullBlock)
        shown = Brightness(cell.Fg);
    else if (IsHalfBlock(glyph))
        // Half of the cell is the background, so it is never black.
        shown = std::max((Brightness(cell.Fg) + background) / 2, BlackBelow);
    else
        return glyph;
    const char shade = ShadeOf(shown);
    shaded = shaded || shade != cell.Glyph;
    return shade;
}

TPictureImport ImportPlayed(const TAnsiRows& rows)
{
    TPictureImport result;
    result.Warnings.emplace_back(AnsiRemoved);
    bool shaded = false;
    std::string line;
    std::size_t keptSize = 0;
    for (const std::vector<TAnsiCell>& row : rows) {
        line.clear();
        for (const TAnsiCell& cell : row)
            line += SheetByte(cell, shaded);
        line.erase(line.find_last_not_of(' ') + 1);
        result.Bytes += line;
        result.Bytes += "\r\n";
        if (!line.empty())
            keptSize = result.Bytes.size();
    }
    result.Bytes.resize(keptSize);
    if (shaded)
        result.Warnings.emplace_back("colours were turned into shades");
    WarnIfWide(result);
    return result;
}

} // namespace

std::optional<TCsi> CsiAt(std::string_view text, std::size_t esc)
{
    std::size_t j = esc + 1;
    if (j >= text.size() || text[j] != '[')
        return std::nullopt;
    const std::size_t paramStart = ++j;
    while (j < text.size() && InRange(text[j], 0x30, 0x3F))
        ++j;
    const std::size_t intermediateStart = j;
    while (j < text.size() && InRange(text[j], 0x20, 0x2F))
        ++j;
    if (j >= text.size() || !InRange(text[j], 0x40, 0x7E))
        return std::nullopt;
    return TCsi{text.substr(paramStart, intermediateStart - paramStart),
                text.substr(intermediateStart, j - intermediateStart), text[j], j + 1};
}

TPictureImport ImportPicture(std::string_view fileBytes)
{
    TDecoded decoded = DecodeFile(WithoutSauce(fileBytes));
    if (decoded.Error)
        return Refused(*decoded.Error);
    return ImportText(std::move(decoded.Bytes));
}

TPictureImport ImportPicture(std::string_view fileBytes, const TAnsiPlayer& play)
{
    TDecoded decoded = DecodeFile(WithoutSauce(fileBytes));
    if (decoded.Error)
        return Refused(*decoded.Error);
    // Taken off as a character, so that UTF-16 keeps its pairs of bytes.
    if (!HasSauce(fileBytes) && decoded.Bytes.ends_with(EndOfFile))
        decoded.Bytes.pop_back();
    const std::string_view art = std::string_view(decoded.Bytes).substr(0, decoded.Bytes.find(EndOfFile));
    if (!ContainsAnsiCodes(art))
        return ImportText(std::move(decoded.Bytes));
    const TAnsiPlay played = play(art, SauceTerminal(fileBytes));
    if (played.Exceeded == TAnsiLimit::Cells)
        return Refused("the picture's terminal draws more than " + std::to_string(MaxAnsiCells) + " cells");
    if (played.Exceeded == TAnsiLimit::Work)
        return Refused("the picture makes its terminal write, erase or move more than " +
                       std::to_string(AnsiWorkBudget(art.size())) + " cells (" + std::to_string(AnsiWorkPerByte) +
                       " for each of its " + std::to_string(art.size()) + " bytes and " +
                       std::to_string(AnsiWorkAllowance) + " more)");
    return ImportPlayed(played.Rows);
}

} // namespace nfo
