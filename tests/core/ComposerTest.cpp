/*
 * Composes sheets from TNfoProject records and compares the resulting lines byte for byte. Title,
 * Release, Datas and Section each append their part to a TNfoDocument, and Compose clears the
 * document and runs the whole sequence, reporting through the hooks that TFakeHost records. The
 * expected rows are mostly written as sums: between its two edge bytes a framed row has 76 places,
 * so padding and text must add up to that unless the text is too long. The later tests feed single
 * lines to SectionLine, with word wrapping off and on.
 */
#include "core/Composer.h"
#include "core/Layout.h"

#include <gtest/gtest.h>

using namespace nfo;

namespace {

// Copies the views into strings, so the lines outlive the document; TitleLines depends on this, as
// its document is gone when it returns.
std::vector<std::string> Lines(const TNfoDocument& doc)
{
    std::vector<std::string> lines;
    for (std::string_view line : doc.Lines())
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> TitleLines(TNfoProject project)
{
    TNfoDocument doc;
    Title(doc, project, TTitleStyle::Band);
    return Lines(doc);
}

// n must not be negative: the cast would turn -1 into an enormous length. Callers whose padding
// can fall below zero clamp it with std::max first.
std::string Times(int n, char c)
{
    return std::string(static_cast<std::size_t>(n), c);
}

// Hooks that record what the composer tells.
struct TFakeHost {
    std::vector<std::string> Warnings;
    std::vector<int> Progress;

    // The hooks hold a pointer to this object, so it must stay alive and in place for as long as
    // they are used.
    TComposeHooks Hooks()
    {
        TComposeHooks hooks;
        hooks.Progress = [this](int value) { Progress.push_back(value); };
        hooks.PictureMissing = [this](std::string_view message) { Warnings.emplace_back(message); };
        return hooks;
    }
};

} // namespace

TEST(TitleTest, NameLineCentresTheName)
{
    struct Case {
        int length, before, after;
    };
    // The left part is 39 minus half the length, with a half rounded to the even number: 9 / 2 =
    // 4.5 counts as 4 and leaves 35, while 11 / 2 = 5.5 counts as 6 and leaves 33. The right part
    // fills up to 76, as in 35 + 9 + 32. At length 73 nothing is left for it.
    const Case cases[] = {{0, 39, 37}, {9, 35, 32}, {10, 34, 32}, {11, 33, 32}, {13, 33, 30}, {73, 3, 0}};
    for (const Case& c : cases) {
        TNfoProject project;
        project.TitleName = Times(c.length, 'N');
        const auto lines = TitleLines(project);
        // Stops the test before the index below could reach past the end; the name line is the
        // seventh line of the band.
        ASSERT_GE(lines.size(), 7u);
        EXPECT_EQ(lines[6], "\xB1" + Times(c.before, '-') + project.TitleName + Times(c.after, '-') + "\xB1")
            << "L = " << c.length;
    }
}

TEST(TitleTest, BannerFramesTheNameLine)
{
    const auto lines = TitleLines(TNfoProject{});
    // Nine repeats of the eight-byte pattern are 72 bytes, and the six bytes after them complete
    // the 78.
    const std::string top = Repeat("\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0", 9) + "\xB2\xB2\xB0\xB1\xB2\xDB";
    const std::string light = "\xB0" + Times(76, '\xB2') + "\xB0";
    const std::string medium = "\xB1" + Times(76, '\xB2') + "\xB1";
    const std::string full = "\xDB" + Times(76, '\xB2') + "\xDB";
    const std::vector<std::string> banner = {
        top, light, medium, full, full, "\xB2" + Times(76, ' ') + "\xB2", "\xB1" + Times(76, '-') + "\xB1",
        "\xB0" + Times(76, ' ') + "\xB0", light, medium, full, full};
    ASSERT_EQ(lines.size(), 15u); // banner, word-after line, two empty lines of the initial custom text
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), banner);
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], "");
}

TEST(TitleTest, TwoByteFillIsRepeatedWholeAndPushesTheLinePast78)
{
    TNfoProject project;
    project.TitleName = "AB"; // left = 40 - 2 = 38 repeats = 76 bytes, then the name: no room for the right part
    project.TitleFill = "xy";
    const auto lines = TitleLines(project);
    // The left part counts repeats, not bytes, so a two-byte fill takes twice the room: 1 + 76 + 2
    // + 1 = 80 bytes.
    EXPECT_EQ(lines[6], "\xB1" + Repeat("xy", 38) + "AB" + "\xB1");
}

TEST(TitleTest, EmptyFillBecomesOneSpaceByTheFillRuleAndComposesAsSpaces)
{
    TNfoProject project;
    project.TitleFill.clear();
    project.ApplyFillRule();
    EXPECT_EQ(project.TitleFill, " ");
    // Kept to show that composing only reads the record; the fill rule above is the step that
    // changes it.
    const TNfoProject before = project;
    TNfoDocument doc;
    Title(doc, project, TTitleStyle::Band);
    EXPECT_EQ(project, before);
    // With no name the two parts are 39 and 37 spaces, which together fill the row.
    EXPECT_EQ(Lines(doc)[6], "\xB1" + Times(76, ' ') + "\xB1");
}

TEST(TitleTest, WordAfterLineKeepsTheRoundedShadePattern)
{
    struct Case {
        int wordLength, patternBytes;
    };
    // The space before the word, 78 - W, is divided by the pattern's 8 bytes and rounded to whole
    // repeats, then cut to what fits. W = 5 leaves 73, about 9.1 repeats, so 72 bytes. W = 9
    // leaves 69, about 8.6, so 9 repeats cut to 69. W = 10 leaves 68, exactly 8.5, which rounds to
    // the even 8, so 64. From W = 78 on there is no pattern.
    const Case cases[] = {{5, 72}, {9, 69}, {10, 64}, {78, 0}, {80, 0}};
    for (const Case& c : cases) {
        TNfoProject project;
        project.TitleWordAfter = Times(c.wordLength, 'w');
        const auto line = TitleLines(project)[12];
        EXPECT_EQ(line, std::string(Head(Repeat("\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0", 10), c.patternBytes)) + project.TitleWordAfter)
            << "W = " << c.wordLength;
    }
}

TEST(TitleTest, CustomTextAddsItsRawLines)
{
    struct Case {
        std::string custom;
        std::size_t lines;
    };
    // The 12 banner lines and the word-after line make 13. The custom text adds one line more than
    // it has breaks, so even an empty text adds one.
    const Case cases[] = {{"\r\n", 15}, {"", 14}, {"a\r\nb", 15}, {"a\r\n\r\n", 16}};
    for (const Case& c : cases) {
        TNfoProject project;
        project.TitleCustomText = c.custom;
        EXPECT_EQ(TitleLines(project).size(), c.lines) << c.custom;
    }
}

TEST(TitleTest, PictureModeUsesTheFileThenTheWordAfterLine)
{
    TFakeHost host;
    TTitleArt art;
    // The length is given because the text contains a zero byte. The picture ends there, so junk
    // must not appear.
    art.Picture = std::string("P1\nP2\r\n\0junk", 12);
    TNfoProject project;
    project.TitleWordAfter = "Presents";
    TNfoDocument doc;
    Title(doc, project, TTitleStyle::Picture, art, host.Hooks());
    EXPECT_TRUE(host.Warnings.empty());
    // The lone LF after P1 comes out as CR LF. The word is set against the right edge, 70 + 8 =
    // 78, and the two empty lines come from the initial custom text.
    EXPECT_EQ(doc.Text(), "P1\r\nP2\r\n" + Times(70, ' ') + "Presents\r\n\r\n\r\n");
}

TEST(TitleTest, PictureWithoutFinalBreakLeavesTheDocumentOpenToTheEnd)
{
    struct Case {
        std::string custom;
        std::string text;
    };
    // The initial word has nine letters, so 69 spaces bring it to column 78.
    const std::string word = Times(69, ' ') + "Peresents";
    const Case cases[] = {
        {"c\r\n", "pic\r\n" + word + "\r\nc\r\n"}, // the custom text's final break only closes the document
        {"c", "pic\r\n" + word + "\r\nc"},         // still open: no break after the last line
    };
    for (const Case& c : cases) {
        TTitleArt art;
        art.Picture = "pic";
        TNfoProject project;
        project.TitleCustomText = c.custom;
        TNfoDocument doc;
        Title(doc, project, TTitleStyle::Picture, art);
        EXPECT_EQ(doc.Text(), c.text);
    }
}

// Art without a picture stands for a file that could not be loaded. The warning goes out once and
// the rest of the sheet is still composed.
TEST(TitleTest, MissingPictureWarnsAndAppendsNothing)
{
    TFakeHost host;
    TNfoProject project;
    project.TitleIsText = false;
    TNfoDocument doc;
    Compose(doc, project, {}, host.Hooks());
    ASSERT_EQ(host.Warnings.size(), 1u);
    EXPECT_EQ(host.Warnings[0], "The file name isn't Exists or file name is empty.\n\r"
                                "Please go to 'Title' tab and select a file.");
    EXPECT_EQ(Lines(doc).front(), BoxTop());
    // A fresh sheet has 55 lines, 15 of them from the title. With those gone, the box of the
    // release part comes first.
    EXPECT_EQ(Lines(doc).size(), 55u - 15u);
}

TEST(ReleaseTest, CentresNameAndVersionBetweenOrnaments)
{
    struct Case {
        std::string name, version;
        int lead, trailing;
    };
    // L is name, one space and version together. The lead is 35 minus half of L, and the row adds
    // up as lead + 5 + L + 5 + trailing = 76, for example 25 + 5 + 20 + 5 + 21. Half of 71 rounds
    // to 36, which gives the lead of -1.
    const Case cases[] = {
        {"", "", 35, 30},                       // L = 1
        {Times(10, 'n'), Times(9, 'v'), 25, 21}, // L = 20
        {Times(30, 'n'), Times(19, 'v'), 10, 6}, // L = 50
        {Times(50, 'n'), Times(20, 'v'), 0, 0},  // L = 71: lead -1 counts as none
    };
    for (const Case& c : cases) {
        TNfoProject project;
        project.ProgramName = c.name;
        project.Version = c.version;
        TNfoDocument doc;
        Release(doc, project);
        const auto lines = Lines(doc);
        ASSERT_EQ(lines.size(), 5u);
        const std::string text = c.name + " " + c.version;
        EXPECT_EQ(lines[2], "\xBA" + Times(c.lead, ' ') + "\xB0\xB1\xB2\xDB " + text + " \xDB\xB2\xB1\xB0" +
                                Times(c.trailing, ' ') + "\xBA");
        EXPECT_EQ(lines[0], BoxTop());
        EXPECT_EQ(lines[4], BoxBottom());
    }
    TNfoProject longest;
    longest.ProgramName = Times(50, 'n');
    longest.Version = Times(20, 'v');
    TNfoDocument doc;
    Release(doc, longest);
    // Text that is too long is not cut but pushes the right edge out: 1 + 5 + 71 + 5 + 1 = 83.
    EXPECT_EQ(Lines(doc)[2].size(), 83u);
}

TEST(DatasTest, CellsPutLeadersBetweenLabelAndValue)
{
    TNfoProject project;
    project.Version = "1.0";
    TNfoDocument doc;
    Datas(doc, project, true);
    const auto lines = Lines(doc);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], BlankLine());
    EXPECT_EQ(lines[1], "\xC9" + Times(38, '\xCD') + "\xCB" + Times(37, '\xCD') + "\xBB");
    // Leaders and value share a fixed room that depends on the label. After Version it is 25
    // places, 22 dots and 3 bytes of value; after Size it is 27, 16 dots and the 11 bytes of the
    // placeholder.
    EXPECT_EQ(lines[3], "\xBA   Version :" + Times(22, '.') + "1.0 \xBA Size :" + Times(16, '.') + "< No Info >   \xBA");
    EXPECT_EQ(lines[6], "\xCC" + Times(38, '\xCD') + "\xCA" + Times(37, '\xCD') + "\xB9");
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(lines[i].size(), 78u);
        // The bar between the two cells stands after the left edge and 38 places, in line with the
        // joints of the borders above and below.
        EXPECT_EQ(lines[i][39], '\xBA');
    }
}

TEST(DatasTest, ReleaseKindChoosesTheRowsAboveVersion)
{
    TNfoProject project;
    project.Programmer = "P";
    project.Cracker = "C";
    // Both documents come from the same record, so only the flag decides which names are shown.
    // The second kind has two rows above Version where the first has one, hence ten lines and not
    // nine.
    TNfoDocument tools, crack;
    Datas(tools, project, true);
    Datas(crack, project, false);
    EXPECT_EQ(Lines(tools)[2].substr(0, 16), "\xBA   Programmer :");
    ASSERT_EQ(Lines(crack).size(), 10u);
    EXPECT_EQ(Lines(crack)[2], "\xBA   Cracker :" + Times(24, '.') + "C \xBA Supplied :" + Times(12, '.') +
                                   "< No Info >   \xBA");
    EXPECT_EQ(Lines(crack)[3].substr(0, 14), "\xBA   Packaged :");
    // The right cell begins at byte 40, just behind the middle bar.
    EXPECT_EQ(Lines(crack)[3].substr(40, 14), " Protection :.");
}

TEST(DatasTest, EmptyPlaceholderAndLongValues)
{
    TNfoProject project;
    project.EmptyField.clear();
    project.ReleaseFill = "-=";
    project.Size = Times(30, 's');
    TNfoDocument doc;
    Datas(doc, project, true);
    const auto row = Lines(doc)[3];
    // Without a value or placeholder all 25 places after Version are leaders, and the two-byte
    // fill is repeated once for each place, giving 50 bytes. The size of 30 bytes exceeds its 27
    // places, so it gets no leaders and is kept whole.
    EXPECT_EQ(row, "\xBA   Version :" + Repeat("-=", 25) + " \xBA Size :" + Times(30, 's') + "   \xBA");
}

TEST(DatasTest, UrlRowIsCentred)
{
    struct Case {
        int length, before, after;
    };
    // Rounded like the name line of the title: half of 11 counts as 6, so 39 - 6 = 33 spaces stand
    // before the address.
    const Case cases[] = {{11, 33, 32}, {75, 1, 0}};
    for (const Case& c : cases) {
        TNfoProject project;
        project.URL = Times(c.length, 'u');
        TNfoDocument doc;
        Datas(doc, project, true);
        EXPECT_EQ(Lines(doc)[7], "\xBA" + Times(c.before, ' ') + project.URL + Times(c.after, ' ') + "\xBA");
    }
}

TEST(SectionTest, HeadingsSitLeftOfCentre)
{
    struct Case {
        std::string title, placeholder;
        int lead, after;
        std::string shown;
    };
    // Lead, ornaments, heading and the shade after it fill the 76 places, as in 3 + 5 + 11 + 5 +
    // 52. An empty title shows the placeholder and is placed by the placeholder's length. A long
    // one, as the last case shows, has no lead.
    const Case cases[] = {
        {"Description", "< No Info >", 3, 52, "Description"},
        {"Installation Help", "< No Info >", 0, 49, "Installation Help"},
        {"Greetings", "< No Info >", 4, 53, "Greetings"},
        {"", "< No Info >", 3, 52, "< No Info >"},
        {"", "", 12, 54, ""},
        {Times(60, 't'), "", 0, 6, Times(60, 't')},
    };
    for (const Case& c : cases) {
        TNfoProject project;
        project.EmptyField = c.placeholder;
        TNfoDocument doc;
        Section(doc, project, c.title, "");
        const auto line = Lines(doc)[2];
        EXPECT_EQ(line, "\xBA" + Times(c.lead, '\xB0') + "\xB0\xB1\xB2\xDB " + c.shown + " \xDB\xB2\xB1\xB0" +
                            Times(c.after, '\xB0') + "\xBA")
            << c.title;
        if (c.title.size() <= 60) {
            EXPECT_EQ(line.size(), 78u);
        }
    }
}

TEST(SectionTest, EmptyBodyIsEightLines)
{
    TNfoProject project;
    TNfoDocument doc;
    DES(doc, project);
    // The heading is taken from the result itself, since its form is tested above; only the lines
    // around it are compared here.
    const std::vector<std::string> expected = {BlankLine(), BoxTop(), Lines(doc)[2], BoxDivider(),
                                               BoxEmpty(),  BoxEmpty(), BoxEmpty(), BoxBottom()};
    EXPECT_EQ(Lines(doc), expected);
}

TEST(SectionTest, BodyRowsSplitLongLinesIntoRowsThatFitTheFrame)
{
    struct Case {
        int length;
        std::vector<std::string> rows; // the rows for the line, before the extra empty row
    };
    auto row4 = [](std::string s) { return "\xBA    " + s + Times(72 - static_cast<int>(s.size()), ' ') + "\xBA"; };
    // Rows of a split line are indented by three places, not four, which leaves 73 for the text.
    auto row3 = [](std::string s) {
        return "\xBA   " + s + Times(std::max(0, 73 - static_cast<int>(s.size())), ' ') + "\xBA";
    };
    // Up to 69 bytes stay on one row. From 70 on the line is cut every 70 bytes, and a remainder
    // of nothing still gives a row after the first or second cut, as with 70 and 140. The third
    // row may take up to 73 bytes if that ends the line: 213 - 140 = 73 fits, but 214 - 140 = 74
    // does not, so it is cut at 70 with 4 left over.
    const Case cases[] = {
        {69, {row4(Times(69, 'a'))}},
        {70, {row3(Times(70, 'a')), row3("")}},
        {139, {row3(Times(70, 'a')), row3(Times(69, 'a'))}},
        {140, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3("")}},
        {210, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(70, 'a'))}},
        {211, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(71, 'a'))}},
        {213, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(73, 'a'))}},
        // Longer lines go on in rows of 70 bytes, so no row leaves the frame.
        {214, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(4, 'a'))}},
        {500, {row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(70, 'a')),
               row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(70, 'a')), row3(Times(10, 'a'))}},
    };
    for (const Case& c : cases) {
        TNfoProject project;
        TNfoDocument doc;
        Section(doc, project, "T", Times(c.length, 'a') + "\r\n");
        const auto lines = Lines(doc);
        // Skips the five lines before the body (blank line, top, heading, divider, empty row) and
        // the two after it (empty row, bottom).
        std::vector<std::string> rows(lines.begin() + 5, lines.end() - 2);
        std::vector<std::string> expected = c.rows;
        expected.push_back(row4(""));
        EXPECT_EQ(rows, expected) << "line of " << c.length;
    }
}

TEST(SectionTest, TabsBecomeSpacesBeforeALineIsCut)
{
    auto row = [](int indent, std::string s) {
        return "\xBA" + Times(indent, ' ') + s + Times(std::max(0, 76 - indent - static_cast<int>(s.size())), ' ') + "\xBA";
    };
    struct Case {
        std::string line;
        std::vector<std::string> rows;
    };
    // A tab runs to the next multiple of eight columns, so the one after a becomes seven spaces.
    // In the second case 64 columns and seven digits make 71, and the cut after 70 leaves the 7
    // for the next row.
    const Case cases[] = {
        {"a\tb", {row(4, "a       b")}},
        // Eight tabs are 64 columns, so the line reaches the cut at 70.
        {Times(8, '\t') + "1234567", {row(3, Times(64, ' ') + "123456"), row(3, "7")}},
    };
    for (const Case& c : cases) {
        TNfoDocument doc;
        Section(doc, TNfoProject{}, "T", c.line);
        const auto lines = Lines(doc);
        // Drops three lines at the end, the extra empty row of the body as well as the two closing
        // lines.
        std::vector<std::string> rows(lines.begin() + 5, lines.end() - 3);
        EXPECT_EQ(rows, c.rows) << c.line;
    }
    TNfoProject project;
    project.TitleCustomText = "x\ty\r\n\tz";
    const auto title = TitleLines(project);
    EXPECT_EQ(title[13], "x       y");
    // Tab columns are counted from the start of each line, so this tab gives a full eight spaces
    // whatever the line before it held.
    EXPECT_EQ(title[14], "        z");
}

TEST(SectionTest, OneRowPerLineAndOneMore)
{
    struct Case {
        std::string body;
        std::size_t rows;
    };
    // A final break adds no row: abc has two rows with or without it. A second break makes an
    // empty line, which gets a row of its own.
    const Case cases[] = {{"", 1}, {"abc", 2}, {"abc\r\n", 2}, {"abc\r\n\r\n", 3}};
    for (const Case& c : cases) {
        TNfoProject project;
        TNfoDocument doc;
        Section(doc, project, "T", c.body);
        EXPECT_EQ(Lines(doc).size(), 7 + c.rows) << c.body;
    }
}

TEST(ComposeTest, FreshRecordVariants)
{
    struct Case {
        bool tools, credit;
        std::size_t lines;
    };
    // The title's 15 lines, 5 for the release and 9 for the data leave 24, as much as three empty
    // sections of eight lines, and the credit adds 2: 55. The other release kind has one data row
    // more.
    const Case cases[] = {{true, true, 55}, {false, true, 56}, {true, false, 53}};
    for (const Case& c : cases) {
        TNfoProject project;
        project.ReleaseIsTools = c.tools;
        project.AddCredit = c.credit;
        TFakeHost host;
        TNfoDocument doc;
        Compose(doc, project, {}, host.Hooks());
        const auto lines = Lines(doc);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_FALSE(doc.IsOpen());
        // The values and their order are the same in all variants, also when the credit is left
        // out.
        EXPECT_EQ(host.Progress, (std::vector<int>{0, 2, 3, 4, 6, 9, 10}));
        if (c.credit) {
            EXPECT_EQ(lines[lines.size() - 2], BlankLine());
            EXPECT_EQ(lines.back(), "       \xB0\xB1\xB2\xDB This info was created with \" Vorlane Plakarto 1.0 \""
                                    " \xDB\xB2\xB1\xB0");
        } else {
            EXPECT_EQ(lines.back(), BoxBottom());
        }
    }
}

TEST(ComposeTest, IsRepeatableAndClearsTheDocumentFirst)
{
    TNfoProject project;
    project.InformationText = "one\r\ntwo";
    TNfoDocument doc;
    // Text that must be gone afterwards; the check of the first three bytes shows that the sheet
    // starts with the banner.
    doc.Append("left over");
    Compose(doc, project);
    const std::string first = doc.Text();
    Compose(doc, project);
    EXPECT_EQ(doc.Text(), first);
    EXPECT_EQ(first.substr(0, 3), "\xB0\xB1\xB2");
}

TEST(TitleTest, BigLettersTakeThePlaceOfTheBand)
{
    TNfoProject project;
    project.TitleName = "AB";
    project.TitleFont = "some font";
    project.TitleCustomText = "custom\r\n";
    EXPECT_EQ(project.TitleStyle(), TTitleStyle::BigLetters);
    TTitleArt art;
    art.BannerRows = {std::string(78, 'x'), std::string(78, 'y')};
    TNfoDocument big;
    Title(big, project, TTitleStyle::BigLetters, art);
    TNfoDocument band;
    Title(band, project, TTitleStyle::Band);
    auto bandLines = Lines(band);
    // Takes the twelve band lines off and puts the banner rows in their place, so the word-after
    // line and the custom text must be the same in both styles.
    bandLines.erase(bandLines.begin(), bandLines.begin() + 12);
    bandLines.insert(bandLines.begin(), art.BannerRows.begin(), art.BannerRows.end());
    EXPECT_EQ(Lines(big), bandLines);

    // Switching the title away from text wins over the font, which is still set.
    project.TitleIsText = false;
    EXPECT_EQ(project.TitleStyle(), TTitleStyle::Picture);
}

namespace {

// The text of each row a section line gives, the frame and indentation taken off.
std::vector<std::string> LinePieces(std::string_view line, bool wrapWords)
{
    TNfoDocument doc;
    const int rows = SectionLine(doc, line, wrapWords);
    std::vector<std::string> pieces;
    for (std::string_view row : doc.Lines()) {
        EXPECT_EQ(row.size(), 78u);
        EXPECT_EQ(row.front(), '\xBA');
        EXPECT_EQ(row.back(), '\xBA');
        std::string text(row.substr(1, row.size() - 2));
        // In a row of spaces only, the search returns npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        // Removes the three places of indentation that all body rows share. A line that fits on
        // one row is indented by four, so its piece keeps one leading space. The minimum keeps
        // substr within range when the row was empty.
        pieces.push_back(text.substr(std::min(text.size(), std::size_t{3})));
    }
    // The returned count must match the rows really appended.
    EXPECT_EQ(static_cast<std::size_t>(rows), pieces.size());
    return pieces;
}

// "word " `count` times.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "word ";
    return text;
}

// `count` words, one space between them.
std::string Joined(int count)
{
    std::string text = Words(count);
    // Removes the space after the last word. The count must be at least 1, as there is nothing to
    // remove from an empty string.
    text.pop_back();
    return text;
}

struct TWrapCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* Name;
    std::string Line;
    std::vector<std::string> Cut;     // rows as the sheet always had them
    std::vector<std::string> Wrapped; // with Wrap-Words
};

class SectionWrapTest : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(SectionWrapTest, CutsAtTheLimitOrWrapsAtTheLastSpaceBeforeIt)
{
    EXPECT_EQ(LinePieces(GetParam().Line, false), GetParam().Cut);
    EXPECT_EQ(LinePieces(GetParam().Line, true), GetParam().Wrapped);
}

const std::string X70 = Times(70, 'x');

// In Words the cut falls after 3 + 13 * 5 + 2 = 70 bytes, in the middle of a word; wrapping goes
// back to the space before that word and drops it. A space right behind a full row is dropped too,
// while cutting carries it over to the next row. A word longer than 70 bytes has no space to break
// at and is cut either way, and a space at the start of a line does not count as a place to break.
INSTANTIATE_TEST_SUITE_P(Lines, SectionWrapTest, ::testing::Values(
    TWrapCase{"ShortLine", "a short line", {" a short line"}, {" a short line"}},
    TWrapCase{"Words", "ab " + Words(16), {"ab " + Joined(13) + " wo", "rd " + Joined(2)}, {"ab " + Joined(13), Joined(3)}},
    TWrapCase{"SpaceRightAfterTheLimit", Times(70, 'y') + " next", {Times(70, 'y'), " next"}, {Times(70, 'y'), "next"}},
    TWrapCase{"OneLongWord", Times(150, 'x'), {X70, X70, Times(10, 'x')}, {X70, X70, Times(10, 'x')}},
    TWrapCase{"LongWordAfterAShortOne", "a " + Times(100, 'x'), {"a " + Times(68, 'x'), Times(32, 'x')},
              {"a", X70, Times(30, 'x')}},
    TWrapCase{"LeadingSpaceIsNoBreak", " " + Times(79, 'z'), {" " + Times(69, 'z'), Times(10, 'z')},
              {" " + Times(69, 'z'), Times(10, 'z')}},
    TWrapCase{"ManyRows", "ab " + Words(40), {"ab " + Joined(13) + " wo", "rd " + Joined(13) + " wo", "rd " + Joined(12)},
              {"ab " + Joined(13), Joined(14), Joined(13)}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ComposerTest, WrappingIsTheRecordsChoice)
{
    TNfoProject project;
    project.InformationText = "ab " + Words(16);
    TNfoDocument cut;
    Compose(cut, project);
    project.WrapWords = true;
    TNfoDocument wrapped;
    Compose(wrapped, project);
    // A row cut at 70 bytes leaves three of its 73 places empty, so the split word is followed by
    // three spaces and the edge.
    EXPECT_NE(cut.Text().find(" wo   \xBA"), std::string::npos);
    EXPECT_EQ(wrapped.Text().find(" wo   \xBA"), std::string::npos);
    // The three words that no longer fit on the first row stand together on the second, followed
    // by padding.
    EXPECT_NE(wrapped.Text().find(Joined(3) + "   "), std::string::npos);
}

} // namespace
