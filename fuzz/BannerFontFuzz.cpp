// A FIGlet or TOIlet font file of any bytes, offered and loaded as a font of
// the user's font folder, then drawing titles: a file is offered exactly when
// it loads, and a banner is rows of the sheet's width, as many as its font's
// glyphs are high for each band the title takes.

#include "files/BannerFont.h"

#include "core/Layout.h"

#include <caca.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace nfo;

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "banner font: %s\n", what);
    std::abort();
}

// libcaca takes minutes under the sanitizers to parse a font of a megabyte,
// which a few kilobytes of gzip unpack to; a quarter of that is read in tens
// of milliseconds, and unpacks over more than one read of a font.
constexpr std::size_t MostFontBytes = 256 << 10;

// The file as libcaca unpacks it, up to just beyond MostFontBytes.
std::string Unpacked(const std::string& path)
{
    std::string text;
    caca_file_t* file = caca_file_open(path.c_str(), "r");
    if (!file)
        return text;
    char chunk[16384];
    // A read past the chunk is zlib's -1: the font is refused as it is.
    for (std::size_t got; text.size() <= MostFontBytes && (got = caca_file_read(file, chunk, sizeof chunk)) > 0 &&
                          got <= sizeof chunk;)
        text.append(chunk, got);
    caca_file_close(file);
    return text;
}

struct THeader {
    unsigned Height = 0;
    unsigned MaxLength = 0;
};

// The glyph height and width the header gives, as libcaca reads them.
THeader ReadHeader(std::string_view font)
{
    const std::string line(font.substr(0, font.find('\n')));
    THeader header;
    std::sscanf(line.c_str(), "%*[ft]lf2a%*6s %u %*u %u", &header.Height, &header.MaxLength);
    return header;
}

// A font loaded stays loaded for the run, as in the program: some 40 kB under
// the sanitizers, and 16 bytes for each of the (longest line) x (lines) cells
// libcaca holds it in. Only so many are loaded and drawn, so that minutes of
// fuzzing stay far within the memory allowed; fonts beyond the bounds are
// still offered or not, and those not offered still refused.
constexpr std::size_t MostFontsLoaded = 4000;
constexpr std::size_t MostCellsLoaded = 16 << 20;
constexpr std::size_t MostCellsOfAFont = 256 << 10;

// The font folder of the run, gone at its end.
const std::string& Folder()
{
    static const struct TFolder {
        std::string Path;
        TFolder()
        {
            char name[] = "/tmp/fuzz-banner-font-XXXXXX";
            Check(mkdtemp(name) != nullptr, "no folder for the fonts");
            Path = name;
        }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    } folder;
    return folder.Path;
}

bool IsBlank(const std::string& row)
{
    return row.find_first_not_of(' ') == std::string::npos;
}

// A banner of `title`: whole rows of the sheet, the blank ones at its top and
// bottom dropped, at most a glyph's height for each of its bytes and the
// blank rows between its lines.
void CheckBanner(const std::vector<std::string>& rows, std::string_view title, unsigned height)
{
    for (const std::string& row : rows)
        Check(row.size() == static_cast<std::size_t>(SheetWidth), "a row is not the sheet's width");
    Check(rows.empty() || (!IsBlank(rows.front()) && !IsBlank(rows.back())), "a banner starts or ends blank");
    Check(rows.size() <= (height + 1) * title.size(), "more rows than the title has glyphs");
}

// Titles that draw every glyph a font must have, and others it may have.
constexpr std::string_view Titles[] = {
    "Tool 1.2",
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
    "\x8E\x99\x9A\x84\x94\x81\xE1 \xB0\xB1\xB2\xDB\xC9\xCD\xBB\x01\x7F\xFE",
};

std::string_view NonAscii()
{
    static const std::string bytes = [] {
        std::string all;
        for (int byte = 0x80; byte < 0x100; ++byte)
            all += static_cast<char>(byte);
        return all + std::string(1, '\x01') + '\x7F';
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each input is a font of its own name: a loaded font is kept for the run.
    static unsigned long count = 0;
    const std::string name = "fuzzed" + std::to_string(++count);
    const std::string path = Folder() + "/" + name + ".flf";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    struct TRemove {
        const std::string& Path;
        ~TRemove() { std::filesystem::remove(Path); }
    } remove{path};
    const std::string text = Unpacked(path);
    if (text.size() > MostFontBytes)
        return 0;

    const std::vector<std::string> offered = OfferedBannerFonts({Folder()});
    const bool isOffered = std::find(offered.begin(), offered.end(), name) != offered.end();
    const THeader header = ReadHeader(text);
    static std::size_t fontsLoaded = 0, cellsLoaded = 0;
    std::size_t lines = 0, longest = header.MaxLength;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    const std::size_t cells = lines * longest;
    if (isOffered && (fontsLoaded >= MostFontsLoaded || cells > MostCellsOfAFont ||
                      cellsLoaded + cells > MostCellsLoaded))
        return 0;
    const TBannerFont* font = nullptr;
    try {
        font = &TBannerFont::Load(name, {Folder()});
        ++fontsLoaded;
        cellsLoaded += cells;
    } catch (const TBannerFontError&) {
    }
    Check(isOffered == (font != nullptr), "a font is offered that does not load, or loads and is not offered");
    if (!font)
        return 0;

    for (std::string_view title : Titles) {
        try {
            CheckBanner(font->Rows(title), title, header.Height);
            CheckBanner(font->TitleRows(title), title, header.Height);
            font->Width(title);
        } catch (const TBannerFontError&) {
            // An offered font draws ASCII in code page 437; a glyph beyond it
            // may not, and its title is refused.
            Check(title.find_first_of(NonAscii()) != std::string_view::npos, "an ASCII title is refused");
        }
    }
    return 0;
}
