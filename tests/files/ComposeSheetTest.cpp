/*
 * Checks how a project becomes a sheet: the text ComposeSheet leaves in the document, what it
 * reports through its sink, and that an export in pieces yields the same bytes as an export of the
 * composed document. The recording sink keeps each kind of report in order of arrival, so the
 * tests can compare whole lists. Bare composes the same project without any title art and serves
 * as the reference where no picture may show.
 */
#include "files/ComposeSheet.h"
#include "core/Layout.h"
#include "files/Exporters.h"
#include "files/FileIo.h"
#include "files/SheetFacts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace nfo;
using nfo::test::Spit;

namespace {

// The lists only grow, so a sink used for two sheets holds the reports of both.
struct TRecordingSink : TComposeSink {
    std::vector<int> Steps;
    std::vector<std::pair<std::string, std::string>> Warnings;
    std::vector<std::string> Missing;

    void Progress(int step) override { Steps.push_back(step); }
    void PictureWarning(const std::string& path, const std::string& warning) override
    {
        Warnings.emplace_back(path, warning);
    }
    // Builds a string of its own from the view, so the record does not depend on the caller's
    // buffer after the call.
    void PictureMissing(std::string_view message) override { Missing.emplace_back(message); }
};

// The sheet as Compose makes it when it is given no title art and no sink.
std::string Bare(const TNfoProject& project)
{
    TNfoDocument doc;
    Compose(doc, project);
    return doc.Text();
}

class ComposeSheetTest : public ::testing::Test {
protected:
    test::TTempDir Dir;
    TRecordingSink Sink;
    TNfoDocument Doc;
};

} // namespace

TEST_F(ComposeSheetTest, MissingPictureIsToldAndTheRestIsComposed)
{
    // A picture title with no path at all is treated like one whose file does not exist.
    for (const std::string& path : {std::string(), Dir.Path("absent.nfo")}) {
        // Each pass needs its own sink because the lists are compared exactly. Doc is shared on
        // purpose or not, but its second sheet must equal Bare too, so composing replaces what the
        // document held.
        TRecordingSink sink;
        TNfoProject project;
        project.TitleIsText = false;
        project.TitlePictureFile = path;
        ComposeSheet(Doc, project, sink);
        EXPECT_EQ(sink.Missing, std::vector<std::string>{std::string(MissingPictureMessage)}) << path;
        EXPECT_TRUE(sink.Warnings.empty()) << path;
        // The exact steps, gaps included: a change to the progress that composing reports must be
        // matched here.
        EXPECT_EQ(sink.Steps, (std::vector<int>{0, 2, 3, 4, 6, 9, 10})) << path;
        // The sheet opens with the box itself, with no blank row left where the picture would have
        // been.
        EXPECT_EQ(Doc.Text().substr(0, SheetWidth), BoxTop()) << path;
        EXPECT_EQ(Doc.Text(), Bare(project)) << path;
    }
}

TEST_F(ComposeSheetTest, PictureIsImportedAndItsRemarksPassedOn)
{
    const std::string path = Dir.Path("title.ans");
    const std::string wide(80, 'w');
    // Colour codes around PIC give the first remark, and a row of 80 columns against the sheet's
    // 78 gives the second.
    Spit(path, "\x1B[1;31mPIC\x1B[0m\n" + wide + "\n");
    TNfoProject project;
    project.TitleIsText = false;
    project.TitlePictureFile = path;
    project.TitleWordAfter = "Presents";
    ComposeSheet(Doc, project, Sink);
    EXPECT_TRUE(Sink.Missing.empty());
    // Compared as a list, so the order of the two remarks counts.
    const std::vector<std::pair<std::string, std::string>> warnings = {
        {path, "ANSI codes were removed"},
        {path, "the picture is 80 columns wide, wider than the 78 of the sheet"},
    };
    EXPECT_EQ(Sink.Warnings, warnings);
    // The wide row is kept uncut, and the LF breaks of the file become CR LF. "Presents" has 8
    // letters, so 70 spaces set it flush right in 78 columns.
    const std::string title = "PIC\r\n" + wide + "\r\n" + std::string(70, ' ') + "Presents\r\n";
    EXPECT_EQ(Doc.Text().substr(0, title.size()), title);
}

TEST_F(ComposeSheetTest, PictureIsReadOnlyForAPictureTitle)
{
    // A UTF-8 file with an overlong sequence: the import refuses it.
    const std::string path = Dir.Path("refused.nfo");
    Spit(path, "\xEF\xBB\xBF\xC0\xAF");
    TNfoProject project;
    // TitleIsText keeps its default, so this path must not be read: reading it would throw, as the
    // second half shows.
    project.TitlePictureFile = path;
    ComposeSheet(Doc, project, Sink);
    EXPECT_EQ(Doc.Text(), Bare(project));

    project.TitleIsText = false;
    Doc.Clear();
    Doc.Append("kept");
    EXPECT_THROW(ComposeSheet(Doc, project, Sink), TFileError);
    // The refusal leaves the earlier text in place; the CR LF was added by Append. It arrives as
    // an exception, and the sink hears nothing.
    EXPECT_EQ(Doc.Text(), "kept\r\n");
    EXPECT_TRUE(Sink.Missing.empty());
    EXPECT_TRUE(Sink.Warnings.empty());
}

TEST_F(ComposeSheetTest, BigLettersAreDrawnInTheTitleFont)
{
    TNfoProject project;
    project.TitleName = "ACME";
    project.TitleFont = "term"; // drawn as the plain text, without a font file
    project.TitlePictureFile = Dir.Path("absent.nfo");
    ComposeSheet(Doc, project, Sink);
    // 37 + 4 + 37 makes the 78 columns of the sheet, with the title centred.
    const std::string row = std::string(37, ' ') + "ACME" + std::string(37, ' ');
    EXPECT_EQ(Doc.Text().substr(0, SheetWidth + 2), row + "\r\n");
    EXPECT_TRUE(Sink.Missing.empty());
}

// A sheet exported as it is made is the sheet exported whole, for every
// format that takes it in pieces: long texts, a title picture with no last
// break, lone CRs, values longer than their fields (whose warning still
// comes, from the sheet held whole).
TEST_F(ComposeSheetTest, ExportedInPiecesItIsTheSheetExportedWhole)
{
    std::string longText;
    for (int line = 0; line < 5000; ++line)
        longText += "Line " + std::to_string(line) + (line % 7 ? " of the text\r\n" : " with a lone \r CR\r\n");
    const std::string picture = Dir.Path("title.asc");
    Spit(picture, std::string(3000, '\xDB') + "\r\nlast row without a break");

    struct Case {
        std::string name;
        TNfoProject project;
        bool warned;
    };
    // Value-initialized, so warned is false in each case that does not set it.
    std::vector<Case> cases(4);
    cases[0].name = "the fresh record";
    cases[1].name = "long texts, a long custom title";
    cases[1].project.InformationText = cases[1].project.InstallText = cases[1].project.GreetingsText = longText;
    cases[1].project.TitleCustomText = longText;
    cases[2].name = "a picture title";
    cases[2].project.TitleIsText = false;
    cases[2].project.TitlePictureFile = picture;
    cases[2].project.InformationText = longText;
    cases[3].name = "a value longer than its field";
    cases[3].project.ProgramName = std::string(200, 'N');
    cases[3].project.InformationText = longText;
    cases[3].warned = true;

    int inPieces = 0;
    for (const TExporter* exporter : Exporters()) {
        if (!exporter->InPieces)
            continue;
        ++inPieces;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(exporter->Name) + ", " + c.name);
            TRecordingSink whole;
            TNfoDocument doc;
            // The art imported here is handed to both exports, so both draw the same title.
            const TTitleArt art = ComposeSheet(doc, c.project, whole);
            const std::string expected = ExportSheet(*exporter, doc, SheetFactsFor(*exporter, c.project, art));

            // Adds the sheet warnings, which the shared recording sink does not keep.
            struct : TRecordingSink {
                std::vector<std::string> Sheet;
                void SheetWarning(const std::string& warning) override { Sheet.push_back(warning); }
            } sink;
            std::string made;
            std::size_t pieces = 0;
            ExportSheetInPieces(*exporter, c.project, art, sink, {}, [&](std::string_view piece) {
                made += piece;
                ++pieces;
            });
            EXPECT_EQ(made, expected);
            // The value longer than its field must be reported exactly once, however many pieces
            // are made.
            EXPECT_EQ(sink.Sheet.size(), c.warned ? 1u : 0u);
            EXPECT_EQ(sink.Steps, whole.Steps);
            if (c.name == "long texts, a long custom title") {
                EXPECT_GT(pieces, 10u); // not held whole
            }
        }
    }
    // Keeps the loop from passing by finding no such exporter; another format exported in pieces
    // needs this count raised.
    EXPECT_EQ(inPieces, 2); // the NFO bytes and UTF-8
}
