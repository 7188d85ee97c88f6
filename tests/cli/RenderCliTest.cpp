/*
 * Runs the render and compose commands through Cli and judges them by exit status, standard error
 * and the file they leave behind. A test writes its input into the fixture's temporary directory,
 * names an output there, and reads that output back either as a decoded picture or as raw bytes.
 * Pictures are checked by size and by single character cells, which CellAt turns into the form
 * GlyphRows returns. Failed runs go through ExpectRefused, which relies on out.png not having been
 * made earlier in the same test.
 */
#include "core/ConsoleRenderer.h"
#include "files/HtmlExporter.h"
#include "files/SvgExporter.h"
#include "tests/cli/CliRun.h"
#include "tests/support/DrawnPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace nfo;
using nfo::test::Cli;
using nfo::test::Slurp;
using nfo::test::Spit;

namespace {

// Packs one character cell into a byte per pixel row, the leftmost pixel in the highest bit: x = 0
// sets 0x80 and x = 7 sets 0x01. Column and row count cells, not pixels, and the picture must be
// at scale 1, since the cell size is not multiplied here.
TGlyphRows CellAt(const test::TDrawnPicture& image, int column, int row)
{
    // Has to start zeroed, because the loop only sets the bits of lit pixels and never clears one.
    TGlyphRows rows{};
    for (int y = 0; y < ConsoleCellHeight; ++y)
        for (int x = 0; x < ConsoleCellWidth; ++x)
            if (image.IsLit(column * ConsoleCellWidth + x, row * ConsoleCellHeight + y))
                rows[y] |= static_cast<std::uint8_t>(0x80u >> x);
    return rows;
}

// Every line gets its own CR LF, the last one too, so the result is count * (line size + 2) bytes;
// the size tests below count on that.
std::string Lines(std::size_t count, const std::string& line)
{
    std::string text;
    text.reserve(count * (line.size() + 2));
    for (std::size_t i = 0; i < count; ++i)
        text += line + "\r\n";
    return text;
}

// GoogleTest builds a new fixture for each test, so files left by one test are not seen by
// another.
class RenderCliTest : public ::testing::Test {
protected:
    test::TTempDir Dir;

    std::string Path(const std::string& name) const { return Dir.Path(name); }

    // A failed render: status 2, the reason on standard error, and the output
    // file as it was before (here: absent).
    void ExpectRefused(const test::TRunResult& run, const std::string& reason)
    {
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(reason), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
        // A refused run must not leave a half-written temporary file either. The scan covers the
        // directory itself, not its subfolders, and matches .tmp anywhere in a name.
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path("")))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
};

} // namespace

TEST_F(RenderCliTest, DrawsEachByteWithItsGlyph)
{
    Spit(Path("in.nfo"), "A\x01\xDB\r\n\xC9\xCD\xBB\r\n");
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("out.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"));
    ASSERT_TRUE(png.Ok);
    // The longest line has only three bytes, yet the picture is 78 columns wide: narrow text is
    // padded to that width. The height shows that the final CR LF does not open a third row.
    EXPECT_EQ(png.Width, 78 * 8);
    EXPECT_EQ(png.Height, 2 * 16);
    EXPECT_EQ(CellAt(png, 0, 0), GlyphRows('A'));
    EXPECT_EQ(CellAt(png, 1, 0), GlyphRows(0x01));
    EXPECT_EQ(CellAt(png, 2, 0), GlyphRows(0xDB));
    EXPECT_EQ(CellAt(png, 0, 1), GlyphRows(0xC9));
    EXPECT_EQ(CellAt(png, 1, 1), GlyphRows(0xCD));
    // The last column of the second row lies in the padding, so no pixel of it may be lit.
    EXPECT_EQ(CellAt(png, 77, 1), TGlyphRows{});
}

// With 100 dashes the text is wider than 78 columns, so the width follows the text: 100 * 8 * 3 =
// 2400 pixels. The last line has no break and still counts, which gives three rows, 144 pixels
// high.
TEST_F(RenderCliTest, ScaleMultipliesTheSize)
{
    Spit(Path("in.nfo"), "\xDB\r\n" + std::string(100, '-') + "\r\nlast");
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("out.png"), "--scale", "3"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"));
    ASSERT_TRUE(png.Ok);
    EXPECT_EQ(png.Width, 100 * 8 * 3);
    EXPECT_EQ(png.Height, 3 * 16 * 3);
    EXPECT_TRUE(png.IsLit(0, 0));
    // The full block fills its cell to the last pixel, (23, 47) at scale 3. Pixel 24 belongs to
    // the next cell, which is empty.
    EXPECT_TRUE(png.IsLit(8 * 3 - 1, 16 * 3 - 1));
    EXPECT_FALSE(png.IsLit(8 * 3, 0));
}

TEST_F(RenderCliTest, ReadsStandardInputWithoutAFileOrWithDash)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", "-o", Path("out.png")},
          std::vector<std::string>{"render", "-", "-o", Path("out.png")}}) {
        // Without this, the second pass could find the picture of the first one and pass without
        // having written anything.
        std::filesystem::remove(Path("out.png"));
        const auto run = Cli(args, "one\r\ntwo\r\nthree\r\n");
        ASSERT_EQ(run.Status, 0) << run.Err;
        const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"));
        ASSERT_TRUE(png.Ok);
        EXPECT_EQ(png.Height, 3 * 16);
    }
}

// The second file holds the same three lines but breaks them with LF, CR and LF. Comparing all
// grey values catches a break that is drawn as a glyph as well as one that is missed or counted
// twice.
TEST_F(RenderCliTest, LoneLfAndLoneCrBreakLinesLikeCrLf)
{
    Spit(Path("crlf.nfo"), "\xDB\r\nx\r\n\xB0\r\n");
    Spit(Path("mixed.nfo"), "\xDB\nx\r\xB0\n");
    ASSERT_EQ(Cli({"render", Path("crlf.nfo"), "-o", Path("crlf.png")}).Status, 0);
    ASSERT_EQ(Cli({"render", Path("mixed.nfo"), "-o", Path("mixed.png")}).Status, 0);
    const test::TDrawnPicture crlf = test::ReadPngFile(Path("crlf.png"));
    const test::TDrawnPicture mixed = test::ReadPngFile(Path("mixed.png"));
    ASSERT_TRUE(crlf.Ok && mixed.Ok);
    EXPECT_EQ(crlf.Height, 3 * 16);
    EXPECT_EQ(mixed.Grey, crlf.Grey);
}

TEST_F(RenderCliTest, EmptyFileIsOneEmptyRow)
{
    Spit(Path("in.nfo"), "");
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("out.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"));
    ASSERT_TRUE(png.Ok);
    EXPECT_EQ(png.Width, 78 * 8);
    EXPECT_EQ(png.Height, 16);
    // The background is grey value 0, so a picture with nothing drawn has as many zeros as it has
    // pixels.
    EXPECT_EQ(std::count(png.Grey.begin(), png.Grey.end(), 0), static_cast<long>(png.Grey.size()));
}

TEST_F(RenderCliTest, FileOfAnyBytesIsDrawn)
{
    // Every byte but the zero byte (which ends a picture) and the tab (which
    // becomes spaces).
    std::string bytes;
    // The rounds follow each other without a break, so the end of one round and the start of the
    // next share a row.
    for (int round = 0; round < 3; ++round)
        for (unsigned byte = 1; byte < 256; ++byte)
            if (byte != '\t')
                bytes += static_cast<char>(byte);
    Spit(Path("in.bin"), bytes);
    const auto run = Cli({"render", Path("in.bin"), "-o", Path("out.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"));
    ASSERT_TRUE(png.Ok);
    // Each round breaks at 0x0A and 0x0D: 0x01-0x08 | 0x0B 0x0C | 0x0E-0xFF 0x01-0x08 ...
    EXPECT_EQ(png.Height, 7 * 16);
    // The widest row takes 0x0E-0xFF, 242 bytes, and runs on into 0x01-0x08 of the next round, 8
    // more: 250 columns or 2000 pixels. The first row has only 8 bytes and the rows of 0x0B 0x0C
    // have 2.
    EXPECT_EQ(png.Width, (256 - 0x0E + 0x08) * 8);
    EXPECT_EQ(CellAt(png, 0, 0), GlyphRows(0x01));
    EXPECT_EQ(CellAt(png, 7, 0), GlyphRows(0x08));
}

// Exactly 1000 columns are still accepted; the refusal test below has the other side of this edge,
// a line of 1001 bytes.
TEST_F(RenderCliTest, WidestLineWithinTheLimitIsDrawn)
{
    Spit(Path("in.nfo"), std::string(1000, '\xDB'));
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("out.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"), false);
    ASSERT_TRUE(png.Ok);
    EXPECT_EQ(png.Width, 8000);
}

// Sizes behind the cases: a million empty lines are 624 * 16,000,000 pixels, far over 500 million.
// Ten thousand lines at scale 3 are 1872 * 480,000, about 899 million. The standard input case has
// 300,000 * 32 = 9,600,000 bytes, more than the 8,388,608 of 8 MiB.
TEST_F(RenderCliTest, RefusesWhatIsBeyondTheLimitsOrCannotBeRead)
{
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        const char* what;
        std::string input;            // written to in.nfo unless empty
        std::vector<std::string> args; // after "render"
        std::string standardInput;
        // Only a part of the message, looked for anywhere in standard error.
        const char* reason;
    };
    const std::string in = Path("in.nfo");
    const std::string out = Path("out.png");
    const Case cases[] = {
        {"a line wider than the limit", "title\r\n" + std::string(100'000, '\xB1') + "\r\n", {in, "-o", out}, "",
         "1000 columns"},
        {"one byte too wide", std::string(1001, 'x'), {in, "-o", out}, "", "a line of 1001 bytes"},
        {"a million lines", Lines(1'000'000, ""), {in, "-o", out}, "", "over the limit of 500 megapixels"},
        {"pixels counted with the scale", Lines(10'000, "\xDB"), {in, "-o", out, "--scale", "3"}, "",
         "500 megapixels"},
        {"input larger than the limit", "", {"-o", out}, Lines(300'000, std::string(30, 'x')), "8 MiB"},
        {"a folder", "", {Path("folder"), "-o", out}, "", "Is a directory"},
        {"a missing file", "", {Path("missing.nfo"), "-o", out}, "", "missing.nfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without input leaves the in.nfo of an earlier case in place. That does no harm,
        // since those cases read standard input, the folder or a file that does not exist.
        if (!c.input.empty())
            Spit(in, c.input);
        std::vector<std::string> args{"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExpectRefused(Cli(args, c.standardInput), c.reason);
    }
}

// The same 10,000 lines that are refused at scale 3 pass at scale 1: 624 * 160,000 is about 100
// million pixels.
TEST_F(RenderCliTest, PixelLimitCountsTheScale)
{
    Spit(Path("in.nfo"), Lines(10'000, "\xDB"));
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("out.png")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"), false);
    ASSERT_TRUE(png.Ok);
    EXPECT_EQ(png.Height, 10'000 * 16);
}

TEST_F(RenderCliTest, FailureLeavesAnExistingPictureAsItWas)
{
    Spit(Path("old.png"), "old picture");
    // A line of 5000 bytes is over the column limit, so the run fails after the output name is
    // already known.
    Spit(Path("in.nfo"), std::string(5000, 'x'));
    const auto run = Cli({"render", Path("in.nfo"), "-o", Path("old.png")});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(Slurp(Path("old.png")), "old picture");
}

TEST_F(RenderCliTest, CommandLineMistakes)
{
    // The input itself is valid, so each refusal below can only come from the arguments. 5 and 0
    // lie just outside the accepted scales of 1 to 4.
    Spit(Path("in.nfo"), "x");
    ExpectRefused(Cli({"render", Path("in.nfo")}), "-o OUT.png");
    ExpectRefused(Cli({"render", Path("in.nfo"), "-o", Path("out.png"), "--scale", "5"}), "--scale takes a whole number from 1 to 4, not \"5\"");
    ExpectRefused(Cli({"render", Path("in.nfo"), "-o", Path("out.png"), "--scale", "0"}), "--scale");
    ExpectRefused(Cli({"render", Path("in.nfo"), "-o", Path("out.png"), "--bogus"}), "unknown option --bogus");
    ExpectRefused(Cli({"render", Path("in.nfo"), Path("in.nfo"), "-o", Path("out.png")}), "only one input");
}

TEST_F(RenderCliTest, ComposeDrawsItsSheet)
{
    const auto text = Cli({"compose", "--set", "Title-Title=EXAMPLE"});
    ASSERT_EQ(text.Status, 0) << text.Err;
    const auto run = Cli({"compose", "--set", "Title-Title=EXAMPLE", "--png", Path("out.png"), "--scale", "2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    const test::TDrawnPicture png = test::ReadPngFile(Path("out.png"), false);
    ASSERT_TRUE(png.Ok);
    EXPECT_EQ(png.Width, 78 * 8 * 2);
    // The row count is measured from the text the first run printed, so a change to the sheet's
    // layout needs no new number here.
    EXPECT_EQ(png.Height, static_cast<int>(MeasureConsole(text.Out).Rows) * 16 * 2);
}

TEST_F(RenderCliTest, ArtIsDrawnAsAViewerShowsIt)
{
    // The same two lines of art, as files of other programs hold them.
    const std::string art = "\xDB\xB0 A\r\n\xB2\xB2\r\n";
    // The plain file gives the reference picture that every case below must match.
    Spit(Path("plain.nfo"), art);
    Spit(Path("clean.png"), "");
    ASSERT_EQ(Cli({"render", Path("plain.nfo"), "-o", Path("clean.png")}).Status, 0);
    struct Case {
        const char* what;
        // The UTF-16 case passes its length, 16, because its text contains zero bytes and a string
        // built from the bare literal would end at the first of them.
        std::string bytes;
        const char* warning; // nullptr: none
    };
    // In the ANSI case a cursor move one column to the right stands where the plain file has its
    // space, so dropping the codes without following the move would shift the A. The SAUCE case
    // adds a comment block of 5 + 64 bytes and a record of 7 + 97 + 1 + 23 = 128 bytes after 0x1A;
    // none of it may be drawn.
    const Case cases[] = {
        {"UTF-8", "\xE2\x96\x88\xE2\x96\x91 A\n\xE2\x96\x93\xE2\x96\x93\n", nullptr},
        {"UTF-16LE", std::string("\xFF\xFE\x88\x25\x91\x25\x20\x00\x41\x00\x0A\x00\x93\x25\x93\x25", 16), nullptr},
        {"ANSI", "\x1B[0;1;37m\xDB\xB0\x1B[1CA\r\n\x1B[31m\xB2\xB2\x1B[0m\r\n", "ANSI codes were removed"},
        {"SAUCE", art + "\x1A" + "COMNT" + std::string(64, 'c') + "SAUCE00" + std::string(97, ' ') + '\x01' +
                      std::string(23, '\0'),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(Path("in.ans"), c.bytes);
        const auto run = Cli({"render", Path("in.ans"), "-o", Path("out.png")});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, c.warning ? std::string("plakarto-cli: warning: ") + c.warning + "\n" : "");
        // The files are compared byte for byte, not just by their pixels.
        EXPECT_EQ(Slurp(Path("out.png")), Slurp(Path("clean.png")));
    }
}

TEST_F(RenderCliTest, WritesEachFormatItsNameOrTheOutputsExtensionPicks)
{
    const std::string sheet = "www.example.com\r\n\xDB\xB0\r\n";
    Spit(Path("in.nfo"), sheet);
    struct TFormatCase {
        std::vector<std::string> Args;
        std::string Out;
        // The whole file for SVG and HTML, but only the opening bytes for PDF.
        std::string Expected;
    };
    // A format given by name wins over the extension, so out.txt gets SVG and out.png gets PDF.
    // Letter case does not matter in either place, as out.HTML and PDF show.
    const TFormatCase cases[] = {
        {{"render", Path("in.nfo"), "-o", Path("out.svg")}, "out.svg", EncodeSvg(sheet, {})},
        {{"render", Path("in.nfo"), "-o", Path("out.HTML"), "--scale", "2"}, "out.HTML", EncodeHtml(sheet, {.Scale = 2})},
        {{"render", Path("in.nfo"), "-f", "svg", "-o", Path("out.txt")}, "out.txt", EncodeSvg(sheet, {})},
        {{"render", Path("in.nfo"), "-o", Path("out.pdf")}, "out.pdf", "%PDF-"},
        {{"render", Path("in.nfo"), "--format", "PDF", "-o", Path("out.png")}, "out.png", "%PDF-"},
    };
    for (const TFormatCase& c : cases) {
        SCOPED_TRACE(c.Out);
        const auto run = Cli(c.Args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string written = Slurp(Path(c.Out));
        EXPECT_EQ(written.substr(0, c.Expected.size()), c.Expected);
        // With the matching start checked above, an equal size makes this a comparison of the
        // whole file.
        if (c.Expected != "%PDF-") {
            EXPECT_EQ(written.size(), c.Expected.size());
        }
    }
}

TEST_F(RenderCliTest, PageRowsSplitsThePdf)
{
    Spit(Path("in.nfo"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    // Five lines at two a page need three pages, the last one with a single line. Zero turns
    // splitting off, and five lines fit exactly on a page of five.
    for (const auto& [rows, pages] : {std::pair{"2", "3"}, std::pair{"0", "1"}, std::pair{"5", "1"}}) {
        ASSERT_EQ(Cli({"render", Path("in.nfo"), "-o", Path("out.pdf"), "--page-rows", rows}).Status, 0);
        // Needs the pdfinfo program. The text searched for below includes the column padding that
        // program prints.
        const auto info = test::RunProgram("pdfinfo", {Path("out.pdf")});
        EXPECT_NE(info.Out.find(std::string("Pages:           ") + pages + "\n"), std::string::npos) << rows;
    }
    // The output is called out.png although the format is PDF, because that is the name
    // ExpectRefused checks for.
    for (const char* wrong : {"-1", "x", "2x", ""})
        ExpectRefused(Cli({"render", Path("in.nfo"), "-o", Path("out.png"), "-f", "pdf", "--page-rows", wrong}),
                      "--page-rows takes a whole number 0 or more");
}

// The document title is made of program name and version, while the crew name becomes the label of
// the drawn title, whose characters would mean nothing when read aloud.
TEST_F(RenderCliTest, ComposedPageIsNamedAndMarksItsTitleForScreenReaders)
{
    const auto run = Cli({"compose", "--set", "Title-Title=EXAMPLE CREW", "--set", "Release-ProgramName=Tool", "--set",
                          "Release-Version=2.1", "-o", Path("sheet.html")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string html = Slurp(Path("sheet.html"));
    EXPECT_NE(html.find("<title>Tool 2.1</title>"), std::string::npos);
    EXPECT_NE(html.find("<pre id=\"sheet\"><span role=\"img\" aria-label=\"EXAMPLE CREW\">"), std::string::npos);
}
