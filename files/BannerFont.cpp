#include "files/BannerFont.h"

#include "core/AsciiCase.h"
#include "files/BannerFontSeams.h"

#include "core/Cp437.h"
#include "core/Layout.h"
#include "files/FileIo.h"
#include "files/SharedLibrary.h"

#include <caca.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <tuple>

namespace nfo {

detail::TBannerFontSeams detail::BannerFontSeams;

namespace {

// libcaca, opened the first time a font is read.
struct TCaca {
    TSharedLibrary Library{"libcaca.so.0"};
    PLAKARTO_LIBRARY_FUNCTION(caca_canvas_set_figfont);
    PLAKARTO_LIBRARY_FUNCTION(caca_create_canvas);
    PLAKARTO_LIBRARY_FUNCTION(caca_file_close);
    PLAKARTO_LIBRARY_FUNCTION(caca_file_open);
    PLAKARTO_LIBRARY_FUNCTION(caca_file_read);
    PLAKARTO_LIBRARY_FUNCTION(caca_flush_figlet);
    PLAKARTO_LIBRARY_FUNCTION(caca_free_canvas);
    PLAKARTO_LIBRARY_FUNCTION(caca_get_canvas_chars);
    PLAKARTO_LIBRARY_FUNCTION(caca_get_canvas_height);
    PLAKARTO_LIBRARY_FUNCTION(caca_get_canvas_width);
    PLAKARTO_LIBRARY_FUNCTION(caca_put_figchar);
    PLAKARTO_LIBRARY_FUNCTION(caca_set_canvas_size);
    PLAKARTO_LIBRARY_FUNCTION(caca_set_figfont_smush);
    PLAKARTO_LIBRARY_FUNCTION(caca_set_figfont_width);
    PLAKARTO_LIBRARY_FUNCTION(caca_utf32_is_fullwidth);
    PLAKARTO_LIBRARY_FUNCTION(caca_utf8_to_utf32);
};

// Fonts kept until the program ends free their canvas through it.
constexpr auto Caca = LibraryFunctions<TCaca>;

// libcaca crashes on a glyph width below 2 and spends minutes on a huge one,
// and it holds a font as a grid of (longest line) x (lines) cells of 8 bytes.
// The limits are far above Debian's fonts (the largest, bigmono12, unpacks to
// 1.1 MB and 3.2 million cells) and keep a broken font from hurting the program.
constexpr std::size_t FontFileLimit = 8u << 20;
constexpr std::size_t FontCellLimit = 1u << 24;
constexpr unsigned MaxGlyphHeight = 256;
constexpr unsigned MaxGlyphWidth = 1024;
// libcaca reads a font line by line into a buffer of this size.
constexpr std::size_t FontLineLimit = 2047;
// Every font holds printable ASCII and seven German letters, in this order.
constexpr unsigned AsciiGlyphs = 0x7F - 0x20;
constexpr unsigned MandatoryGlyphs = AsciiGlyphs + 7;

constexpr char32_t NoBreakSpace = 0xA0;

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string FontLabel(std::string_view name)
{
    return "Banner font " + Quoted(name);
}

// toilet draws "term" itself, as the plain text, whatever font files exist.
bool IsPlainText(std::string_view name)
{
    return EqualsNoCase(name, "term");
}

bool IsFontName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

// The font file that `name` stands for: the first folder that has it, and
// there the .tlf before the .flf, as libcaca looks for a name without extension.
std::optional<std::string> FindFontFile(std::string_view name, const std::vector<std::string>& folders)
{
    if (!IsFontName(name))
        return std::nullopt;
    for (const std::string& folder : folders)
        for (const char* extension : {".tlf", ".flf"}) {
            std::string path = (std::filesystem::path(folder) / (std::string(name) + extension)).string();
            if (FileExists(path))
                return path;
        }
    return std::nullopt;
}

class TNotAFont {
public:
    std::string Reason;
};

// The lines of a font file, unpacked the way libcaca unpacks it (TOIlet fonts
// are often zip or gzip files).
class TFontReader {
public:
    explicit TFontReader(const std::string& path) : FFile(Caca().caca_file_open(path.c_str(), "r"))
    {
        if (!FFile)
            throw TNotAFont{"it cannot be opened"};
    }
    ~TFontReader() { Caca().caca_file_close(FFile); }
    TFontReader(const TFontReader&) = delete;
    TFontReader& operator=(const TFontReader&) = delete;

    /// The next line without its line break, or nothing at the end.
    std::optional<std::string> NextLine()
    {
        for (;;) {
            std::size_t end = FBuffer.find('\n', FPos);
            if (end != FBuffer.npos || (FEnd && FPos < FBuffer.size())) {
                std::size_t next = end == FBuffer.npos ? FBuffer.size() : end + 1;
                if (next - FPos > FontLineLimit)
                    throw TNotAFont{"a line is longer than " + std::to_string(FontLineLimit) + " bytes"};
                FRaw = std::string_view(FBuffer).substr(FPos, next - FPos);
                std::string line = FBuffer.substr(FPos, (end == FBuffer.npos ? FBuffer.size() : end) - FPos);
                FPos = next;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return line;
            }
            if (FEnd)
                return std::nullopt;
            FBuffer.erase(0, FPos);
            FPos = 0;
            char chunk[65536];
            std::size_t got = Caca().caca_file_read(FFile, chunk, sizeof chunk);
            // zlib's -1 for a packed file it cannot unpack, as libcaca passes it on.
            if (got > sizeof chunk)
                throw TNotAFont{"it cannot be unpacked"};
            FTotal += got;
            if (FTotal > FontFileLimit)
                throw TNotAFont{"it unpacks to more than " + std::to_string(FontFileLimit >> 20) + " MB"};
            FBuffer.append(chunk, got);
            FEnd = got == 0;
        }
    }

    /// The line NextLine gave last, as the file holds it: with its line break.
    /// Valid until the next call.
    std::string_view Raw() const { return FRaw; }

private:
    caca_file_t* FFile;
    std::string FBuffer;
    std::string_view FRaw;
    std::size_t FPos = 0;
    std::size_t FTotal = 0;
    bool FEnd = false;
};

struct TFontHeader {
    char32_t HardBlank = 0;
    unsigned Height = 0;
    unsigned MaxLength = 0;
    unsigned CommentLines = 0;
};

// Read with libcaca's own pattern, so that what it accepts is what we check.
TFontHeader ParseHeader(const std::string& line)
{
    char hardBlank[10] = {};
    unsigned height = 0, baseline = 0, maxLength = 0, commentLines = 0, printDirection = 0, fullLayout = 0;
    unsigned codetagCount = 0;
    int oldLayout = 0;
    int fields = std::sscanf(line.c_str(), "%*[ft]lf2a%6s %u %u %u %i %u %u %u %u", hardBlank, &height, &baseline,
                             &maxLength, &oldLayout, &commentLines, &printDirection, &fullLayout, &codetagCount);
    if (fields < 6)
        throw TNotAFont{"its first line is not a FIGlet or TOIlet header"};
    if (oldLayout < -1 || oldLayout > 63 || fullLayout > 32767
        || ((fullLayout & 0x80) && (fullLayout & 0x3F) == 0 && oldLayout))
        throw TNotAFont{"its header gives an invalid layout"};
    if (height < 1 || height > MaxGlyphHeight)
        throw TNotAFont{"its header gives a glyph height of " + std::to_string(height)};
    if (maxLength < 2 || maxLength > MaxGlyphWidth)
        throw TNotAFont{"its header gives a glyph width of " + std::to_string(maxLength)};
    TFontHeader header;
    header.HardBlank = Caca().caca_utf8_to_utf32(hardBlank, nullptr);
    header.Height = height;
    header.MaxLength = maxLength;
    header.CommentLines = commentLines;
    return header;
}

// The first character of one glyph row that libcaca would draw and code page
// 437 lacks. libcaca keeps the first MaxLength cells, turns hard blanks into
// blanks and blanks out every cell holding the end mark (the rightmost
// character that is not blank).
std::optional<char32_t> FirstCharOutsideCp437(const std::string& line, const TFontHeader& header)
{
    std::vector<char32_t> cells;
    for (std::size_t pos = 0; pos < line.size() && cells.size() < header.MaxLength;) {
        std::size_t bytes = 0;
        char32_t ch = Caca().caca_utf8_to_utf32(line.c_str() + pos, &bytes);
        if (bytes == 0)
            break;
        pos += bytes;
        cells.push_back(ch == header.HardBlank ? NoBreakSpace : ch);
        if (Caca().caca_utf32_is_fullwidth(ch))
            cells.push_back(CACA_MAGIC_FULLWIDTH);
    }
    if (cells.size() > header.MaxLength)
        cells.resize(header.MaxLength);
    auto endMark = std::find_if(cells.rbegin(), cells.rend(), [](char32_t ch) { return ch != U' '; });
    if (endMark == cells.rend())
        return std::nullopt;
    for (char32_t ch : cells) {
        if (ch == U' ' || ch == NoBreakSpace || ch == *endMark || ch == CACA_MAGIC_FULLWIDTH)
            continue;
        if (ch == 0 || !UnicodeToCp437(ch))
            return ch;
    }
    return std::nullopt;
}

// libcaca joins a glyph row that holds a zero byte to the next one, which
// garbles every glyph after it.
void CheckGlyphRow(const std::string& line)
{
    if (line.find('\0') != std::string::npos)
        throw TNotAFont{"a glyph row holds a zero byte"};
}

// The code points a title can ask a font for: those of the code page 437 bytes.
const std::set<char32_t>& DrawableCodePoints()
{
    static const std::set<char32_t> points = [] {
        std::set<char32_t> all;
        for (unsigned byte = 0; byte < 256; ++byte)
            all.insert(Cp437ToUnicode(static_cast<unsigned char>(byte)));
        return all;
    }();
    return points;
}

// The code a glyph's tag line gives, read as libcaca reads it.
char32_t TagCode(const std::string& tag)
{
    unsigned code = 0;
    std::sscanf(tag.c_str(), tag.size() > 1 && tag[1] == 'x' ? "%x" : "%u", &code);
    return code;
}

// Whether libcaca's reading of this line of a font's text can reach beyond
// it: an escape sequence can move its cursor to other rows or end the
// reading, a form feed starts a new frame, and bytes that are no UTF-8 are
// read together with the bytes after them, line break and all.
bool ReachesBeyondItsLine(std::string_view line)
{
    if (line.find_first_of("\x1B\f") != line.npos)
        return true;
    for (std::size_t pos = 0; pos < line.size();)
        if (!NextUtf8(line, pos))
            return true;
    return false;
}

// Checks that the file at `path` is a font libcaca can take, reading it whole
// as libcaca reads it (so that what it holds is bounded too), and finds the
// first character of its ASCII glyphs that code page 437 lacks.
//
// With `kept`, also gives the font with only the glyphs a title can use, for
// libcaca to parse instead of the whole file: the large TOIlet fonts hold
// thousands of glyphs, and libcaca puts every character of a font on a canvas
// one by one. libcaca finds a glyph by its position among the glyphs, and a
// blank line or a skipped glyph still takes a position (its rows then belong
// to the glyph after it); only a font without these, whose every line is read
// on its own (see ReachesBeyondItsLine), is cut down. Otherwise `kept` is left
// empty and the file is parsed as it is. One pass in the order libcaca reads
// a font: its steps share the reader and the counts, so it is one function.
std::optional<char32_t> ScanFont(const std::string& path, std::string* kept = nullptr)
{
    TFontReader reader(path);
    std::string text;
    bool canCut = kept != nullptr;
    auto keep = [&] {
        if (canCut)
            text += reader.Raw();
    };
    auto header = reader.NextLine();
    if (!header)
        throw TNotAFont{"it is empty"};
    TFontHeader font = ParseHeader(*header);
    keep();
    for (unsigned i = 0; i < font.CommentLines; ++i) {
        if (!reader.NextLine())
            throw TNotAFont{"it ends in its comment"};
        keep();
    }
    std::optional<char32_t> outside;
    std::size_t lines = 0, longest = font.MaxLength;
    auto countRow = [&](const std::string& line) {
        ++lines;
        longest = std::max(longest, line.size());
        canCut = canCut && !ReachesBeyondItsLine(reader.Raw());
    };
    for (unsigned glyph = 0; glyph < MandatoryGlyphs; ++glyph)
        for (unsigned row = 0; row < font.Height; ++row) {
            auto line = reader.NextLine();
            if (!line)
                throw TNotAFont{"it ends before its " + std::to_string(MandatoryGlyphs) + " required glyphs"};
            CheckGlyphRow(*line);
            countRow(*line);
            keep();
            // Read on with the rows after it, such a row would have libcaca
            // draw other ASCII glyphs than those checked here.
            if (glyph < AsciiGlyphs && ReachesBeyondItsLine(reader.Raw()))
                throw TNotAFont{"a row of its ASCII glyphs holds an escape, a form feed or bytes that are no UTF-8"};
            if (glyph < AsciiGlyphs && !outside)
                outside = FirstCharOutsideCp437(*line, font);
        }
    // Each further glyph starts with its code tag, as libcaca reads them: blank
    // lines are skipped, a negative code skips its glyph, anything that does
    // not start with a digit makes libcaca refuse the whole font.
    while (auto tag = reader.NextLine()) {
        countRow(*tag);
        if (tag->empty() || tag->front() == '\r') {
            canCut = false;
            continue;
        }
        const bool skipped = tag->front() == '-';
        if (!skipped && (tag->front() < '0' || tag->front() > '9'))
            throw TNotAFont{"a glyph after the required ones has no code tag"};
        canCut = canCut && !skipped;
        const bool drawable = canCut && DrawableCodePoints().contains(TagCode(*tag));
        if (drawable)
            keep();
        for (unsigned row = 0; row < font.Height; ++row) {
            auto line = reader.NextLine();
            if (!line)
                break;
            if (!skipped)
                CheckGlyphRow(*line);
            countRow(*line);
            if (drawable)
                keep();
        }
    }
    if (lines * longest > FontCellLimit)
        throw TNotAFont{"it is too large"};
    if (canCut)
        *kept = std::move(text);
    return outside;
}

// Gives the canvas the cut-down font `text`; false when there is none or it
// cannot be handed over. libcaca reads fonts only from files, so the text goes
// to one in memory.
bool SetCutFont(caca_canvas_t* canvas, const std::string& text)
{
    if (text.empty())
        return false;
    const int fd = ::memfd_create("banner-font", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    bool set = static_cast<std::size_t>(::write(fd, text.data(), text.size())) == text.size();
    set = set && Caca().caca_canvas_set_figfont(canvas, ("/proc/self/fd/" + std::to_string(fd)).c_str()) == 0;
    ::close(fd);
    return set;
}

std::string NotAFontMessage(std::string_view name, const std::string& path, const std::string& reason)
{
    return FontLabel(name) + " (" + path + ") is not a usable FIGlet or TOIlet font: " + reason;
}

std::string OutsideMessage(std::string_view name, char32_t ch)
{
    return FontLabel(name) + " draws its letters with " + CodePointName(ch) +
           ", a character code page 437 does not have";
}

// The canvas of a loaded font, drawn the way toilet draws one line of text:
// a character at a time, then flushed (hard blanks become blanks).
void Draw(caca_canvas_t* canvas, std::string_view title)
{
    for (char byte : title)
        Caca().caca_put_figchar(canvas, Cp437ToUnicode(static_cast<unsigned char>(byte)));
    Caca().caca_flush_figlet(canvas);
}

// The drawn rows as code page 437 bytes, or the first drawn character that has
// no byte. Empties the canvas for the next title.
std::optional<char32_t> TakeRows(caca_canvas_t* canvas, std::vector<std::string>& rows)
{
    int width = Caca().caca_get_canvas_width(canvas);
    int height = Caca().caca_get_canvas_height(canvas);
    const uint32_t* cells = Caca().caca_get_canvas_chars(canvas);
    std::optional<char32_t> outside;
    rows.assign(static_cast<std::size_t>(height), std::string());
    for (int y = 0; y < height && !outside; ++y) {
        std::string& row = rows[static_cast<std::size_t>(y)];
        row.reserve(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            char32_t ch = cells[y * width + x];
            if (ch == CACA_MAGIC_FULLWIDTH)
                continue;
            auto byte = UnicodeToCp437(ch);
            if (!byte) {
                outside = ch;
                break;
            }
            row.push_back(static_cast<char>(*byte));
        }
    }
    Caca().caca_set_canvas_size(canvas, 0, 0);
    return outside;
}

} // namespace

std::vector<std::string> BannerFontFolders()
{
    std::vector<std::string> folders{"/usr/share/figlet"};
    const char* home = std::getenv("HOME");
    if (home && *home)
        folders.push_back((std::filesystem::path(home) / ".local/share/plakarto/fonts").string());
    return folders;
}

std::vector<std::string> OfferedBannerFonts(const std::vector<std::string>& folders)
{
    std::set<std::string> seen;
    std::vector<std::string> offered{"term"};
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& file = it->path();
            if (file.extension() != ".tlf" && file.extension() != ".flf")
                continue;
            std::string name = file.stem().string();
            if (IsPlainText(name) || !seen.insert(name).second)
                continue;
            auto path = FindFontFile(name, folders);
            try {
                if (path && !ScanFont(*path))
                    offered.push_back(name);
            } catch (const TNotAFont&) {
            }
        }
    }
    std::sort(offered.begin(), offered.end());
    return offered;
}

struct TBannerFont::TState {
    std::string Name;
    // None for the plain text.
    caca_canvas_t* Canvas = nullptr;
    // libcaca draws into the font's one canvas.
    std::mutex Mutex;
};

TBannerFont::TBannerFont(std::unique_ptr<TState> state) : FState(std::move(state)) {}

TBannerFont::~TBannerFont()
{
    if (!FState->Canvas)
        return;
    Caca().caca_canvas_set_figfont(FState->Canvas, nullptr);
    Caca().caca_free_canvas(FState->Canvas);
}

const std::string& TBannerFont::Name() const
{
    return FState->Name;
}

const TBannerFont& TBannerFont::Load(std::string_view name, const std::vector<std::string>& folders)
{
    if (IsPlainText(name)) {
        static const TBannerFont plainText([] {
            auto state = std::make_unique<TState>();
            state->Name = "term";
            return state;
        }());
        return plainText;
    }
    auto path = FindFontFile(name, folders);
    if (!path) {
        std::string searched;
        for (const std::string& folder : folders)
            searched += (searched.empty() ? "" : ", ") + folder;
        throw TBannerFontError(FontLabel(name) + " was not found in " + (searched.empty() ? "no folder" : searched));
    }

    // Parsing a large font takes libcaca a few hundred milliseconds: once a
    // run, and one font's parse holds up no other font.
    struct TSlot {
        std::mutex Mutex;
        std::unique_ptr<TBannerFont> Font;
    };
    static std::mutex cacheMutex;
    static std::map<std::string, std::unique_ptr<TSlot>> cache;
    TSlot* slot = nullptr;
    {
        std::lock_guard lock(cacheMutex);
        std::unique_ptr<TSlot>& entry = cache[*path];
        if (!entry)
            entry = std::make_unique<TSlot>();
        slot = entry.get();
    }
    std::lock_guard lock(slot->Mutex);
    if (slot->Font)
        return *slot->Font;

    std::string kept;
    try {
        if (auto outside = ScanFont(*path, detail::BannerFontSeams.WholeFonts ? nullptr : &kept))
            throw TBannerFontError(OutsideMessage(name, *outside));
    } catch (const TNotAFont& e) {
        throw TBannerFontError(NotAFontMessage(name, *path, e.Reason));
    }
    auto state = std::make_unique<TState>();
    state->Name = std::string(name);
    state->Canvas = Caca().caca_create_canvas(0, 0);
    if (!state->Canvas)
        throw std::bad_alloc();
    std::unique_ptr<TBannerFont> font(new TBannerFont(std::move(state)));
    if (!SetCutFont(font->FState->Canvas, kept) && Caca().caca_canvas_set_figfont(font->FState->Canvas, path->c_str()) != 0)
        throw TBannerFontError(NotAFontMessage(name, *path, "libcaca refuses it"));
    // As toilet sets up its canvas for `-w 78`.
    Caca().caca_set_figfont_smush(font->FState->Canvas, "default");
    Caca().caca_set_figfont_width(font->FState->Canvas, SheetWidth);
    slot->Font = std::move(font);
    return *slot->Font;
}

std::vector<std::string> TBannerFont::Drawn(std::string_view title, int width) const
{
    std::vector<std::string> rows;
    if (title.empty())
        return rows;
    if (!FState->Canvas) {
        for (std::size_t start = 0; start < title.size(); start += static_cast<std::size_t>(width))
            rows.emplace_back(title.substr(start, static_cast<std::size_t>(width)));
    } else {
        std::lock_guard lock(FState->Mutex);
        Caca().caca_set_figfont_width(FState->Canvas, width);
        struct TRestore {
            caca_canvas_t* Canvas;
            ~TRestore() { Caca().caca_set_figfont_width(Canvas, SheetWidth); }
        } restore{FState->Canvas};
        Draw(FState->Canvas, title);
        if (auto outside = TakeRows(FState->Canvas, rows)) {
            // Name the title character to blame: the first whose glyph alone
            // shows a character without a byte.
            std::vector<std::string> scratch;
            for (char byte : title) {
                Draw(FState->Canvas, std::string_view(&byte, 1));
                if (auto own = TakeRows(FState->Canvas, scratch)) {
                    std::string glyph;
                    char32_t ch = Cp437ToUnicode(static_cast<unsigned char>(byte));
                    AppendUtf8(glyph, ch);
                    throw TBannerFontError(FontLabel(FState->Name) + " draws " + Quoted(glyph) + " (" +
                                           CodePointName(ch) + ") with " + CodePointName(*own) +
                                           ", a character code page 437 does not have");
                }
            }
            throw TBannerFontError(OutsideMessage(FState->Name, *outside));
        }
    }

    for (std::string& row : rows)
        row.erase(row.find_last_not_of(' ') + 1);
    auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return !row.empty(); });
    auto last = std::find_if(rows.rbegin(), rows.rend(), [](const std::string& row) { return !row.empty(); }).base();
    if (first >= last)
        return {};
    return std::vector<std::string>(first, last);
}

namespace {

std::size_t Widest(const std::vector<std::string>& rows)
{
    std::size_t widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, row.size());
    return widest;
}

// Appends the block of `rows` centred as a whole and padded to the sheet's width.
void AppendCentred(std::vector<std::string>& out, std::vector<std::string> rows)
{
    const std::size_t width = SheetWidth;
    const std::size_t widest = Widest(rows);
    const std::string indent(widest < width ? (width - widest) / 2 : 0, ' ');
    for (std::string& row : rows) {
        row.insert(0, indent);
        if (row.size() < width)
            row.append(width - row.size(), ' ');
        out.push_back(std::move(row));
    }
}

// Wide enough for any title on one band: the longest title in the widest glyphs.
constexpr int UnboundedWidth = 1 << 16;

} // namespace

std::vector<std::string> TBannerFont::Rows(std::string_view title) const
{
    std::vector<std::string> rows;
    AppendCentred(rows, Drawn(title, SheetWidth));
    return rows;
}

std::size_t TBannerFont::Width(std::string_view title) const
{
    return Widest(Drawn(title, UnboundedWidth));
}

std::vector<std::string> TBannerFont::TitleRows(std::string_view title) const
{
    // Words go on a line while the line fits the sheet on one band.
    std::vector<std::string> rows;
    auto flush = [&](std::string_view line) {
        std::vector<std::string> drawn = Drawn(line, SheetWidth);
        if (drawn.empty())
            return;
        if (!rows.empty())
            rows.push_back(std::string(SheetWidth, ' '));
        AppendCentred(rows, std::move(drawn));
    };
    std::size_t lineStart = 0;
    std::size_t lineEnd = title.find(' ');
    if (lineEnd == std::string_view::npos)
        lineEnd = title.size();
    while (lineEnd < title.size()) {
        std::size_t wordEnd = title.find(' ', lineEnd + 1);
        if (wordEnd == std::string_view::npos)
            wordEnd = title.size();
        if (Width(title.substr(lineStart, wordEnd - lineStart)) <= static_cast<std::size_t>(SheetWidth)) {
            lineEnd = wordEnd;
            continue;
        }
        flush(title.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        lineEnd = wordEnd;
    }
    flush(title.substr(lineStart));
    return rows;
}

std::vector<std::string> BannerRowsFor(const TNfoProject& project)
{
    if (project.TitleStyle() != TTitleStyle::BigLetters)
        return {};
    return TBannerFont::Load(project.TitleFont).TitleRows(project.TitleName);
}

std::vector<TBannerFit> FitBannerFonts(std::string_view title, const std::vector<std::string>& fonts)
{
    std::vector<TBannerFit> fits;
    for (const std::string& name : fonts) {
        TBannerFit& fit = fits.emplace_back();
        fit.Font = name;
        try {
            const TBannerFont& font = TBannerFont::Load(name);
            fit.Width = font.Width(title);
            fit.Rows = font.TitleRows(title);
        } catch (const TBannerFontError& e) {
            fit.Error = e.what();
        }
    }
    SortBannerFits(fits);
    return fits;
}

void SortBannerFits(std::vector<TBannerFit>& fits)
{
    std::stable_sort(fits.begin(), fits.end(), [](const TBannerFit& a, const TBannerFit& b) {
        const auto key = [](const TBannerFit& f) {
            return std::make_tuple(!f.Error.empty(), !f.Fits(), f.Rows.size(), f.Width, f.Font);
        };
        return key(a) < key(b);
    });
}

} // namespace nfo
