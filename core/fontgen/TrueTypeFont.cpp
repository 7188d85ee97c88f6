#include "core/fontgen/TrueTypeFont.h"

#include "core/Cp437.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace nfo::fontgen {
namespace {

// Big-endian table data, as TrueType wants it.
class TTableWriter {
public:
    void U8(unsigned v) { FData.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v)
    {
        U8(v >> 8);
        U8(v);
    }
    void S16(int v) { U16(static_cast<unsigned>(v) & 0xFFFF); }
    void U32(std::uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Tag(const std::string& tag) { FData.append(tag, 0, 4); }
    void Zeros(std::size_t count) { FData.append(count, '\0'); }
    void Pad4() { Zeros((4 - FData.size() % 4) % 4); }
    void Put(const std::string& bytes) { FData += bytes; }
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

int Log2Floor(unsigned v)
{
    int log = 0;
    while (v >>= 1)
        ++log;
    return log;
}

struct TRect {
    int X0, Y0, X1, Y1; // font units, y upwards
};

// The lit pixels of one glyph as rectangles: runs of a row, merged with the
// same run of the rows below.
std::vector<TRect> GlyphRects(const TBitmapStrike& strike, unsigned char byte, int unitsPerPixel)
{
    std::vector<TRect> done;
    std::map<std::pair<int, int>, TRect> open; // by run, rectangles reaching the last row
    for (int y = 0; y < strike.Height; ++y) {
        const int top = (strike.Ascent - y) * unitsPerPixel;
        const int bottom = top - unitsPerPixel;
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
                open.erase(it);
            } else {
                next.emplace(run, TRect{x * unitsPerPixel, bottom, end * unitsPerPixel, top});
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

// One 'glyf' entry and the figures the other tables need of it.
struct TOutline {
    std::string Data; // empty for a blank glyph
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int Points = 0;
    int Contours = 0;
};

TOutline EncodeOutline(const std::vector<TRect>& rects)
{
    TOutline outline;
    if (rects.empty())
        return outline;
    outline.XMin = outline.YMin = 1 << 30;
    outline.XMax = outline.YMax = -(1 << 30);
    for (const TRect& r : rects) {
        outline.XMin = std::min(outline.XMin, r.X0);
        outline.YMin = std::min(outline.YMin, r.Y0);
        outline.XMax = std::max(outline.XMax, r.X1);
        outline.YMax = std::max(outline.YMax, r.Y1);
    }
    outline.Contours = static_cast<int>(rects.size());
    outline.Points = outline.Contours * 4;

    TTableWriter w;
    w.S16(outline.Contours);
    w.S16(outline.XMin);
    w.S16(outline.YMin);
    w.S16(outline.XMax);
    w.S16(outline.YMax);
    for (int c = 0; c < outline.Contours; ++c)
        w.U16(static_cast<unsigned>(c * 4 + 3));
    w.U16(0); // no instructions
    // Clockwise, as TrueType fills: bottom left, top left, top right, bottom right.
    std::vector<std::pair<int, int>> points;
    for (const TRect& r : rects)
        points.insert(points.end(), {{r.X0, r.Y0}, {r.X0, r.Y1}, {r.X1, r.Y1}, {r.X1, r.Y0}});
    for (std::size_t i = 0; i < points.size(); ++i)
        w.U8(0x01); // on the curve, coordinates as 16-bit deltas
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
    w.Pad4();
    outline.Data = w.Data();
    return outline;
}

// What the tables share: the glyphs, the character map and the metrics.
struct TFace {
    std::string Family;
    bool Bold = false;
    int UnitsPerPixel = 0;
    int UnitsPerEm = 0;
    int Ascender = 0;
    int Descender = 0; // negative, below the baseline
    int Advance = 0;
    /// Glyph 0 is the blank .notdef; glyph 1 + b shows byte b.
    std::vector<TOutline> Glyphs;
    /// {character, glyph} by character, ending in the 0xFFFF segment 'cmap' wants.
    std::vector<std::pair<unsigned, unsigned>> CharMap;
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int MaxPoints = 0, MaxContours = 0;

    unsigned GlyphCount() const { return static_cast<unsigned>(Glyphs.size()); }
};

TFace MakeFace(const TBitmapStrike& strike, const TCellFontStyle& style)
{
    TFace face;
    face.Family = style.Family;
    face.Bold = style.Bold;
    face.UnitsPerPixel = style.UnitsPerPixel;
    face.UnitsPerEm = strike.Height * style.UnitsPerPixel;
    face.Ascender = strike.Ascent * style.UnitsPerPixel;
    face.Descender = (strike.Ascent - strike.Height) * style.UnitsPerPixel;
    face.Advance = strike.Width * style.UnitsPerPixel + style.ExtraAdvance;

    face.Glyphs.resize(257);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        face.Glyphs[static_cast<std::size_t>(b + 1)] = EncodeOutline(GlyphRects(strike, byte, style.UnitsPerPixel));
        face.CharMap.emplace_back(static_cast<unsigned>(Cp437ToUnicode(byte)), static_cast<unsigned>(b + 1));
    }
    std::sort(face.CharMap.begin(), face.CharMap.end());
    face.CharMap.emplace_back(0xFFFFu, 0u);

    face.XMin = 0;
    face.YMin = face.Descender;
    face.XMax = face.Advance;
    face.YMax = face.Ascender;
    for (const TOutline& g : face.Glyphs) {
        face.MaxPoints = std::max(face.MaxPoints, g.Points);
        face.MaxContours = std::max(face.MaxContours, g.Contours);
        if (g.Contours > 0) {
            face.XMin = std::min(face.XMin, g.XMin);
            face.YMin = std::min(face.YMin, g.YMin);
            face.XMax = std::max(face.XMax, g.XMax);
            face.YMax = std::max(face.YMax, g.YMax);
        }
    }
    return face;
}

std::string GlyfTable(const TFace& face)
{
    TTableWriter glyf;
    for (const TOutline& g : face.Glyphs)
        glyf.Put(g.Data);
    return glyf.Data();
}

// Long offsets into 'glyf', one more than there are glyphs.
std::string LocaTable(const TFace& face)
{
    TTableWriter loca;
    std::uint32_t offset = 0;
    for (const TOutline& g : face.Glyphs) {
        loca.U32(offset);
        offset += static_cast<std::uint32_t>(g.Data.size());
    }
    loca.U32(offset);
    return loca.Data();
}

std::string HmtxTable(const TFace& face)
{
    TTableWriter hmtx;
    for (const TOutline& g : face.Glyphs) {
        hmtx.U16(static_cast<unsigned>(face.Advance));
        hmtx.S16(g.Contours > 0 ? g.XMin : 0);
    }
    return hmtx.Data();
}

// Format 4 under Windows Unicode BMP, one segment per character: the glyphs are few.
std::string CmapTable(const TFace& face)
{
    const unsigned segments = static_cast<unsigned>(face.CharMap.size());
    const unsigned searchRange = 2u << Log2Floor(segments);
    TTableWriter sub;
    sub.U16(4);
    sub.U16(16 + 8 * segments);
    sub.U16(0);
    sub.U16(segments * 2);
    sub.U16(searchRange);
    sub.U16(static_cast<unsigned>(Log2Floor(searchRange / 2)));
    sub.U16(segments * 2 - searchRange);
    for (const auto& [ch, glyph] : face.CharMap)
        sub.U16(ch); // end codes
    sub.U16(0);
    for (const auto& [ch, glyph] : face.CharMap)
        sub.U16(ch); // start codes
    for (const auto& [ch, glyph] : face.CharMap)
        sub.U16(ch == 0xFFFF ? 1 : (glyph - ch) & 0xFFFF); // deltas
    for (std::size_t i = 0; i < face.CharMap.size(); ++i)
        sub.U16(0); // no range offsets

    TTableWriter cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.Put(sub.Data());
    return cmap.Data();
}

std::string HeadTable(const TFace& face)
{
    TTableWriter head;
    head.U16(1);
    head.U16(0);
    head.U32(0x00010000);
    head.U32(0); // checksum adjustment, set when the font is put together
    head.U32(0x5F0F3CF5);
    head.U16(0x0003); // baseline at y = 0, left side bearing at x = 0; any size, not whole pixels only
    head.U16(static_cast<unsigned>(face.UnitsPerEm));
    head.Zeros(16); // created, modified: none, so that a build gives the same bytes
    head.S16(face.XMin);
    head.S16(face.YMin);
    head.S16(face.XMax);
    head.S16(face.YMax);
    head.U16(face.Bold ? 1 : 0);
    head.U16(8);
    head.S16(2);
    head.S16(1); // long offsets in 'loca'
    head.S16(0);
    return head.Data();
}

std::string HheaTable(const TFace& face)
{
    TTableWriter hhea;
    hhea.U32(0x00010000);
    hhea.S16(face.Ascender);
    hhea.S16(face.Descender);
    hhea.S16(0); // no line gap: rows touch
    hhea.U16(static_cast<unsigned>(face.Advance));
    hhea.S16(face.XMin);
    hhea.S16(face.Advance - face.XMax);
    hhea.S16(face.XMax);
    hhea.S16(1); // upright caret
    hhea.S16(0);
    hhea.S16(0);
    hhea.Zeros(8);
    hhea.S16(0);
    hhea.U16(face.GlyphCount()); // every glyph has its own metrics
    return hhea.Data();
}

std::string MaxpTable(const TFace& face)
{
    TTableWriter maxp;
    maxp.U32(0x00010000);
    maxp.U16(face.GlyphCount());
    maxp.U16(static_cast<unsigned>(face.MaxPoints));
    maxp.U16(static_cast<unsigned>(face.MaxContours));
    maxp.U16(0); // no composite glyphs
    maxp.U16(0);
    maxp.U16(2); // zones
    maxp.Zeros(8); // no twilight points, storage, functions or instruction definitions
    maxp.U16(2); // stack elements, for 'prep'
    maxp.Zeros(6); // no glyph instructions, no composite glyphs
    return maxp.Data();
}

std::string Os2Table(const TFace& face)
{
    TTableWriter os2;
    os2.U16(4);
    os2.S16(face.Advance);
    os2.U16(face.Bold ? 700 : 400);
    os2.U16(5);
    os2.U16(0); // installable
    for (int i = 0; i < 8; ++i)
        os2.S16(i % 4 < 2 ? face.UnitsPerEm / 2 : 0); // sub- and superscript sizes and offsets
    os2.S16(face.UnitsPerPixel);
    os2.S16(face.Ascender / 3);
    os2.S16(0);
    os2.U8(2); // PANOSE: text, ..., monospaced
    os2.U8(0);
    os2.U8(face.Bold ? 8 : 6);
    os2.U8(9);
    os2.Zeros(6);
    os2.Zeros(16); // Unicode ranges
    os2.Tag("NONE");
    os2.U16(face.Bold ? 0x20 | 0x80 : 0x40 | 0x80); // bold or regular, typographic metrics
    os2.U16(face.CharMap.front().first);
    os2.U16(0xFFFF);
    os2.S16(face.Ascender);
    os2.S16(face.Descender);
    os2.S16(0);
    os2.U16(static_cast<unsigned>(face.Ascender));
    os2.U16(static_cast<unsigned>(-face.Descender));
    os2.U32(1); // Latin 1
    os2.U32(0x80000000u); // code page 437
    os2.S16(face.Ascender / 2);
    os2.S16(face.Ascender);
    os2.U16(0);
    os2.U16(0x20);
    os2.U16(1);
    return os2.Data();
}

// The control value program: grid-fitting off (INSTCTRL selector 1). Squares on
// whole pixels need no hinting, and FreeType would run its auto-hinter on a
// font with no program at all and move their edges.
std::string PrepTable()
{
    TTableWriter prep;
    prep.U8(0xB1); // PUSHB[1]: value 1, selector 1
    prep.U8(1);
    prep.U8(1);
    prep.U8(0x8E); // INSTCTRL
    return prep.Data();
}

std::string PostTable(const TFace& face)
{
    TTableWriter post;
    post.U32(0x00030000); // no glyph names
    post.U32(0);
    post.S16(face.Descender / 2);
    post.S16(face.UnitsPerPixel);
    post.U32(1); // fixed pitch
    post.Zeros(16);
    return post.Data();
}

// UTF-16BE, as the Windows names of a 'name' table are stored; the names are ASCII.
std::string Utf16Be(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        out += '\0';
        out += ch;
    }
    return out;
}

std::string NameTable(const TFace& face)
{
    const std::string style = face.Bold ? "Bold" : "Regular";
    std::string postScript = face.Family + '-' + style;
    std::erase(postScript, ' ');
    const std::vector<std::pair<unsigned, std::string>> names{
        {1, face.Family},
        {2, style},
        {3, postScript},
        {4, face.Family + ' ' + style},
        {5, "Version 1.0"},
        {6, postScript},
    };
    TTableWriter name, strings;
    name.U16(0);
    name.U16(static_cast<unsigned>(names.size()));
    name.U16(static_cast<unsigned>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        const std::string encoded = Utf16Be(text);
        name.U16(3); // Windows, Unicode BMP, US English
        name.U16(1);
        name.U16(0x0409);
        name.U16(id);
        name.U16(static_cast<unsigned>(encoded.size()));
        name.U16(static_cast<unsigned>(strings.Size()));
        strings.Put(encoded);
    }
    name.Put(strings.Data());
    return name.Data();
}

// The table directory, tags in order, each table on a 4-byte boundary, and the
// whole font's checksum in 'head'.
std::string FontFile(const std::map<std::string, std::string>& tables)
{
    const unsigned count = static_cast<unsigned>(tables.size());
    const unsigned searchRange = 16u << Log2Floor(count);
    TTableWriter font;
    font.U32(0x00010000);
    font.U16(count);
    font.U16(searchRange);
    font.U16(static_cast<unsigned>(Log2Floor(count)));
    font.U16(count * 16 - searchRange);
    std::size_t offset = 12 + 16 * count;
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        font.Tag(tag);
        font.U32(Checksum(data));
        font.U32(static_cast<std::uint32_t>(offset));
        font.U32(static_cast<std::uint32_t>(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
        font.Put(data);
        font.Pad4();
    }
    font.PutU32At(headOffset + 8, 0xB1B0AFBAu - Checksum(font.Data()));
    return font.Data();
}

} // namespace

std::string CellFont(const TBitmapStrike& strike, const TCellFontStyle& style)
{
    const TFace face = MakeFace(strike, style);
    return FontFile({
        {"OS/2", Os2Table(face)},
        {"cmap", CmapTable(face)},
        {"glyf", GlyfTable(face)},
        {"head", HeadTable(face)},
        {"hhea", HheaTable(face)},
        {"hmtx", HmtxTable(face)},
        {"loca", LocaTable(face)},
        {"maxp", MaxpTable(face)},
        {"name", NameTable(face)},
        {"post", PostTable(face)},
        {"prep", PrepTable()},
    });
}

} // namespace nfo::fontgen
