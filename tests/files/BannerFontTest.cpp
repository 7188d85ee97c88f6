#include "files/BannerFont.h"
#include "files/BannerFontSeams.h"
#include "core/Cp437.h"
#include "core/Layout.h"
#include "tests/support/TempDir.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include <zlib.h>

using namespace nfo;
using nfo::test::Spit;

namespace {

// The code page 437 bytes of UTF-8 text whose characters all have one.
std::string Cp437(std::string_view utf8)
{
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        auto byte = UnicodeToCp437(ch);
        EXPECT_TRUE(byte) << "no byte for U+" << std::hex << static_cast<unsigned>(ch);
        bytes.push_back(static_cast<char>(byte.value_or('?')));
    }
    return bytes;
}

std::string Padded(std::string row)
{
    row.resize(SheetWidth, ' ');
    return row;
}

// Rows written one a line in UTF-8, without the blanks that pad them.
std::vector<std::string> ExpectedRows(std::string_view text)
{
    std::vector<std::string> rows;
    std::istringstream lines{std::string(text.substr(1))};
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Padded(Cp437(line)));
    return rows;
}

const auto ErrorOf = test::ErrorOf<TBannerFontError>;

// A font of one row per glyph, each printable ASCII character drawn as itself,
// followed by `extra` glyphs with their code tags.
std::string TinyFont(const std::string& extra = "", const std::string& header = "flf2a$ 1 1 3 -1 1")
{
    std::string font = header + "\nA font for the tests\n";
    for (char c = ' '; c < 0x7F; ++c)
        font += std::string(1, c == ' ' ? '$' : c) + (c == '@' ? "##\n" : "@@\n");
    for (int german = 0; german < 7; ++german)
        font += "?@@\n";
    return font + extra;
}

} // namespace

struct TBannerCase {
    const char* Font;
    const char* Title;
    const char* Rows;
};

// Drawn once with `toilet -f FONT -w 78 TITLE` and checked by eye: blank rows
// at the top and bottom dropped, the block centred.
const TBannerCase BannerCases[] = {
    {"pagga", "ACME", R"(
                               ░█▀█░█▀▀░█▄█░█▀▀
                               ░█▀█░█░░░█░█░█▀▀
                               ░▀░▀░▀▀▀░▀░▀░▀▀▀)"},
    // Its glyphs carry blank rows and blank columns of their own.
    {"mono9", "ACME", R"(
                            ▄▄     ▄▄▄  ▄    ▄ ▄▄▄▄▄▄
                            ██   ▄▀   ▀ ██  ██ █
                           █  █  █      █ ██ █ █▄▄▄▄▄
                           █▄▄█  █      █ ▀▀ █ █
                          █    █  ▀▄▄▄▀ █    █ █▄▄▄▄▄)"},
    // 'é' is byte 0x82.
    {"standard", "Café", R"(
                              ____       __   __
                             / ___|__ _ / _| /_/
                            | |   / _` | |_ / _ \
                            | |__| (_| |  _|  __/
                             \____\__,_|_|  \___|)"},
    {"big", "NFO", R"(
                              _   _ ______ ____
                             | \ | |  ____/ __ \
                             |  \| | |__ | |  | |
                             | . ` |  __|| |  | |
                             | |\  | |   | |__| |
                             |_| \_|_|    \____/)"},
    {"slant", "ACME", R"(
                            ___   ________  _________
                           /   | / ____/  |/  / ____/
                          / /| |/ /   / /|_/ / __/
                         / ___ / /___/ /  / / /___
                        /_/  |_\____/_/  /_/_____/)"},
    // The glyph that does not fit starts the next band; the blank row between
    // the bands stays.
    {"standard", "ACME RELEASE GROUP", R"(
      _    ____ __  __ _____   ____  _____ _     _____    _    ____  _____
     / \  / ___|  \/  | ____| |  _ \| ____| |   | ____|  / \  / ___|| ____|
    / _ \| |   | |\/| |  _|   | |_) |  _| | |   |  _|   / _ \ \___ \|  _|
   / ___ \ |___| |  | | |___  |  _ <| |___| |___| |___ / ___ \ ___) | |___
  /_/   \_\____|_|  |_|_____| |_| \_\_____|_____|_____/_/   \_\____/|_____|

    ____ ____   ___  _   _ ____
   / ___|  _ \ / _ \| | | |  _ \
  | |  _| |_) | | | | | | | |_) |
  | |_| |  _ <| |_| | |_| |  __/
   \____|_| \_\\___/ \___/|_|)"},
    // toilet draws "term" as the text itself; leading blanks count as drawn.
    {"term", "  ACME  ", R"(
                                      ACME)"},
};

TEST(BannerFontTest, DrawsTitlesAsToiletDoesCentredAndPadded)
{
    for (const TBannerCase& c : BannerCases) {
        SCOPED_TRACE(std::string(c.Font) + " " + c.Title);
        EXPECT_EQ(TBannerFont::Load(c.Font).Rows(Cp437(c.Title)), ExpectedRows(c.Rows));
    }
}

TEST(BannerFontTest, EmptyAndBlankTitlesGiveNoRows)
{
    for (const char* font : {"standard", "pagga", "term"})
        EXPECT_TRUE(TBannerFont::Load(font).Rows("").empty()) << font;
    for (const char* font : {"standard", "term"})
        EXPECT_TRUE(TBannerFont::Load(font).Rows("   ").empty()) << font;
    // pagga draws a blank as shading.
    EXPECT_EQ(TBannerFont::Load("pagga").Rows(" "), ExpectedRows(R"(
                                      ░░
                                      ░░
                                      ░░)"));
}

TEST(BannerFontTest, LongestTitlesStayWithinTheWidth)
{
    const std::string title(254, 'W');
    auto rows = TBannerFont::Load("standard").Rows(title);
    EXPECT_GT(rows.size(), 30u);
    for (const std::string& row : rows)
        EXPECT_EQ(row.size(), std::size_t(SheetWidth));

    const std::string full(SheetWidth, 'W');
    EXPECT_EQ(TBannerFont::Load("term").Rows(title),
              (std::vector<std::string>{full, full, full, Padded(std::string(20, 'W'))}));
}

TEST(BannerFontTest, OffersTheFontsWhoseAsciiGlyphsAreInCodePage437)
{
    auto offered = OfferedBannerFonts();
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
    EXPECT_EQ(std::adjacent_find(offered.begin(), offered.end()), offered.end());
    auto has = [&](const char* name) { return std::find(offered.begin(), offered.end(), name) != offered.end(); };
    for (const char* name : {"pagga", "mono9", "standard", "big", "slant", "term"})
        EXPECT_TRUE(has(name)) << name;
    for (const char* name : {"smblock", "future"})
        EXPECT_FALSE(has(name)) << name;
}

TEST(BannerFontTest, ErrorsNameTheFontOrTheCharacter)
{
    struct Case {
        std::function<void()> Action;
        std::vector<std::string> Named;
    };
    const Case cases[] = {
        {[] { TBannerFont::Load("nosuchfont"); }, {"\"nosuchfont\"", "not found"}},
        // Names are looked up as file names in the folders, never as paths.
        {[] { TBannerFont::Load("../figlet/standard"); }, {"\"../figlet/standard\"", "not found"}},
        {[] { TBannerFont::Load(""); }, {"\"\"", "not found"}},
        {[] { TBannerFont::Load("smblock"); }, {"\"smblock\"", "U+25"}},
        {[] { TBannerFont::Load("future"); }, {"\"future\"", "U+25"}},
        // bubble draws its accented letters with Latin-1 bytes, which libcaca
        // reads as other characters.
        {[] { TBannerFont::Load("bubble").Rows(Cp437("Café")); }, {"\"bubble\"", "\"é\" (U+00E9)"}},
    };
    for (const Case& c : cases) {
        std::string message = ErrorOf(c.Action);
        for (const std::string& part : c.Named)
            EXPECT_NE(message.find(part), message.npos) << message;
    }
}

TEST(BannerFontTest, FindsFontsInTheUsersFolder)
{
    nfo::test::TTempDir dir;
    const std::vector<std::string> folders{"/usr/share/figlet", dir.Path("")};
    Spit(dir.Path("tiny.flf"), TinyFont("233\n\xE2\x96\x96@@\n"));
    // The system's font of a name comes first.
    Spit(dir.Path("standard.flf"), "not a font\n");

    auto offered = OfferedBannerFonts(folders);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "tiny"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "standard"), offered.end());

    const TBannerFont& tiny = TBannerFont::Load("tiny", folders);
    EXPECT_EQ(tiny.Rows("AB"), std::vector<std::string>{Padded(std::string(38, ' ') + "AB")});
    // Its 'é' (byte 0x82) is drawn with U+2596, which code page 437 lacks.
    std::string message = ErrorOf([&] { tiny.Rows("A\x82"); });
    for (const char* part : {"\"tiny\"", "U+00E9", "U+2596"})
        EXPECT_NE(message.find(part), message.npos) << message;
    EXPECT_EQ(TBannerFont::Load("standard", folders).Rows("A"), TBannerFont::Load("standard").Rows("A"));

    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(BannerFontFolders(),
              (std::vector<std::string>{"/usr/share/figlet", "/home/someone/.local/share/plakarto/fonts"}));
    if (home)
        ::setenv("HOME", oldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(BannerFontTest, RefusesFilesThatAreNoFonts)
{
    nfo::test::TTempDir dir;
    const std::vector<std::string> folders{dir.Path("")};
    const std::pair<const char*, std::string> files[] = {
        {"text", "just some words\n"},
        {"empty", ""},
        {"cut", TinyFont().substr(0, 200)},
        // libcaca crashes on a glyph width below 2 and takes minutes over a huge one.
        {"narrow", TinyFont("", "flf2a$ 1 1 0 -1 1")},
        {"wide", TinyFont("", "flf2a$ 1 1 4000000000 -1 1")},
        {"tall", TinyFont("", "flf2a$ 100000 1 3 -1 1")},
    };
    for (const auto& [name, bytes] : files)
        Spit(dir.Path(std::string(name) + ".flf"), bytes);

    EXPECT_EQ(OfferedBannerFonts(folders), std::vector<std::string>{"term"});
    for (const auto& file : files) {
        const std::string_view name = file.first;
        std::string message = ErrorOf([&] { TBannerFont::Load(name, folders); });
        EXPECT_NE(message.find("\"" + std::string(name) + "\""), message.npos) << message;
        EXPECT_NE(message.find("not a usable"), message.npos) << message;
    }
}

TEST(BannerFontTest, OffersOnlyFontsThatLoadAndDrawWhole)
{
    nfo::test::TTempDir dir;
    const std::vector<std::string> folders{dir.Path("")};
    std::string zero = TinyFont();
    zero.replace(zero.find("B@@"), 3, std::string("B\0@@", 4));
    const std::pair<const char*, std::string> files[] = {
        {"good", TinyFont("196\nX@@\n")},
        // libcaca joins a row with a zero byte to the next, garbling the banner.
        {"zero", zero},
        {"zerotagged", TinyFont(std::string("196\nX\0Y@@\n", 11))},
        // libcaca refuses the whole font for a glyph without its code tag.
        {"untagged", TinyFont("tag\n?@@\n")},
    };
    for (const auto& [name, bytes] : files)
        Spit(dir.Path(std::string(name) + ".flf"), bytes);
    // A few kilobytes that unpack to more than libcaca should be given.
    gzFile bomb = gzopen(dir.Path("bomb.tlf").c_str(), "wb9");
    ASSERT_NE(bomb, nullptr);
    std::string glyphs = TinyFont();
    while (glyphs.size() < (9u << 20))
        glyphs += "300\nX@@\n";
    ASSERT_EQ(gzwrite(bomb, glyphs.data(), static_cast<unsigned>(glyphs.size())), static_cast<int>(glyphs.size()));
    ASSERT_EQ(gzclose(bomb), Z_OK);

    EXPECT_EQ(OfferedBannerFonts(folders), (std::vector<std::string>{"good", "term"}));
    const std::pair<const char*, const char*> refused[] = {
        {"zero", "zero byte"},
        {"zerotagged", "zero byte"},
        {"untagged", "code tag"},
        {"bomb", "unpacks to more than"},
    };
    for (const auto& [font, reason] : refused) {
        const std::string name = font;
        std::string message = ErrorOf([&] { TBannerFont::Load(name, folders); });
        EXPECT_NE(message.find("\"" + name + "\""), message.npos) << message;
        EXPECT_NE(message.find(reason), message.npos) << message;
    }
    EXPECT_EQ(TBannerFont::Load("good", folders).Rows("AB"),
              std::vector<std::string>{Padded(std::string(38, ' ') + "AB")});
}

// A packed font whose data breaks after its first reads: zlib's error came
// back from libcaca as a read of (size_t)-1 bytes, and took the font list down.
TEST(BannerFontTest, RefusesPackedFontsThatCannotBeUnpacked)
{
    nfo::test::TTempDir dir;
    const std::vector<std::string> folders{dir.Path("")};
    Spit(dir.Path("good.flf"), TinyFont());
    gzFile packed = gzopen(dir.Path("broken.tlf").c_str(), "wb9");
    ASSERT_NE(packed, nullptr);
    std::string glyphs = TinyFont();
    while (glyphs.size() < 100'000)
        glyphs += "300\nX@@\n";
    ASSERT_EQ(gzwrite(packed, glyphs.data(), static_cast<unsigned>(glyphs.size())), static_cast<int>(glyphs.size()));
    ASSERT_EQ(gzclose(packed), Z_OK);
    std::string bytes = test::Slurp(dir.Path("broken.tlf"));
    bytes[bytes.size() - 8] ^= 0xFF; // the check sum of the unpacked data
    Spit(dir.Path("broken.tlf"), bytes);

    EXPECT_EQ(OfferedBannerFonts(folders), (std::vector<std::string>{"good", "term"}));
    const std::string message = ErrorOf([&] { TBannerFont::Load("broken", folders); });
    EXPECT_NE(message.find("\"broken\" (" + dir.Path("broken.tlf") + ") is not a usable"), message.npos) << message;
    EXPECT_NE(message.find("cannot be unpacked"), message.npos) << message;
}

// libcaca reads bytes that are no UTF-8 together with the line break after
// them, and starts a new frame at a form feed, so the ASCII glyphs it would
// draw are not those read line by line to offer the font (here "C" would be
// drawn as "D", and "A" as "d").
TEST(BannerFontTest, RefusesFontsWhoseAsciiGlyphsReachIntoTheRowsAfter)
{
    nfo::test::TTempDir dir;
    const std::vector<std::string> folders{dir.Path("")};
    const std::pair<std::string, std::string> rows[] = {{"latin1", "B\xFE@@"}, {"formfeed", "B@@\f"}};
    for (const auto& [name, row] : rows) {
        std::string font = TinyFont();
        font.replace(font.find("B@@"), 3, row);
        Spit(dir.Path(name + ".flf"), font);
    }

    EXPECT_EQ(OfferedBannerFonts(folders), std::vector<std::string>{"term"});
    for (const auto& font : rows) {
        const std::string& name = font.first;
        const std::string message = ErrorOf([&] { TBannerFont::Load(name, folders); });
        EXPECT_NE(message.find("\"" + name + "\" (" + dir.Path(name + ".flf") + ") is not a usable"), message.npos)
            << message;
        EXPECT_NE(message.find("a row of its ASCII glyphs"), message.npos) << message;
    }
}

namespace {

// Every code page 437 byte but the blank, in titles of a few characters.
std::vector<std::string> EveryByteTitles()
{
    std::vector<std::string> titles;
    for (unsigned first = 1; first < 256; first += 6) {
        std::string title;
        for (unsigned byte = first; byte < std::min(first + 6, 256u); ++byte)
            title.push_back(byte == ' ' ? 'x' : static_cast<char>(byte));
        titles.push_back(title);
    }
    return titles;
}

// The rows of each title in the font, or the error that refuses it.
std::vector<std::string> Drawings(const TBannerFont& font, const std::vector<std::string>& titles)
{
    std::vector<std::string> drawings;
    for (const std::string& title : titles) {
        try {
            std::string rows;
            for (const std::string& row : font.Rows(title))
                rows += row + "\n";
            drawings.push_back(rows);
        } catch (const TBannerFontError& e) {
            drawings.push_back(e.what());
        }
    }
    return drawings;
}

// The font `name` in `folder` loaded as libcaca takes the whole file, then
// from a copy in another folder as the program loads it.
void ExpectCutDrawsAsWhole(const std::string& name, const std::string& folder, const std::vector<std::string>& titles)
{
    nfo::test::TTempDir copy;
    for (const char* extension : {".tlf", ".flf"}) {
        std::error_code error;
        std::filesystem::copy_file(folder + "/" + name + extension, copy.Path(name + extension), error);
    }
    detail::BannerFontSeams.WholeFonts = true;
    const std::vector<std::string> whole = Drawings(TBannerFont::Load(name, {folder}), titles);
    detail::BannerFontSeams.WholeFonts = false;
    EXPECT_EQ(Drawings(TBannerFont::Load(name, {copy.Path("")}), titles), whole) << name;
}

} // namespace

// libcaca is handed only the glyphs a title can use; every title draws as
// with the whole file, in every font offered here.
TEST(BannerFontTest, OfferedFontsCutToTheirTitleGlyphsDrawAsTheWholeFile)
{
    const std::vector<std::string> titles = EveryByteTitles();
    for (const std::string& name : OfferedBannerFonts({"/usr/share/figlet"}))
        if (name != "term")
            ExpectCutDrawsAsWhole(name, "/usr/share/figlet", titles);
}

// The same for fonts whose layout lets libcaca's reading of a glyph depend on
// the lines before it, which are handed over whole.
TEST(BannerFontTest, FontsThatCannotBeCutDrawAsTheWholeFile)
{
    // U+2500 (byte C4) after a glyph no title uses, with what makes libcaca's
    // glyph positions or rows depend on the lines before.
    const std::string after = "9472\nQ@@\n";
    const std::pair<const char*, std::string> fonts[] = {
        {"plain", TinyFont("20013\nZ@@\n" + after)},
        // A blank line and a skipped glyph still take a glyph's place.
        {"blank", TinyFont("20013\nZ@@\n\n" + after + "9474\nR@@\n")},
        {"skipped", TinyFont("-5\nZ@@\n" + after + "9474\nR@@\n")},
        // A cursor movement in a glyph no title uses moves the rows after it.
        {"escape", TinyFont("20013\nZ\x1B[1AW@@\n" + after + "9474\nR@@\n")},
        {"formfeed", TinyFont("20013\nZ\f\n" + after)},
        // Bytes that are no UTF-8 take the line break after them along.
        {"latin1", TinyFont("20013\nZ\xE9\n" + after + "9474\nR@@\n")},
    };
    nfo::test::TTempDir dir;
    for (const auto& [name, bytes] : fonts) {
        Spit(dir.Path(std::string(name) + ".flf"), bytes);
        ExpectCutDrawsAsWhole(name, dir.Path(""), {"A\xC4\xB3Z", "\xC4"});
    }
}

namespace {

struct TTitleCase {
    const char* Name;
    const char* Font;
    std::string Title;
    std::vector<std::string> Lines; // drawn each on its own, in order
};

class BannerTitleTest : public ::testing::TestWithParam<TTitleCase> {};

TEST_P(BannerTitleTest, WrapsBetweenWordsAndCentresEachLine)
{
    const TBannerFont& font = TBannerFont::Load(GetParam().Font);
    std::vector<std::string> expected;
    for (const std::string& line : GetParam().Lines) {
        if (!expected.empty())
            expected.push_back(std::string(SheetWidth, ' '));
        const std::vector<std::string> rows = font.Rows(line);
        expected.insert(expected.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(font.TitleRows(GetParam().Title), expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, BannerTitleTest, ::testing::Values(
    TTitleCase{"FitsAsItIs", "standard", "ACME", {"ACME"}},
    TTitleCase{"BlanksKeptWhenItFits", "term", "  ACME  ", {"  ACME  "}},
    TTitleCase{"TwoLines", "standard", "ACME RELEASE GROUP", {"ACME RELEASE", "GROUP"}},
    TTitleCase{"ThreeLines", "big", "ACME RELEASE GROUP", {"ACME", "RELEASE", "GROUP"}},
    TTitleCase{"AWordWiderThanTheSheetBreaksInside", "standard", "ACME " + std::string(20, 'W'), {"ACME", std::string(20, 'W')}},
    TTitleCase{"PlainText", "term", std::string(50, 'a') + " " + std::string(40, 'b'),
               {std::string(50, 'a'), std::string(40, 'b')}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BannerFontTest, WrappedLinesAreCentredEachOnItsOwn)
{
    // "GROUP" alone is narrower than "ACME RELEASE": centred on its own it
    // starts further right than the first line.
    const auto rows = TBannerFont::Load("standard").TitleRows("ACME RELEASE GROUP");
    const auto indent = [](const std::string& row) { return row.find_first_not_of(' '); };
    EXPECT_LT(indent(rows.front()), indent(rows.back()));
    for (const std::string& row : rows)
        EXPECT_EQ(row.size(), std::size_t(SheetWidth));
}

TEST(BannerFontTest, FontsAreOfferedFittingFirstThenByRows)
{
    const auto fit = [](const char* font, std::size_t width, std::size_t rows, const char* error = "") {
        return TBannerFit{font, width, std::vector<std::string>(rows), error};
    };
    std::vector<TBannerFit> fits{fit("wide-short", 90, 2), fit("broken", 0, 0, "cannot"), fit("tall", 70, 9),
                                 fit("short", 78, 3), fit("narrow-short", 40, 3), fit("wide-tall", 80, 12)};
    SortBannerFits(fits);
    std::vector<std::string> order;
    for (const TBannerFit& f : fits)
        order.push_back(f.Font);
    EXPECT_EQ(order, (std::vector<std::string>{"narrow-short", "short", "tall", "wide-short", "wide-tall", "broken"}));
}

} // namespace
