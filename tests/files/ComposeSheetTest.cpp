/*
 * Runs ComposeSheet on projects with a picture title or a drawn text title and compares both the
 * document and the calls made on the way. A recording sink keeps the progress steps, picture
 * warnings and missing-picture messages in the order they arrive. A missing picture is reported
 * through the sink and the rest is still composed, while a picture the import refuses ends in an
 * exception. Bare supplies the expected text by running the plain Compose on the same project.
 */
#include "files/ComposeSheet.h"
#include "core/Layout.h"
#include "files/FileIo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace nfo;
using nfo::test::Spit;

namespace {

struct TRecordingSink : TComposeSink {
    std::vector<int> Steps;
    std::vector<std::pair<std::string, std::string>> Warnings;
    std::vector<std::string> Missing;

    void Progress(int step) override { Steps.push_back(step); }
    void PictureWarning(const std::string& path, const std::string& warning) override
    {
        Warnings.emplace_back(path, warning);
    }
    // The message arrives as a view, so a string copy is kept that can be compared after the call
    // has returned.
    void PictureMissing(std::string_view message) override { Missing.emplace_back(message); }
};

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
    for (const std::string& path : {std::string(), Dir.Path("absent.nfo")}) {
        TRecordingSink sink;
        TNfoProject project;
        project.TitleIsText = false;
        project.TitlePictureFile = path;
        // Doc is shared by both rounds, so composing must replace its text: appending would make
        // the second round differ from Bare.
        ComposeSheet(Doc, project, sink);
        EXPECT_EQ(sink.Missing, std::vector<std::string>{std::string(MissingPictureMessage)}) << path;
        EXPECT_TRUE(sink.Warnings.empty()) << path;
        EXPECT_EQ(sink.Steps, (std::vector<int>{0, 2, 3, 4, 6, 9, 10})) << path;
        EXPECT_EQ(Doc.Text().substr(0, SheetWidth), BoxTop()) << path;
        EXPECT_EQ(Doc.Text(), Bare(project)) << path;
    }
}

TEST_F(ComposeSheetTest, PictureIsImportedAndItsRemarksPassedOn)
{
    const std::string path = Dir.Path("title.ans");
    const std::string wide(80, 'w');
    Spit(path, "\x1B[1;31mPIC\x1B[0m\n" + wide + "\n");
    TNfoProject project;
    project.TitleIsText = false;
    project.TitlePictureFile = path;
    project.TitleWordAfter = "Presents";
    ComposeSheet(Doc, project, Sink);
    EXPECT_TRUE(Sink.Missing.empty());
    const std::vector<std::pair<std::string, std::string>> warnings = {
        {path, "ANSI codes were removed"},
        {path, "the picture is 80 columns wide, wider than the 78 of the sheet"},
    };
    EXPECT_EQ(Sink.Warnings, warnings);
    // The colour codes are gone, line feeds have become CR LF, and the 80-column line is kept
    // whole despite its warning. The word after the title ends at the right edge: 70 blanks and 8
    // letters make 78.
    const std::string title = "PIC\r\n" + wide + "\r\n" + std::string(70, ' ') + "Presents\r\n";
    EXPECT_EQ(Doc.Text().substr(0, title.size()), title);
}

TEST_F(ComposeSheetTest, PictureIsReadOnlyForAPictureTitle)
{
    // A UTF-8 file with an overlong sequence: the import refuses it.
    const std::string path = Dir.Path("refused.nfo");
    Spit(path, "\xEF\xBB\xBF\xC0\xAF");
    TNfoProject project;
    project.TitlePictureFile = path;
    // The title is still text here, so this call would throw if it read the file at all.
    ComposeSheet(Doc, project, Sink);
    EXPECT_EQ(Doc.Text(), Bare(project));

    project.TitleIsText = false;
    Doc.Clear();
    // Known text shows whether a refused picture leaves the document as it was before the call.
    Doc.Append("kept");
    EXPECT_THROW(ComposeSheet(Doc, project, Sink), TFileError);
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
    // 37 blanks, 4 letters and 37 blanks fill the 78 columns.
    const std::string row = std::string(37, ' ') + "ACME" + std::string(37, ' ');
    EXPECT_EQ(Doc.Text().substr(0, SheetWidth + 2), row + "\r\n");
    EXPECT_TRUE(Sink.Missing.empty());
}
