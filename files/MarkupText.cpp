/*
 * Turns code page 437 text into escaped UTF-8 markup, with links, and builds the CSS rule that
 * carries the cell font. Rows are written in pieces, plain text and link text alike, through one
 * escaping routine, so both show the same glyphs. All output is appended to the caller's string,
 * and no state is kept between calls.
 */
#include "files/MarkupText.h"

#include "core/CellFonts.h"
#include "core/Cp437.h"
#include "files/UrlFinder.h"

namespace nfo {

namespace {

void AppendBase64(std::string& out, std::string_view bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for input shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += Digits[v >> 18];
        out += Digits[v >> 12 & 63];
        out += Digits[v >> 6 & 63];
        out += Digits[v & 63];
    }
    // One or two bytes are left over and padded to four digits: the single byte 0x4D gives 19 and
    // 16, so "TQ==".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += Digits[v >> 18];
        out += Digits[v >> 12 & 63];
        out += two ? Digits[v >> 6 & 63] : '=';
        out += '=';
    }
}

} // namespace

void AppendMarkupText(std::string& out, std::string_view text)
{
    for (const char byte : text) {
        switch (byte) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\0': out += ' '; break;
        default:
            // Control bytes, a line feed included, become glyphs here, so row breaks must come
            // from the caller.
            if (static_cast<unsigned char>(byte) >= 0x20 && static_cast<unsigned char>(byte) < 0x7F)
                out += byte;
            else
                AppendUtf8(out, Cp437ToUnicode(static_cast<unsigned char>(byte)));
        }
    }
}

void AppendMarkupRow(std::string& out, std::span<const std::string_view> lines, std::size_t row)
{
    const std::string_view line = lines[row];
    std::size_t done = 0;
    // The addresses must come in order and not overlap, or url.Start - done would wrap around.
    for (const TUrl& url : FindUrls(lines, row)) {
        AppendMarkupText(out, line.substr(done, url.Start - done));
        out += "<a href=\"";
        AppendMarkupText(out, url.Target);
        out += "\">";
        AppendMarkupText(out, line.substr(url.Start, url.Length));
        out += "</a>";
        done = url.Start + url.Length;
    }
    AppendMarkupText(out, line.substr(done));
}

std::string CellFontFaceRule()
{
    std::string rule = "@font-face{font-family:\"";
    rule += ConsoleCellFontFamily;
    rule += "\";font-display:block;src:url(data:font/ttf;base64,";
    AppendBase64(rule, ConsoleCellFont());
    rule += ") format(\"truetype\")}";
    return rule;
}

} // namespace nfo
