/*
 * Runs the main window through its buttons, slots and editors and checks the record, the composed
 * document, the log and the files written. Dialogs are answered ahead: a test hands TDialogs a
 * file name, an answer or a modal handler, triggers the action, then reads the request and
 * messages it caused. A queued file name serves one dialog, and a dialog without one counts as
 * cancelled. Files live in the fixture's Dir, and several tests compare the window's result with
 * plakarto-cli or with a second TForm1 that loads the saved settings.
 */
#include "ui/Dialogs.h"
#include "ui/TAboutPage.h"
#include "ui/TForm1.h"
#include "ui/TStartPage.h"
#include "tests/ui/WindowTest.h"

#include "core/Composer.h"
#include "ui/ConsoleView.h"
#include "ui/Cp437Edit.h"
#include "core/Cp437.h"
#include "core/ConsoleRenderer.h"
#include "core/Layout.h"
#include "files/FileIo.h"
#include "files/SvgExporter.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using nfo::ui::TDialogs;

namespace {

class TForm1Test : public TWindowTest {
protected:
    TCp437LineEdit* Edit(const char* name) const { return Find<TCp437LineEdit>(name); }

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // The bytes come as a std::string, so a picture may hold zero bytes. The file is written raw,
    // with no change to its line breaks.
    void WriteFile(const QString& name, const std::string& bytes) const
    {
        nfo::WriteFileAtomically(QFile::encodeName(Path(name)).toStdString(), bytes);
    }

    // The name has to be queued before the click, because BitBtn3Click asks for it while it runs.
    void LoadThroughWindow(const QString& fileName)
    {
        TDialogs::SetNextFileName(fileName);
        Form->BitBtn3Click();
    }
};

TEST_F(TForm1Test, StartsWithItsPagesTabsAndInitialValues)
{
    auto* outer = Find<QTabWidget>("Vorlane");
    // Stops the test on a wrong count, before the pages are read by index.
    ASSERT_EQ(outer->count(), 3);
    EXPECT_EQ(outer->tabText(0), "Main");
    EXPECT_EQ(outer->tabText(1), "   Make NFO Files   ");
    EXPECT_EQ(outer->tabText(2), "    About Me    ");
    EXPECT_EQ(outer->currentIndex(), 0);
    auto* inner = Find<QTabWidget>("PageControl1");
    const QStringList tabs{" Title ", " &Release ", " Information ", " Install Help", " Greetings ", "Other Options"};
    ASSERT_EQ(inner->count(), tabs.size());
    for (int i = 0; i < inner->count(); ++i)
        EXPECT_EQ(inner->tabText(i), tabs[i]);
    EXPECT_EQ(inner->currentIndex(), 0);

    EXPECT_EQ(Form->size(), QSize(705, 589));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
    // Preview has nothing to show until a sheet is composed, while Save NFO is open from the start
    // because it composes by itself.
    EXPECT_FALSE(Find<QPushButton>("BitBtn5")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("BitBtn4")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("G1")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("G2")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("G3")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("G4")->isEnabled());
    EXPECT_TRUE(Form->TitleIsText());
    EXPECT_TRUE(Form->ReleaseIsTools());
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(Find<QListWidget>("L1")->count(), 0);
    EXPECT_TRUE(Form->Document().IsEmpty());
    // The editors are the record: a fresh window is a fresh record.
    EXPECT_EQ(Form->Project(), nfo::TNfoProject());
}

// Each editor shows its own field of the record and gives it back; the one-line
// editors stop typing at the field's limit.
struct TFieldCase {
    const char* Editor;
    // A pointer to member lets one loop fill, read and compare each field without code of its own.
    std::string nfo::TNfoProject::*Member;
    int ByteLimit; // 0: a multi-line editor, no limit
};

TEST_F(TForm1Test, EveryEditorHoldsItsOwnField)
{
    using P = nfo::TNfoProject;
    // The limits apply to typing. The values set below are longer than many of them, for instance
    // 14 bytes in Memo2 with its limit of 1, and must come through whole.
    const TFieldCase fields[] = {{"Edit1", &P::TitleName, 73}, {"Memo2", &P::TitleFill, 1},
        {"Edit4", &P::TitleWordAfter, 77}, {"Memo4", &P::TitleCustomText, 0}, {"Edit3", &P::ProgramName, 50},
        {"Edit6", &P::Version, 20}, {"Edit7", &P::Size, 20}, {"Edit8", &P::ReleaseType, 20},
        {"Edit9", &P::OS, 20}, {"Edit10", &P::URL, 75}, {"Edit13", &P::ByGroup, 20}, {"Edit14", &P::Date, 20},
        {"Edit11", &P::Programmer, 20}, {"Edit12", &P::Language, 20}, {"Edit15", &P::Cracker, 20},
        {"Edit16", &P::Protection, 20}, {"Edit17", &P::Supplied, 20}, {"Edit18", &P::Packaged, 20},
        {"Edit19", &P::ReleaseFill, 1}, {"Edit20", &P::EmptyField, 20}, {"EditDES", &P::InformationTitle, 60},
        {"Edit21", &P::InstallTitle, 60}, {"Edit25", &P::GreetingsTitle, 60}, {"Memo5", &P::InformationText, 0},
        {"Memo6", &P::InstallText, 0}, {"Memo7", &P::GreetingsText, 0}};

    nfo::TNfoProject shown;
    // Each field gets a text that names its editor, so two editors wired to each other's fields
    // show up as a mismatch. Fields without a limit also get a second line.
    for (const auto& f : fields)
        shown.*f.Member = std::string("shown in ") + f.Editor + (f.ByteLimit ? "" : "\r\nsecond line");
    shown.TitlePictureFile = "/pictures/shown.nfo";
    Form->ApplyProject(shown, nullptr);
    // The picture path is plain text and not code page bytes, so it is checked apart from the
    // table.
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "/pictures/shown.nfo");

    nfo::TNfoProject typed = shown;
    for (const auto& f : fields) {
        const std::string value = std::string("typed into ") + f.Editor;
        if (f.ByteLimit) {
            auto* edit = Edit(f.Editor);
            EXPECT_EQ(edit->Bytes(), shown.*f.Member) << f.Editor;
            EXPECT_EQ(edit->ByteLimit(), f.ByteLimit) << f.Editor;
            edit->SetBytes(value);
        } else {
            auto* memo = Find<TCp437TextEdit>(f.Editor);
            EXPECT_EQ(memo->Bytes(), shown.*f.Member) << f.Editor;
            memo->SetBytes(value);
        }
        // The expected record is built up field by field and compared once at the end, which also
        // shows that setting one editor changes no other field. The picture path stays as it was
        // applied.
        typed.*f.Member = value;
    }
    EXPECT_EQ(Form->Project(), typed);
}

TEST_F(TForm1Test, NoCaptionIsClipped)
{
    Form->show();
    for (auto* label : Form->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // A caption that wraps must fit in its lines.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->objectName().toStdString();
        else
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
    }
    for (auto* button : Form->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(Form.get()))
            continue;
        // A single & in a caption marks the shortcut letter and takes no width, so it is removed
        // before measuring.
        const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        // A push button gives up 6 pixels and its icon's width, if it has one; other buttons give
        // up 22. A push button 75 wide without an icon leaves 69 for its caption, a check box of
        // that width 53.
        const int room = button->width() - (qobject_cast<QPushButton*>(button) ? 6 + button->iconSize().width() * !button->icon().isNull() : 22);
        EXPECT_LE(text, room) << button->objectName().toStdString();
    }
}

// Composing through the window and through plakarto-cli gives the same bytes.
struct TCliCase {
    // Fill is a plain function pointer, which takes both the named functions below and a lambda
    // without captures. Warns stands for one message box in the window and exit code 1 from the
    // command line.
    const char* Name;
    void (*Fill)(nfo::TNfoProject& project, const QString& pictureFile);
    bool Warns;
};

void PrintTo(const TCliCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Covers control and shading bytes as well as an information line of 79 bytes, long enough to be
// split, so that both programs must treat them alike.
void FullRelease(nfo::TNfoProject& p, const QString&)
{
    p.TitleName = "VORLANE";
    p.ProgramName = "Lantern \x01";
    p.Version = "1.2";
    p.Programmer = "R. Ostrander";
    p.URL = "https://example.org/";
    p.InformationText = "First line\r\n\xB0\xB1\xB2 shaded\r\n"
                        "A line that is long enough to be split at the danger position of seventy bytes.\r\n";
    p.GreetingsText = "all friends";
}

// The title fill holds two bytes, one more than its editor lets a user type; the release fill
// holds one. Empty fields, a switched-off credit and a text of two lines join them.
void CrackWithTwoByteFills(nfo::TNfoProject& p, const QString&)
{
    p.ReleaseIsTools = false;
    p.TitleFill = "\xB0\xB1";
    p.ReleaseFill = "\x0B";
    p.Cracker = "someone";
    p.Packaged = "";
    p.EmptyField = "";
    p.AddCredit = false;
    p.TitleCustomText = "custom\r\nlines";
}

void Picture(nfo::TNfoProject& p, const QString& pictureFile)
{
    p.TitleIsText = false;
    // The record holds file names as bytes, so the path is encoded the way the file system
    // expects.
    p.TitlePictureFile = QFile::encodeName(pictureFile).toStdString();
    p.TitleWordAfter = "presents";
}

// Picture mode with no file name set: the sheet is still composed, with a warning.
void MissingPicture(nfo::TNfoProject& p, const QString&)
{
    p.TitleIsText = false;
}

// Joins the window fixture with the test parameter; WithParamInterface is needed because the
// fixture is not derived from TestWithParam.
class TForm1CliTest : public TForm1Test, public ::testing::WithParamInterface<TCliCase> {};

TEST_P(TForm1CliTest, ComposesTheSameBytesAsTheCli)
{
    // The length is given because the bytes contain a zero, at which a plain literal would end.
    WriteFile("picture.nfo", std::string("\xDB\xDB picture\n\xB2\xB2 art\r\n\0after zero", 29));
    nfo::TNfoProject project;
    GetParam().Fill(project, Path("picture.nfo"));
    const QString settings = Path("case.VRLP");
    // Window and command line read this same file, so a difference in the result can only come
    // from how each loads and composes it.
    nfo::WriteSettingsFile(project, QFile::encodeName(settings).toStdString());

    LoadThroughWindow(settings);
    Form->BitBtn6Click();
    EXPECT_EQ(LogMessages(), QStringList({"Please wait...", "Personal file loaded.", "Making started", "End"}));
    const QStringList messages = TDialogs::TakeMessages();
    EXPECT_EQ(messages.size(), GetParam().Warns ? 1 : 0);
    if (GetParam().Warns && !messages.isEmpty()) {
        EXPECT_TRUE(messages.first().startsWith("The file name isn't Exists or file name is empty."));
    }

    QProcess cli;
    // PLAKARTO_CLI is a macro that must expand to a string literal with the program's path.
    cli.start(QStringLiteral(PLAKARTO_CLI), {QStringLiteral("compose"), settings});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), GetParam().Warns ? 1 : 0);
    const QByteArray expected = cli.readAllStandardOutput();
    // Guards the comparison below: two empty outputs would be equal as well.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(QByteArray::fromStdString(Form->Document().Text()), expected);
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 10);
    EXPECT_TRUE(Find<QPushButton>("BitBtn5")->isEnabled());
}

// The last argument names each case by its Name, which must therefore hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, TForm1CliTest,
    ::testing::Values(TCliCase{"FreshRecord", [](nfo::TNfoProject&, const QString&) {}, false},
        TCliCase{"FullRelease", FullRelease, false}, TCliCase{"CrackWithTwoByteFills", CrackWithTwoByteFills, false},
        TCliCase{"Picture", Picture, false}, TCliCase{"MissingPicture", MissingPicture, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TForm1Test, SaveNfoLogsItsCourseAndWritesTheFreshDocument)
{
    Form->BitBtn6Click();
    // The edit comes after composing, so finding it in the document later proves that saving
    // composed again.
    Edit("Edit1")->SetBytes("CHANGED");

    // Cancelled: the document is still composed afresh.
    Form->BitBtn4Click();
    EXPECT_NE(Form->Document().Text().find("CHANGED"), std::string::npos);
    const nfo::ui::TFileRequest request = TDialogs::LastFileRequest();
    EXPECT_EQ(request.Title, "Save NFO File");
    EXPECT_EQ(request.Filter, "NFO Files (*.NFO)");
    EXPECT_EQ(request.InitialName, "Untitled");
    // The dialog itself does not ask about replacing: it sees "sheet", while the file written is
    // "sheet.NFO". The window asks once the extension is settled, as the next test shows.
    EXPECT_FALSE(request.ConfirmOverwrite);

    TDialogs::SetNextFileName(Path("sheet"));
    Form->BitBtn4Click();
    // Three runs of composing: Start, the cancelled save and the save that went through.
    EXPECT_EQ(LogMessages(), QStringList({"Making started", "End", "Making started", "End",
                                 "NFO file was not saved successfully.", "Making started", "End",
                                 "NFO file was saved successfully."}));
    EXPECT_EQ(nfo::ReadWholeFile(QFile::encodeName(Path("sheet.NFO")).toStdString()), Form->Document().Text());
}

TEST_F(TForm1Test, SaveNfoKeepsATypedExtensionAndAsksBeforeReplacing)
{
    Form->BitBtn6Click();
    // Nothing is edited after this, so each later save must write these same bytes.
    const std::string sheet = Form->Document().Text();
    TDialogs::SetNextFileName(Path("rel.nfo"));
    Form->BitBtn4Click();
    EXPECT_EQ(nfo::ReadWholeFile(QFile::encodeName(Path("rel.nfo")).toStdString()), sheet);
    EXPECT_FALSE(QFile::exists(Path("rel.nfo.NFO")));
    // A name that no file has yet raises no question.
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());

    // An existing file: the question names it, and No leaves it as it was.
    nfo::WriteFileAtomically(QFile::encodeName(Path("rel.nfo")).toStdString(), "old");
    // No comes first, while the file still reads "old"; after a Yes that could not be told any
    // more.
    for (const bool replace : {false, true}) {
        TDialogs::SetNextFileName(Path("rel.nfo"));
        TDialogs::SetNextReplace(replace);
        LogMessages();
        Form->BitBtn4Click();
        EXPECT_EQ(TDialogs::TakeMessages(), QStringList{"rel.nfo already exists.\nDo you want to replace it?"});
        EXPECT_EQ(nfo::ReadWholeFile(QFile::encodeName(Path("rel.nfo")).toStdString()), replace ? sheet : "old");
        EXPECT_EQ(LogMessages().constLast(),
            replace ? "NFO file was saved successfully." : "NFO file was not saved successfully.");
    }
}

TEST_F(TForm1Test, SaveSettingsLogsItsCourse)
{
    // No name is queued, so this one is cancelled.
    Form->SaveSettingsExecute();
    TDialogs::SetNextFileName(Path("one.VRLP"));
    Form->SaveSettingsExecute();
    TDialogs::SetNextFileName(Path("one.VRLP"));
    // Saving over the existing one.VRLP gives the same log lines as the first save.
    Form->SaveSettingsExecute();
    // A name without an extension receives .VRLP.
    TDialogs::SetNextFileName(Path("two"));
    Form->SaveSettingsExecute();

    const QStringList saved{"Saving Started.", "File name : one.VRLP", "Save dir : " + Path("one.VRLP"),
        "All Personal Profile was saved successfully."};
    // The log names the file with the extension already added.
    const QStringList savedTwo{"Saving Started.", "File name : two.VRLP", "Save dir : " + Path("two.VRLP"),
        "All Personal Profile was saved successfully."};
    EXPECT_EQ(LogMessages(), QStringList{"Saving canceled by user."} + saved + saved + savedTwo);
    EXPECT_TRUE(QFile::exists(Path("two.VRLP")));
    EXPECT_EQ(TDialogs::LastFileRequest().Title, "Save Settings");
    EXPECT_EQ(TDialogs::LastFileRequest().Filter, "Vorlane Easy Plakarto Files ( *.VRLP ) (*.VRLP)");
}

TEST_F(TForm1Test, LoadSettingLogsItsCourse)
{
    WriteFile("not-settings.nfo", "just some text\r\n");
    const nfo::TNfoProject before = Form->Project();
    Form->BitBtn3Click();
    LoadThroughWindow(Path("missing.VRLP"));
    LoadThroughWindow(Path("not-settings.nfo"));
    // Three ways to fail: cancelled, no such file, and a file of another kind. Only the last gets
    // as far as "Please wait...", and it ends in the error box instead of the log.
    EXPECT_EQ(LogMessages(), QStringList({"Opening canceled by user.", "I can't find any things! Opening canceled.",
                                 "Please wait..."}));
    // A file that is not a settings file is refused by name and changes nothing.
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("not-settings.nfo"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("not a settings file"))) << errors[0].toStdString();
    EXPECT_EQ(Form->Project(), before);
}

TEST_F(TForm1Test, RefusedLargeFileLeavesTheEditorsAsTheyWere)
{
    // Typing makes the form modified, so that loading first asks what to do with the changes.
    QTest::keyClicks(Edit("Edit1"), "KEEP");
    const nfo::TNfoProject before = Form->Project();
    {
        QFile huge(Path("huge.VRLP"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("[Vorlane]\r\n");
        // Resizing makes the file one byte larger than 64 MiB without writing its contents. The
        // block closes it before the window opens it.
        ASSERT_TRUE(huge.resize(qint64(64) * 1024 * 1024 + 1));
    }
    // Without this answer to the question the load might not reach the size check.
    TDialogs::SetNextAnswer(nfo::ui::TSaveAnswer::Discard);
    LoadThroughWindow(Path("huge.VRLP"));
    const QStringList errors = TDialogs::TakeMessages().mid(1); // after the question about KEEP
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("larger than 64 MiB"))) << errors[0].toStdString();
    EXPECT_EQ(Form->Project(), before);
    EXPECT_FALSE(LogMessages().contains(QStringLiteral("Personal file loaded.")));
}

TEST_F(TForm1Test, SettingsRoundTripThroughTheWindow)
{
    WriteFile("picture.nfo", "\xB2\xB2\xB2\r\n\xDB art\n");
    nfo::TNfoProject project;
    FullRelease(project, {});
    // The three fillers run over one record and later ones overwrite earlier values, so the result
    // is a crack release with a picture title that still carries the texts of the first.
    CrackWithTwoByteFills(project, {});
    Picture(project, Path("picture.nfo"));
    project.Supplied = std::string(30, '\xB1'); // longer than its typing limit
    project.TitleCustomText = "custom\r\n\r\nlines\r\n";
    // Loaded texts end with a line break.
    project.GreetingsText = "all friends\r\n";
    Form->ApplyProject(project, nullptr);
    TDialogs::SetNextFileName(Path("round.VRLP"));
    Form->SaveSettingsExecute();

    // A second window starts from a fresh record, so what it holds afterwards came from the file.
    TForm1 second;
    TDialogs::SetNextFileName(Path("round.VRLP"));
    second.BitBtn3Click();
    EXPECT_EQ(second.Project(), project);
    EXPECT_FALSE(second.TitleIsText());
    EXPECT_FALSE(second.ReleaseIsTools());
    // The view shows the picture with CR LF between its rows and without the final break, although
    // the file's last line ended in a lone LF.
    EXPECT_EQ(second.findChild<TConsoleView*>("Memo3")->Text(), "\xB2\xB2\xB2\r\n\xDB art");
}

TEST_F(TForm1Test, BigLetterTitleFromTheFontChoice)
{
    auto* fonts = Find<QComboBox>("ComboFont");
    auto* sample = Find<TConsoleView>("FontSample");
    EXPECT_EQ(fonts->itemText(0), "Shaded band");
    // isHidden() tells the widget's own state; isVisible() would be false here anyway, as the form
    // is not shown yet.
    EXPECT_TRUE(sample->isHidden());

    QTest::keyClicks(Edit("Edit1"), "ACME");
    fonts->setCurrentIndex(fonts->findText(QStringLiteral("pagga")));
    EXPECT_FALSE(sample->isHidden());
    // The rows as the sheet centres them; the fill and the picture box, which
    // big letters do not use, make room for them.
    const std::string indent(31, ' ');
    // Four letters of four columns take 16 of the sheet's 78, which leaves (78 - 16) / 2 = 31 on
    // each side.
    EXPECT_EQ(sample->Text(), indent + "\xB0\xDB\xDF\xDB\xB0\xDB\xDF\xDF\xB0\xDB\xDC\xDB\xB0\xDB\xDF\xDF\r\n" +
                              indent + "\xB0\xDB\xDF\xDB\xB0\xDB\xB0\xB0\xB0\xDB\xB0\xDB\xB0\xDB\xDF\xDF\r\n" +
                              indent + "\xB0\xDF\xB0\xDF\xB0\xDF\xDF\xDF\xB0\xDF\xB0\xDF\xB0\xDF\xDF\xDF");
    EXPECT_TRUE(Find<QGroupBox>("GroupBox3")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>("G2")->isHidden());
    // The sheet's whole width shows at the window's size.
    Form->show();
    Find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    Find<QTabWidget>("Vorlane")->setCurrentIndex(1);
    // Layout must have settled before the viewport's width means anything.
    QApplication::processEvents();
    EXPECT_EQ(sample->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(sample->viewport()->width(), nfo::SheetWidth * nfo::ConsoleCellWidth);
    // As the user types, the sample follows.
    QTest::keyClick(Edit("Edit1"), Qt::Key_Backspace);
    // With three letters the indent is (78 - 12) / 2 = 33, and the 45 bytes compared are that
    // indent and the first row's 12 columns.
    EXPECT_EQ(sample->Text().substr(0, 45), std::string(33, ' ') + "\xB0\xDB\xDF\xDB\xB0\xDB\xDF\xDF\xB0\xDB\xDC\xDB");
    QTest::keyClicks(Edit("Edit1"), "E");

    // Start composes what plakarto-cli composes for the same record.
    Form->BitBtn6Click();
    const nfo::TNfoProject project = Form->Project();
    EXPECT_EQ(project.TitleFont, "pagga");
    // In the sheet the row is filled up on the right as well: 31 + 16 + 31 = 78.
    EXPECT_EQ(Form->Document().Lines()[0], std::string(31, ' ') + "\xB0\xDB\xDF\xDB\xB0\xDB\xDF\xDF\xB0\xDB\xDC\xDB\xB0\xDB\xDF\xDF" +
                                               std::string(31, ' '));

    // The settings file brings the font back; the band needs none.
    TDialogs::SetNextFileName(Path("font.VRLP"));
    Form->SaveSettingsExecute();
    TForm1 second;
    second.LoadSettingsFile(Path("font.VRLP"));
    nfo::TNfoProject loaded = project;
    loaded.TitleCustomText.clear(); // one empty line loads as no text
    EXPECT_EQ(second.Project(), loaded);
    fonts->setCurrentIndex(0);
    EXPECT_TRUE(sample->isHidden());
    EXPECT_FALSE(Find<QGroupBox>("GroupBox3")->isHidden());
    EXPECT_FALSE(Find<QGroupBox>("G2")->isHidden());
    // The shaded band is stored as an empty font name.
    EXPECT_EQ(Form->Project().TitleFont, "");

    // A font this machine lacks is kept, and Start names it.
    nfo::TNfoProject missing = project;
    missing.TitleFont = "no-such-font";
    Form->ApplyProject(missing, nullptr);
    // The unknown name must survive in the record, or saving on this machine would lose the choice
    // made elsewhere.
    EXPECT_EQ(Form->Project().TitleFont, "no-such-font");
    Form->BitBtn6Click();
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\"no-such-font\""))) << errors[0].toStdString();
}

TEST_F(TForm1Test, FailedSavesGoToTheErrorBoxAndLogNoSuccess)
{
    // The folder does not exist, so both writes fail after a name has been chosen.
    const QString missingFolder = Path("no-such-folder/file");
    TDialogs::SetNextFileName(missingFolder + ".VRLP");
    Form->SaveSettingsExecute();
    TDialogs::SetNextFileName(missingFolder);
    Form->BitBtn4Click();

    const QStringList log = LogMessages();
    EXPECT_FALSE(log.contains("All Personal Profile was saved successfully."));
    EXPECT_FALSE(log.contains("NFO file was saved successfully."));
    EXPECT_FALSE(log.contains("NFO file was not saved successfully."));
    // Composing for the NFO file had finished, so its "End" is the last line; the failure itself
    // is told in the error box.
    EXPECT_EQ(log.last(), "End");
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 2);
    // The messages name the file that was to be written, with its extension added.
    EXPECT_TRUE(errors[0].contains("file.VRLP")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("file.NFO")) << errors[1].toStdString();
}

TEST_F(TForm1Test, FillRuleKeepsTheTitleFillAndSelectsTheReleaseFill)
{
    Form->show();
    auto* titleFill = Edit("Memo2");
    titleFill->setFocus();
    // Moves the caret behind the fill without selecting, so Backspace has a byte to delete.
    titleFill->end(false);
    QTest::keyClick(titleFill, Qt::Key_Backspace);
    // The title fill may not be empty: deleting its byte leaves a space, and so does setting an
    // empty text from code.
    EXPECT_EQ(titleFill->Bytes(), " ");
    titleFill->setText(QString());
    EXPECT_EQ(titleFill->Bytes(), " ");

    // Every fill button gives its own byte.
    const std::pair<const char*, char> buttons[] = {{"Button3", '\xB0'}, {"Button9", '\x0B'}, {"Button10", '\xB8'},
        {"Button14", '@'}, {"Button11", '\x01'}};
    // The buttons follow one another on the same editor, so each has to replace the byte before it
    // and not add to it.
    for (auto [name, byte] : buttons) {
        QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
        EXPECT_EQ(titleFill->Bytes(), std::string(1, byte)) << name;
    }

    auto* releaseFill = Edit("Edit19");
    releaseFill->setFocus();
    releaseFill->selectAll();
    QTest::keyClicks(releaseFill, "*");
    EXPECT_EQ(releaseFill->Bytes(), "*");
    // The typed byte is selected again at once. With a limit of one byte the next key would
    // otherwise find no room; this way "#" replaces "*".
    EXPECT_EQ(releaseFill->selectedText(), "*");
    QTest::keyClicks(releaseFill, "#");
    EXPECT_EQ(releaseFill->Bytes(), "#");
    // The release fill may be empty.
    QTest::keyClick(releaseFill, Qt::Key_Delete);
    EXPECT_EQ(releaseFill->Bytes(), "");
}

TEST_F(TForm1Test, ModesEnableTheirGroupsAndOnlyTheyTakeInput)
{
    Form->show();
    Find<QTabWidget>("Vorlane")->setCurrentIndex(1);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // The group of this editor is still disabled, so the keys must have no effect.
    QTest::keyClicks(Edit("Edit15"), "nope");
    EXPECT_EQ(Edit("Edit15")->Bytes(), "");

    QTest::mouseClick(Find<QRadioButton>("RadioButton4"), Qt::LeftButton);
    EXPECT_FALSE(Form->ReleaseIsTools());
    EXPECT_FALSE(Find<QGroupBox>("G3")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("G4")->isEnabled());
    Edit("Edit15")->setFocus();
    QTest::keyClicks(Edit("Edit15"), "cracker");
    EXPECT_EQ(Edit("Edit15")->Bytes(), "cracker");
    // The two modes exclude each other: now that the crack group is on, the tools group takes no
    // keys.
    QTest::keyClicks(Edit("Edit11"), "programmer");
    EXPECT_EQ(Edit("Edit11")->Bytes(), "");
    QTest::mouseClick(Find<QRadioButton>("RadioButton3"), Qt::LeftButton);
    EXPECT_TRUE(Form->ReleaseIsTools());
    EXPECT_EQ(Edit("Edit15")->Bytes(), "cracker"); // kept while its mode is off

    Find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_FALSE(Form->TitleIsText());
    EXPECT_FALSE(Find<QGroupBox>("G1")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("G2")->isEnabled());
    QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
    EXPECT_TRUE(Form->TitleIsText());
    EXPECT_TRUE(Find<QGroupBox>("G1")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("G2")->isEnabled());
}

TEST_F(TForm1Test, APictureThatPlaysLongLeavesTheWindowAnswering)
{
    // Art that keeps its terminal scrolling, played until its work is refused.
    std::string art = "\x1B[1;1H";
    // Builds the picture in memory: one code that puts the cursor in the top left corner, then
    // half a million that move it up from there, each of which scrolls the screen.
    for (int k = 0; k < 500000; ++k)
        art += "\x1BM";
    WriteFile("busy.ans", art);
    bool turned = false;
    // A timer of 0 fires as soon as an event loop runs. The test starts none itself, so the flag
    // can only be set if Button17Click handles events while it works.
    QTimer::singleShot(0, [&turned] { turned = true; });
    TDialogs::SetNextFileName(Path("busy.ans"));
    Form->Button17Click();
    // The event loop went on while the picture played.
    EXPECT_TRUE(turned);
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("as a picture")) << errors[0].toStdString();
    // A refused picture leaves the path empty, as it was.
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "");
}

TEST_F(TForm1Test, PictureChooserShowsThePictureAndItsCancelChangesNothing)
{
    // The explicit length brings in the zero byte and the text after it, which the view must not
    // show.
    WriteFile("art.nfo", std::string("\xDB\xDB\rline two\n\0hidden", 18));
    Form->BitBtn6Click();
    auto* view = Find<TConsoleView>("Memo3");
    auto* path = Find<QLineEdit>("Edit2");

    TDialogs::SetNextFileName(Path("art.nfo"));
    Form->Button17Click();
    EXPECT_EQ(path->text(), Path("art.nfo"));
    // Choosing a picture throws away the sheet composed before, which no longer matches the form.
    EXPECT_TRUE(Form->Document().IsEmpty());
    // The lone CR breaks the row just as the LF does, the text ends at the zero byte, and the
    // final break is dropped.
    EXPECT_EQ(view->Text(), "\xDB\xDB\r\nline two");
    EXPECT_EQ(TDialogs::LastFileRequest().Filter, "ASCII Art (*.nfo *.asc *.diz *.txt *.ans);;All Files (*)");

    // Cancelled: path, document and view stay as they were.
    Form->BitBtn6Click();
    const std::string composed = Form->Document().Text();
    // The queued name was used up by the first call, so this call is a cancel.
    Form->Button17Click();
    EXPECT_EQ(path->text(), Path("art.nfo"));
    EXPECT_EQ(Form->Document().Text(), composed);
    EXPECT_EQ(view->Text(), "\xDB\xDB\r\nline two");

    // A name of no file: the path and the document change, the view does not.
    TDialogs::SetNextFileName(Path("gone.nfo"));
    Form->Button17Click();
    EXPECT_EQ(path->text(), Path("gone.nfo"));
    EXPECT_TRUE(Form->Document().IsEmpty());
    // The view keeps the earlier picture although the path now names a file that does not exist,
    // and no message appears.
    EXPECT_EQ(view->Text(), "\xDB\xDB\r\nline two");
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());
}

TEST_F(TForm1Test, PictureChooserImportsRealArtAndRefusesWhatHasNoGlyph)
{
    auto* view = Find<TConsoleView>("Memo3");
    auto* path = Find<QLineEdit>("Edit2");
    // UTF-8 with a mark, a colour code and a tab: the art a viewer shows.
    WriteFile("utf8.ans", "\xEF\xBB\xBF\x1B[1;33m\xE2\x96\x88\xE2\x96\x91\tX\r\n");
    TDialogs::SetNextFileName(Path("utf8.ans"));
    Form->Button17Click();
    EXPECT_EQ(path->text(), Path("utf8.ans"));
    // The mark and the colour code take no columns. The two glyphs fill columns 0 and 1, and the
    // tab adds six spaces up to column 8.
    EXPECT_EQ(view->Text(), "\xDB\xB0      X");
    EXPECT_EQ(LogMessages(), QStringList({"Picture : ANSI codes were removed."}));
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());

    // A marked file with a character that has no byte changes nothing.
    WriteFile("snow.txt", "\xEF\xBB\xBFok\r\n\xE2\x98\x83\r\n");
    TDialogs::SetNextFileName(Path("snow.txt"));
    Form->Button17Click();
    // The refused file replaces neither the path nor the picture of the one before.
    EXPECT_EQ(path->text(), Path("utf8.ans"));
    EXPECT_EQ(view->Text(), "\xDB\xB0      X");
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("U+2603"))) << errors[0].toStdString();
}

TEST_F(TForm1Test, LoadNamesAPictureThatIsNotFoundAndKeepsItsPath)
{
    WriteFile("gone.VRLP", "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=art/gone.nfo\r\n");
    LoadThroughWindow(Path("gone.VRLP"));
    EXPECT_EQ(LogMessages(), QStringList({"Please wait...", "Picture not found : art/gone.nfo",
                                 "Personal file loaded."}));
    // The editor shows the relative name resolved against the folder of the settings file.
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), Path("art/gone.nfo"));
    EXPECT_EQ(Find<TConsoleView>("Memo3")->Text(), "The picture file was not found.");
    // Saved again, the file names the picture as it did; Start tells it missing.
    TDialogs::SetNextFileName(Path("gone.VRLP"));
    Form->SaveSettingsExecute();
    // The file gets its own relative spelling back, not the full path seen in the editor.
    EXPECT_EQ(nfo::IniRead("Vorlane", "Title-FileName", QFile::encodeName(Path("gone.VRLP")).toStdString()),
              "art/gone.nfo");
    // Empties the list, so that the count below holds just the message from Start.
    TDialogs::TakeMessages();
    Form->BitBtn6Click();
    EXPECT_EQ(TDialogs::TakeMessages().size(), 1);
}

TEST_F(TForm1Test, AfterALoadPreviewWaitsForTheNewSheet)
{
    Form->BitBtn6Click();
    ASSERT_TRUE(Find<QPushButton>("BitBtn5")->isEnabled());
    WriteFile("b.VRLP", "[Vorlane]\r\nTitle-Text=1\r\nRelease-ProgramName=Beta\r\n");
    LoadThroughWindow(Path("b.VRLP"));
    // Loading replaces the record, so the sheet composed before is no longer offered. Start
    // composes the new one and enables the button again.
    EXPECT_FALSE(Find<QPushButton>("BitBtn5")->isEnabled());
    Form->BitBtn6Click();
    EXPECT_TRUE(Find<QPushButton>("BitBtn5")->isEnabled());
    EXPECT_NE(Form->Document().Text().find("Beta"), std::string::npos);
}

TEST_F(TForm1Test, ValuesThatWidenTheSheetAreNamedInTheLog)
{
    WriteFile("long.VRLP", "[Vorlane]\r\nTitle-Text=1\r\nRelease-ProgramName=" + std::string(70, 'p') + "\r\n");
    LoadThroughWindow(Path("long.VRLP"));
    // The 70 bytes load whole, though a user could type only 50 here; composing then has something
    // to report.
    EXPECT_EQ(Edit("Edit3")->Bytes(), std::string(70, 'p'));
    Form->BitBtn6Click();
    EXPECT_TRUE(LogMessages().contains("Sheet : rows of the sheet are wider than 78 columns: Release-ProgramName "
                                       "holds 70 bytes where its field takes 50."))
        << LogMessages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TForm1Test, StartTakesTheCreditBoxAsItIsThen)
{
    auto* credit = Find<QCheckBox>("CC1");
    credit->setChecked(false);
    Form->BitBtn6Click();
    // The box is read when Start runs, so both states are tried on the same form, with one run
    // after each change.
    EXPECT_EQ(Form->Document().Text().find(nfo::CreditLine()), std::string::npos);
    credit->setChecked(true);
    Form->BitBtn6Click();
    EXPECT_NE(Form->Document().Text().find(nfo::CreditLine()), std::string::npos);
}

TEST_F(TForm1Test, OtherAsciiPutsThePickedByteIntoTheReleaseFill)
{
    TDialogs::SetModalHandler([](QDialog& picker) {
        picker.findChild<QPushButton*>(QStringLiteral("Button8"))->click(); // 0x0B in the picker's grid
        // The handler reports a rejected dialog although a byte was picked: the choice arrives
        // through the click, not through the result.
        return int(QDialog::Rejected);
    });
    Form->Button19Click();
    EXPECT_EQ(Edit("Edit19")->Bytes(), "\x0B");
    // The new byte is selected, so the next key replaces it.
    EXPECT_EQ(Edit("Edit19")->selectedText(), Edit("Edit19")->text());

    // Closed without a click, by Escape or by its close button: nothing changes.
    const bool modified = Form->isWindowModified();
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the list needs one type for both.
    for (const auto close : {+[](QDialog& picker) { QTest::keyClick(&picker, Qt::Key_Escape); },
             +[](QDialog& picker) { picker.close(); }}) {
        TDialogs::SetModalHandler([close](QDialog& picker) {
            close(picker);
            return int(QDialog::Rejected);
        });
        Form->Button19Click();
        EXPECT_EQ(Edit("Edit19")->Bytes(), "\x0B");
        EXPECT_EQ(Form->isWindowModified(), modified);
    }
}

TEST_F(TForm1Test, PreviewShowsACopyThatNeverFlowsBack)
{
    Edit("Edit1")->SetBytes("GROUP");
    Form->BitBtn6Click();
    const std::string document = Form->Document().Text();
    int shown = 0;
    TDialogs::SetModalHandler([&](QDialog& preview) {
        ++shown;
        auto* copy = preview.findChild<TConsoleView*>(QStringLiteral("Memo1"));
        // The view leaves out the break that ends the document, so it is added back for the
        // comparison.
        EXPECT_EQ(copy->Text() + "\r\n", document);
        copy->setFocus();
        QTest::keyClicks(copy, "typed into the preview");
        // Proves that the typing did change the copy; otherwise the unchanged document at the end
        // would say nothing.
        EXPECT_NE(copy->Text() + "\r\n", document);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(Find<QPushButton>("BitBtn5"), Qt::LeftButton);
    Form->BitBtn5Click();
    // The preview opens once by the button and once by a direct call. On the second run the
    // handler finds the document unchanged again, so the first copy's typing was not carried over.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Form->Document().Text(), document);
}

// The preview shows the document without copying it, so a sheet composed
// while it is open must be a new one.
TEST_F(TForm1Test, ComposingAgainLeavesAnOpenPreviewAsItWas)
{
    Edit("Edit1")->SetBytes("FIRST");
    Form->BitBtn6Click();
    const std::string first = Form->Document().Text();
    TDialogs::SetModalHandler([&](QDialog& preview) {
        Edit("Edit1")->SetBytes("SECOND, A LONGER NAME");
        // Composes while the preview is still open, from inside its handler.
        Form->BitBtn6Click();
        EXPECT_NE(Form->Document().Text(), first);
        // The open view must go on showing the first sheet, whose text has to stay alive although
        // the form now holds another.
        EXPECT_EQ(preview.findChild<TConsoleView*>(QStringLiteral("Memo1"))->Text() + "\r\n", first);
        return int(QDialog::Rejected);
    });
    Form->BitBtn5Click();
    EXPECT_NE(Form->Document().Text().find("SECOND"), std::string::npos);
}

TEST_F(TForm1Test, StartAndAboutPagesLeadIntoTheWindow)
{
    auto* outer = Find<QTabWidget>("Vorlane");
    EXPECT_EQ(outer->widget(0), Form->StartPage());
    EXPECT_EQ(outer->widget(2), Form->AboutPage());
    EXPECT_EQ(outer->tabText(2), "    About Me    ");

    // The page's signal is sent directly, which tests how the window is connected and not the
    // page's own buttons.
    emit Form->StartPage()->AboutRequested();
    EXPECT_EQ(outer->currentIndex(), 2);
    // "Open NFO File" runs Load Setting; a cancel still shows the editors.
    emit Form->StartPage()->OpenRequested();
    // No file name was queued, so Load Setting was cancelled, and the window still turns to the
    // editors.
    EXPECT_EQ(outer->currentIndex(), 1);
    EXPECT_EQ(LogMessages(), QStringList{"Opening canceled by user."});

}

TEST_F(TForm1Test, SavesAndPreviewsTheDizOfTheEditors)
{
    Edit("Edit3")->SetBytes("Lantern");
    Edit("Edit6")->SetBytes("1.2");
    Find<TCp437TextEdit>("MemoDiz")->SetBytes("A lamp timer.\r\n");
    // The heading is made of the program name and the version, indented on its row; the text
    // follows it unchanged.
    const std::string diz = "                 Lantern 1.2\r\nA lamp timer.\r\n";

    TDialogs::SetNextFileName(Path("FILE_ID.DIZ"));
    Form->SaveDizClick();
    EXPECT_EQ(nfo::ReadWholeFile(QFile::encodeName(Path("FILE_ID.DIZ")).toStdString()), diz);
    EXPECT_EQ(TDialogs::LastFileRequest().InitialName, "FILE_ID.DIZ");

    int shown = 0;
    TDialogs::SetModalHandler([&](QDialog& preview) {
        ++shown;
        // Preview and saved file must agree, apart from the final break that the view leaves out.
        EXPECT_EQ(preview.findChild<TConsoleView*>(QStringLiteral("Memo1"))->Text() + "\r\n", diz);
        return int(QDialog::Rejected);
    });
    Form->PreviewDizClick();
    EXPECT_EQ(shown, 1);

    // Nine lines fit under the heading: the error box names the tenth, no dialog is asked and nothing is written.
    std::string tooLong;
    // Eleven lines are two more than fit, so the message has to give the first line left over and
    // not the last.
    for (int k = 0; k < 11; ++k)
        tooLong += "line\r\n";
    Find<TCp437TextEdit>("MemoDiz")->SetBytes(tooLong);
    // A name is ready, so a save that went on would write long.DIZ. The missing file shows that
    // the text was refused first.
    TDialogs::SetNextFileName(Path("long.DIZ"));
    Form->SaveDizClick();
    const QStringList messages = TDialogs::TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains("from its line 10 on")) << messages.front().toStdString();
    EXPECT_FALSE(QFile::exists(Path("long.DIZ")));
}

} // namespace

// The unnamed namespace is closed above, but its names stay visible to the end of the same source
// file, so the fixture can still be used.
TEST_F(TForm1Test, SaveSheetAsWritesTheFormatOfTheChosenExtension)
{
    auto* button = Find<QPushButton>("SaveSheetAs");
    // The Tab key goes from the Start button straight to this one.
    EXPECT_EQ(Find<QPushButton>("BitBtn6")->nextInFocusChain(), button);
    Edit("Edit1")->SetBytes("SAVED CREW");

    // The shortcut is written in the platform's own style, so the expected text is built with
    // QKeySequence and not spelled out.
    EXPECT_EQ(button->toolTip(), "Save sheet as... (" + QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText) + ")");
    QTest::mouseClick(button, Qt::LeftButton);
    const nfo::ui::TFileRequest request = TDialogs::LastFileRequest();
    EXPECT_EQ(request.Title, "Save sheet as");
    EXPECT_EQ(request.Filter, "NFO Files (*.nfo);;UTF-8 Text (*.txt);;PNG Pictures (*.png);;SVG Pictures (*.svg);;"
                              "PDF Documents (*.pdf);;Web Pages (*.html *.htm)");
    // Here the dialog itself asks before replacing, unlike the one of Save NFO.
    EXPECT_TRUE(request.ConfirmOverwrite);
    EXPECT_EQ(LogMessages().constLast(), "The sheet was not saved.");

    // The extension chooses the format, in upper or lower case; a name without one gets the
    // sheet's own bytes and keeps its name.
    for (const char* name : {"sheet.svg", "sheet.html", "sheet.pdf", "sheet.TXT", "sheet"}) {
        TDialogs::SetNextFileName(Path(name));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(LogMessages().constLast(), QStringLiteral("The sheet was saved as %1.").arg(name));
    }
    const std::string sheet = Form->Document().Text();
    const auto read = [this](const char* name) { return nfo::ReadWholeFile(QFile::encodeName(Path(name)).toStdString()); };
    EXPECT_EQ(read("sheet.svg"), nfo::EncodeSvg(Form->Document().PreviewCopy(), {}));
    EXPECT_NE(read("sheet.html").find("<span role=\"img\" aria-label=\"SAVED CREW\">"), std::string::npos);
    // rfind with position 0 tests whether the text begins with the mark, without searching the
    // rest of the file.
    EXPECT_EQ(read("sheet.pdf").rfind("%PDF-", 0), 0u);
    // The text file holds the sheet converted to UTF-8, while the file without an extension holds
    // the code page bytes.
    EXPECT_EQ(read("sheet.TXT"), nfo::Cp437TextToUtf8(sheet));
    EXPECT_EQ(read("sheet"), sheet);

    // A failed write is an error, not a success.
    TDialogs::SetNextFileName(Path("missing/sheet.pdf"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(TDialogs::TakeMessages().size(), 1);
    // The sheet was composed, which logs "End", but no line claims that it was saved.
    EXPECT_EQ(LogMessages().constLast(), "End");
}

// A picture path the loaded file held relative is saved relative again, from
// the folder the new file is in; one the user picks is saved as picked.
TEST_F(TForm1Test, SavedSettingsKeepARelativePictureRelative)
{
    // The folders must be there first, since saving into a missing one fails.
    QDir(Dir.path()).mkpath(QStringLiteral("art"));
    QDir(Dir.path()).mkpath(QStringLiteral("out"));
    WriteFile("art/pic.nfo", "\xDB\r\n");
    WriteFile("art/s.VRLP", "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=pic.nfo\r\n");
    LoadThroughWindow(Path("art/s.VRLP"));
    const auto stored = [this](const char* name) {
        return nfo::IniRead("Vorlane", "Title-FileName", QFile::encodeName(Path(name)).toStdString());
    };
    TDialogs::SetNextFileName(Path("out/new.VRLP"));
    Form->SaveSettingsExecute();
    // Seen from out, the picture lies one folder up and then in art; the stored name "pic.nfo"
    // would no longer find it.
    EXPECT_EQ(stored("out/new.VRLP"), "../art/pic.nfo");
    // Reading the new file must lead to the same picture, so the relative name resolves back to
    // the full path.
    EXPECT_EQ(nfo::ReadSettingsFile(QFile::encodeName(Path("out/new.VRLP")).toStdString()).TitlePictureFile,
        QFile::encodeName(Path("art/pic.nfo")).toStdString());

    WriteFile("out/other.nfo", "\xB0\r\n");
    TDialogs::SetNextFileName(Path("out/other.nfo"));
    Form->Button17Click();
    TDialogs::SetNextFileName(Path("out/picked.VRLP"));
    Form->SaveSettingsExecute();
    // The picked picture lies in the same folder as the settings file, yet its full path is
    // stored.
    EXPECT_EQ(stored("out/picked.VRLP"), QFile::encodeName(Path("out/other.nfo")).toStdString());
}
