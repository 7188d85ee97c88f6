/*
 * Builds a complete TrueType font in memory from a bitmap strike of 256 glyphs. The lit pixels of
 * a byte become rectangles in font units, the rectangles become a 'glyf' entry, and BuildCellFont
 * gathers the finished tables in a map by tag and writes them out behind a directory. TWriter is
 * the byte buffer for each of these steps. The checksum of the file is patched in last, because it
 * covers the bytes on both sides of itself. The advance, ascender and descender are computed once
 * and repeated in several tables that must agree.
 */
#include "ui/CellFont.h"

#include "core/Cp437.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace nfo::ui {
namespace {

// Font units per strike pixel: squares on whole units stay exact at any size.
constexpr int UnitsPerPixel = 128;

// Big-endian table data, as TrueType wants it.
class TWriter {
public:
    void U8(unsigned v) { FData.push_back(static_cast<char>(v & 0xFF)); }
    // U8 keeps the low eight bits of what it gets, so higher bits are dropped here: 0x12345 is
    // written as 23 45.
    void U16(unsigned v)
    {
        U8(v >> 8);
        U8(v);
    }
    // Negative values go out in two's complement: -128 becomes 0xFF80.
    void S16(int v) { U16(static_cast<unsigned>(v) & 0xFFFF); }
    void U32(std::uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    // Takes four bytes without looking for an end, so the tag must have at least four characters.
    void Tag(const char* tag) { FData.append(tag, 4); }
    void Zeros(std::size_t count) { FData.append(count, '\0'); }
    // The outer remainder leaves an aligned buffer alone: 34 bytes get 2 zeros, 36 bytes get none.
    void Pad4() { Zeros((4 - FData.size() % 4) % 4); }
    void Put(const std::string& bytes) { FData += bytes; }
    // Overwrites four bytes that are already there, so nothing behind them moves; at + 3 must lie
    // inside the buffer.
    void PutU32At(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FData[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
    std::size_t Size() const { return FData.size(); }
    const std::string& Data() const { return FData; }

private:
    std::string FData;
};

// Sums the data as big-endian 32-bit words modulo 2^32. Bytes missing from the last word count as
// zero, so the sum is the same with or without the padding of Pad4.
std::uint32_t Checksum(const std::string& data)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < data.size() ? static_cast<unsigned char>(data[i + j]) : 0u);
        sum += word;
    }
    return sum;
}

struct TRect {
    int X0, Y0, X1, Y1; // font units, y upwards
};

// The lit pixels of one glyph as rectangles: runs of a row, merged with the
// same run of the rows below.
std::vector<TRect> GlyphRects(const TBitmapStrike& strike, unsigned char byte)
{
    // A rectangle grows only while the very same run repeats. Columns 2 to 4 lit in rows 0 and 1,
    // then columns 2 to 5 in row 2, give two rectangles, one two rows high and one a single row.
    // Rectangles never overlap, so no pixel is outlined twice.
    std::vector<TRect> done;
    std::map<std::pair<int, int>, TRect> open; // by run, rectangles reaching the last row
    for (int y = 0; y < strike.Height; ++y) {
        // Rows count down from the top of the cell, units count up from the baseline: with an
        // ascent of 12, row 0 spans 1408 to 1536 and row 12 spans -128 to 0.
        const int top = (strike.Ascent - y) * UnitsPerPixel;
        const int bottom = top - UnitsPerPixel;
        std::map<std::pair<int, int>, TRect> next;
        for (int x = 0; x < strike.Width;) {
            if (!strike.IsLit(byte, x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < strike.Width && strike.IsLit(byte, end, y))
                ++end;
            const std::pair<int, int> run{x, end};
            if (auto it = open.find(run); it != open.end()) {
                TRect rect = it->second;
                rect.Y0 = bottom;
                next.emplace(run, rect);
                // What goes on leaves `open`, so after the row it holds just the rectangles that
                // ended above it.
                open.erase(it);
            } else {
                next.emplace(run, TRect{x * UnitsPerPixel, bottom, end * UnitsPerPixel, top});
            }
            x = end;
        }
        for (const auto& [run, rect] : open)
            done.push_back(rect);
        open = std::move(next);
    }
    for (const auto& [run, rect] : open)
        done.push_back(rect);
    return done;
}

struct TGlyph {
    std::string Data; // a 'glyf' entry, empty for a blank glyph
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int Points = 0;
    int Contours = 0;
};

// Writes one contour of four points per rectangle. Without rectangles Data stays empty, which
// 'loca' expresses as two equal offsets, the TrueType form of a glyph without an outline.
TGlyph EncodeGlyph(const std::vector<TRect>& rects)
{
    TGlyph glyph;
    if (rects.empty())
        return glyph;
    glyph.XMin = glyph.YMin = 1 << 30;
    glyph.XMax = glyph.YMax = -(1 << 30);
    for (const TRect& r : rects) {
        glyph.XMin = std::min(glyph.XMin, r.X0);
        glyph.YMin = std::min(glyph.YMin, r.Y0);
        glyph.XMax = std::max(glyph.XMax, r.X1);
        glyph.YMax = std::max(glyph.YMax, r.Y1);
    }
    glyph.Contours = static_cast<int>(rects.size());
    glyph.Points = glyph.Contours * 4;

    TWriter w;
    w.S16(glyph.Contours);
    w.S16(glyph.XMin);
    w.S16(glyph.YMin);
    w.S16(glyph.XMax);
    w.S16(glyph.YMax);
    // The index of each contour's last point: 3, 7, 11 and so on. Readers take the number of
    // points from the last one, so it must agree with the flags and coordinates below.
    for (int c = 0; c < glyph.Contours; ++c)
        w.U16(static_cast<unsigned>(c * 4 + 3));
    w.U16(0); // no instructions
    // Clockwise, as TrueType fills: bottom left, top left, top right, bottom right.
    std::vector<std::pair<int, int>> points;
    for (const TRect& r : rects)
        points.insert(points.end(), {{r.X0, r.Y0}, {r.X0, r.Y1}, {r.X1, r.Y1}, {r.X1, r.Y0}});
    for (std::size_t i = 0; i < points.size(); ++i)
        w.U8(0x01); // on the curve, coordinates as 16-bit deltas
    // A coordinate is stored as the difference from the point before, even across contours, so
    // `last` is reset only between x and y. A first rectangle from 128 to 256 across gives the x
    // deltas 128, 0, 128, 0.
    int last = 0;
    for (const auto& p : points) {
        w.S16(p.first - last);
        last = p.first;
    }
    last = 0;
    for (const auto& p : points) {
        w.S16(p.second - last);
        last = p.second;
    }
    // Keeps the offsets in 'loca' on 4-byte boundaries: a glyph of one rectangle takes 34 bytes
    // and is stored as 36.
    w.Pad4();
    glyph.Data = w.Data();
    return glyph;
}

// UTF-16BE, as the Windows names of a 'name' table are stored.
std::string Utf16Be(const QString& text)
{
    std::string out;
    for (const QChar ch : text) {
        out += static_cast<char>(ch.unicode() >> 8);
        out += static_cast<char>(ch.unicode() & 0xFF);
    }
    return out;
}

int Log2Floor(unsigned v)
{
    int log = 0;
    while (v >>= 1)
        ++log;
    return log;
}

} // namespace

TBitmapStrike::TBitmapStrike(int width, int height, int ascent)
    : Width(width)
    , Height(height)
    , Ascent(ascent)
    , Pixels(static_cast<std::size_t>(256 * width * height), 0)
{
}

// Glyphs lie one after another. In an 8 x 12 strike, pixel (3, 2) of byte 1 is at (1 * 12 + 2) * 8
// + 3 = 115. x and y must lie inside the cell, since a larger x would land in the next row.
bool TBitmapStrike::IsLit(unsigned char byte, int x, int y) const
{
    return Pixels[(static_cast<std::size_t>(byte) * static_cast<std::size_t>(Height) + static_cast<std::size_t>(y))
                   * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)] != 0;
}

void TBitmapStrike::Light(unsigned char byte, int x, int y)
{
    Pixels[(static_cast<std::size_t>(byte) * static_cast<std::size_t>(Height) + static_cast<std::size_t>(y))
           * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)] = 1;
}

// `bold` sets only weight fields, flags and names; the outlines come from the strike either way.
// The em is the cell height, so at a pixel size of Height one strike pixel covers one screen
// pixel. TrueType allows at most 16384 units per em, which is reached at a height of 128.
QByteArray BuildCellFont(const TBitmapStrike& strike, const QString& family, bool bold)
{
    // One unit over the cell: FreeType rounds the scale of a size like 8
    // pixels down and then cuts the advance to 1/64 pixel, which would make a
    // column a hair narrower than its whole pixels. The unit is cut away.
    const int advance = strike.Width * UnitsPerPixel + 1;
    const int ascender = strike.Ascent * UnitsPerPixel;
    const int descender = (strike.Ascent - strike.Height) * UnitsPerPixel;
    const int unitsPerEm = strike.Height * UnitsPerPixel;

    // Glyph 0 is the blank .notdef; glyph 1 + b shows byte b.
    constexpr int GlyphCount = 257;
    std::vector<TGlyph> glyphs(GlyphCount);
    for (int b = 0; b < 256; ++b)
        glyphs[static_cast<std::size_t>(b + 1)] = EncodeGlyph(GlyphRects(strike, static_cast<unsigned char>(b)));
    int maxPoints = 0, maxContours = 0;
    int xMin = 0, yMin = descender, xMax = advance, yMax = ascender;
    for (const TGlyph& g : glyphs) {
        maxPoints = std::max(maxPoints, g.Points);
        maxContours = std::max(maxContours, g.Contours);
        if (g.Contours > 0) {
            xMin = std::min(xMin, g.XMin);
            yMin = std::min(yMin, g.YMin);
            xMax = std::max(xMax, g.XMax);
            yMax = std::max(yMax, g.YMax);
        }
    }

    std::map<std::string, std::string> tables;

    TWriter glyf, loca;
    for (const TGlyph& g : glyphs) {
        // Taken before the glyph's data is added. A glyph's length is the difference to the next
        // entry, hence the extra entry after the loop.
        loca.U32(static_cast<std::uint32_t>(glyf.Size()));
        glyf.Put(g.Data);
    }
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));
    tables["glyf"] = glyf.Data();
    tables["loca"] = loca.Data();

    TWriter hmtx;
    for (const TGlyph& g : glyphs) {
        hmtx.U16(static_cast<unsigned>(advance));
        // The bearing is the outline's own left edge, which keeps the shape at its place within
        // the cell and fits the flag for it in 'head'.
        hmtx.S16(g.Contours > 0 ? g.XMin : 0);
    }
    tables["hmtx"] = hmtx.Data();

    // One segment per character of the table; the glyphs are few.
    std::vector<std::pair<unsigned, unsigned>> map; // character, glyph
    for (int b = 0; b < 256; ++b)
        map.emplace_back(static_cast<unsigned>(Cp437ToUnicode(static_cast<unsigned char>(b))), static_cast<unsigned>(b + 1));
    // Readers look characters up by binary search, so they must ascend; the closing segment 0xFFFF
    // that the format requires goes last.
    std::sort(map.begin(), map.end());
    map.emplace_back(0xFFFFu, 0u);
    {
        const unsigned segments = static_cast<unsigned>(map.size());
        const unsigned searchRange = 2u << Log2Floor(segments);
        TWriter sub;
        sub.U16(4);
        // The length in bytes: 16 for the fixed fields and the padding word, and 8 per segment for
        // its entries in the four arrays.
        sub.U16(16 + 8 * segments);
        sub.U16(0);
        sub.U16(segments * 2);
        // The search fields follow from the number of segments: 257 give a range of 512, a
        // selector of 8 and a shift of 514 - 512 = 2.
        sub.U16(searchRange);
        sub.U16(static_cast<unsigned>(Log2Floor(searchRange / 2)));
        sub.U16(segments * 2 - searchRange);
        for (const auto& [ch, glyph] : map)
            sub.U16(ch);
        sub.U16(0);
        for (const auto& [ch, glyph] : map)
            sub.U16(ch);
        // A reader adds this delta to the character modulo 65536. For U+2588 at glyph 220 it is
        // 0xDB54; for 0xFFFF the 1 wraps round to glyph 0, the blank one.
        for (const auto& [ch, glyph] : map)
            sub.U16(ch == 0xFFFF ? 1 : (glyph - ch) & 0xFFFF);
        for (std::size_t i = 0; i < map.size(); ++i)
            sub.U16(0);
        TWriter cmap;
        cmap.U16(0);
        cmap.U16(1);
        cmap.U16(3); // Windows, Unicode BMP
        cmap.U16(1);
        cmap.U32(12);
        cmap.Put(sub.Data());
        tables["cmap"] = cmap.Data();
    }

    TWriter head;
    head.U16(1);
    head.U16(0);
    head.U32(0x00010000);
    head.U32(0); // checksum adjustment, set below
    head.U32(0x5F0F3CF5);
    head.U16(0x0003); // baseline at y = 0, left side bearing at x = 0; any size, not whole pixels only
    head.U16(static_cast<unsigned>(unitsPerEm));
    head.Zeros(16); // created, modified
    head.S16(xMin);
    head.S16(yMin);
    head.S16(xMax);
    head.S16(yMax);
    // Has to agree with the weight and selection bits in 'OS/2' and with the style name below.
    head.U16(bold ? 1 : 0);
    head.U16(8);
    head.S16(2);
    head.S16(1); // long offsets in 'loca'
    head.S16(0);
    tables["head"] = head.Data();

    TWriter hhea;
    hhea.U32(0x00010000);
    hhea.S16(ascender);
    hhea.S16(descender);
    hhea.S16(0);
    hhea.U16(static_cast<unsigned>(advance));
    hhea.S16(xMin);
    hhea.S16(advance - xMax);
    hhea.S16(xMax);
    hhea.S16(1);
    hhea.S16(0);
    hhea.S16(0);
    hhea.Zeros(8);
    hhea.S16(0);
    hhea.U16(GlyphCount);
    tables["hhea"] = hhea.Data();

    TWriter maxp;
    maxp.U32(0x00010000);
    maxp.U16(GlyphCount);
    maxp.U16(static_cast<unsigned>(maxPoints));
    maxp.U16(static_cast<unsigned>(maxContours));
    maxp.U16(0);
    maxp.U16(0);
    maxp.U16(2);
    maxp.Zeros(16);
    tables["maxp"] = maxp.Data();

    TWriter os2;
    os2.U16(4);
    os2.S16(advance);
    os2.U16(bold ? 700 : 400);
    os2.U16(5);
    os2.U16(0); // installable
    for (int i = 0; i < 8; ++i)
        os2.S16(i % 4 < 2 ? unitsPerEm / 2 : 0); // sub- and superscript sizes and offsets
    os2.S16(UnitsPerPixel);
    os2.S16(ascender / 3);
    os2.S16(0);
    os2.U8(2); // PANOSE: text, ..., monospaced
    os2.U8(0);
    os2.U8(bold ? 8 : 6);
    os2.U8(9);
    os2.Zeros(6);
    os2.Zeros(16); // Unicode ranges
    os2.Tag("NONE");
    os2.U16(bold ? 0x20 | 0x80 : 0x40 | 0x80); // bold or regular, typographic metrics
    os2.U16(map.front().first);
    os2.U16(0xFFFF);
    // The same ascender and descender as in 'hhea' and again no line gap, so a line is one cell
    // high whichever set a system reads. The Windows descent counts downwards and is therefore
    // negated.
    os2.S16(ascender);
    os2.S16(descender);
    os2.S16(0);
    os2.U16(static_cast<unsigned>(ascender));
    os2.U16(static_cast<unsigned>(-descender));
    os2.U32(1); // Latin 1
    os2.U32(0x80000000u); // code page 437
    os2.S16(ascender / 2);
    os2.S16(ascender);
    os2.U16(0);
    os2.U16(0x20);
    os2.U16(1);
    tables["OS/2"] = os2.Data();

    TWriter post;
    post.U32(0x00030000);
    post.U32(0);
    post.S16(descender / 2);
    post.S16(UnitsPerPixel);
    post.U32(1); // fixed pitch
    post.Zeros(16);
    tables["post"] = post.Data();

    {
        const QString style = bold ? QStringLiteral("Bold") : QStringLiteral("Regular");
        QString postScript = family + QLatin1Char('-') + style;
        // PostScript names may not contain spaces: "My Cell" in bold becomes MyCell-Bold.
        postScript.remove(QLatin1Char(' '));
        const std::vector<std::pair<unsigned, std::string>> names{
            {1, Utf16Be(family)},
            {2, Utf16Be(style)},
            {3, Utf16Be(postScript)},
            {4, Utf16Be(family + QLatin1Char(' ') + style)},
            {5, Utf16Be(QStringLiteral("Version 1.0"))},
            {6, Utf16Be(postScript)},
        };
        TWriter name, strings;
        name.U16(0);
        name.U16(static_cast<unsigned>(names.size()));
        name.U16(static_cast<unsigned>(6 + 12 * names.size()));
        for (const auto& [id, text] : names) {
            name.U16(3);
            name.U16(1);
            name.U16(0x0409);
            name.U16(id);
            name.U16(static_cast<unsigned>(text.size()));
            // The offset within the string storage, taken before the text joins it. Lengths and
            // offsets count bytes, two per UTF-16 unit.
            name.U16(static_cast<unsigned>(strings.Size()));
            strings.Put(text);
        }
        name.Put(strings.Data());
        tables["name"] = name.Data();
    }

    // The table directory, tags in order, each table on a 4-byte boundary.
    const unsigned count = static_cast<unsigned>(tables.size());
    const unsigned searchRange = 16u << Log2Floor(count);
    TWriter font;
    font.U32(0x00010000);
    font.U16(count);
    font.U16(searchRange);
    font.U16(static_cast<unsigned>(Log2Floor(count)));
    font.U16(count * 16 - searchRange);
    // The header takes 12 bytes and each entry 16, so ten tables start at 172, a multiple of four.
    // The loop that writes the data must visit the tables in the same order as this one, or the
    // offsets would be wrong; the sorted map gives both.
    std::size_t offset = 12 + 16 * count;
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        font.Tag(tag.c_str());
        font.U32(Checksum(data));
        font.U32(static_cast<std::uint32_t>(offset));
        font.U32(static_cast<std::uint32_t>(data.size()));
        if (tag == "head")
            headOffset = offset;
        // The entry keeps the true length while the offset moves by the padded one, as Pad4 does
        // below: the 54 bytes of 'head' take up 56.
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
        font.Put(data);
        font.Pad4();
    }
    // The field lies 8 bytes into 'head' and was still zero for the table's checksum and for the
    // sum taken here. The subtraction wraps modulo 2^32, so that the finished file adds up to
    // 0xB1B0AFBA.
    font.PutU32At(headOffset + 8, 0xB1B0AFBAu - Checksum(font.Data()));
    return QByteArray(font.Data().data(), static_cast<qsizetype>(font.Size()));
}

} // namespace nfo::ui
