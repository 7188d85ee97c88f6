/*
 * Runs the main window as a user would, with the dialogs replaced by TDialogs. A test queues the
 * answers and file names first, then runs a command, and afterwards reads the messages, the log
 * lines, the title and the inputs. The order matters, because a dialog takes its queued reply as
 * soon as the command opens it, and one without a reply counts as cancelled. Tests about a later
 * run destroy the first window and build a second, so that only stored settings can link the two.
 */
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/TStartPage.h"
#include "tests/ui/WindowTest.h"

#include "ui/ConsoleView.h"
#include "ui/Cp437Edit.h"
#include "files/FileIo.h"
#include "files/SettingsFile.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using nfo::ui::TDialogs;
using nfo::ui::TSaveAnswer;

namespace {

// Takes the form as an argument, so lambdas without captures and tests with a second window can
// use it too. A missing control is reported by name and null is returned.
template <class T>
T* Child(const TForm1& form, const char* name)
{
    T* widget = form.findChild<T*>(QLatin1String(name));
    if (!widget)
        ADD_FAILURE() << "no control " << name;
    return widget;
}

// The window as a desktop program: its title, the question on closing, the
// standard keys, dropped files and what it remembers between runs.
class TForm1DesktopTest : public TWindowTest {
protected:
    QString Path(const QString& name) const { return Dir.filePath(name); }

    void WriteFile(const QString& name, const std::string& bytes) const
    {
        nfo::WriteFileAtomically(QFile::encodeName(Path(name)).toStdString(), bytes);
    }

    /// A settings file whose title name is `titleName`.
    QString WriteSettings(const QString& name, const std::string& titleName) const
    {
        // Apart from the title name the project keeps its default values.
        nfo::TNfoProject project;
        project.TitleName = titleName;
        nfo::WriteSettingsFile(project, QFile::encodeName(Path(name)).toStdString());
        return Path(name);
    }

    /// The title as the window system shows it, the mark put in.
    QString ShownTitle() const
    {
        // The window handle exists only once the native window has been created, which show()
        // makes sure of. windowTitle() would give the text with its placeholder still in it.
        Form->show();
        return Form->windowHandle()->title();
    }

    TCp437LineEdit* Edit1() const { return Find<TCp437LineEdit>("Edit1"); }

    /// Drags `mime` over `target` and drops it there as a file manager would;
    /// true when the window took the drop.
    static bool Drop(QWidget* target, const QMimeData& mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        const QPoint at(4, 4);
        QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Qt sends no move or drop to a widget that refused the enter event, so the sequence ends
        // here as a real drag would.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // Once the enter is accepted, a refused move would show the user a forbidden cursor over a
        // window that does take the file.
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Copied, never moved: the file manager must keep its file.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        // The file opens once the drop has returned.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    /// The mime data of a file manager's drag: the files' URLs and their names as text.
    static std::unique_ptr<QMimeData> Files(const QList<QUrl>& urls)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls(urls);
        QStringList names;
        for (const QUrl& url : urls)
            names << url.toString();
        // The text is there on purpose: an editor that handled the drop itself would insert it,
        // and the tests would see the name among the inputs.
        mime->setText(names.join(QLatin1Char('\n')));
        return mime;
    }

    static QStringList StoredRecentFiles()
    {
        // Reads the list from the settings store, apart from the copy that the start page shows.
        return QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).value("RecentFiles").toStringList();
    }
};

TEST_F(TForm1DesktopTest, TitleNamesTheSettingsFileAndMarksChanges)
{
    EXPECT_EQ(ShownTitle(), "Untitled - Vorlane Plakarto");
    // Composing is no change of the inputs.
    Form->BitBtn6Click();
    EXPECT_FALSE(Form->isWindowModified());

    // The mark goes again once the old value is back, so it must come from comparing the inputs
    // with the saved ones and not from noting that an edit took place.
    Edit1()->SetBytes("GROUP");
    EXPECT_EQ(ShownTitle(), "Untitled* - Vorlane Plakarto");
    // Back to what it was: nothing to save.
    Edit1()->SetBytes(nfo::TNfoProject().TitleName);
    EXPECT_EQ(ShownTitle(), "Untitled - Vorlane Plakarto");

    Edit1()->SetBytes("GROUP");
    // No extension is given; the save must add .VRLP, as the title and the file name below show.
    TDialogs::SetNextFileName(Path("sheet"));
    Form->SaveSettingsExecute();
    EXPECT_EQ(ShownTitle(), "sheet.VRLP - Vorlane Plakarto");
    EXPECT_EQ(Form->SettingsFileName(), Path("sheet.VRLP"));
    Edit1()->SetBytes("OTHER");
    EXPECT_EQ(ShownTitle(), "sheet.VRLP* - Vorlane Plakarto");

    // Loading over "OTHER" raises the question first and the file dialog second, so each needs its
    // own reply.
    TDialogs::SetNextAnswer(TSaveAnswer::Discard);
    TDialogs::SetNextFileName(WriteSettings("other.VRLP", "LOADED"));
    Form->BitBtn3Click();
    EXPECT_EQ(ShownTitle(), "other.VRLP - Vorlane Plakarto");

    // A refused load and a failed save name no other file and keep the mark.
    Edit1()->SetBytes("CHANGED");
    WriteFile("not-settings.nfo", "text\r\n");
    TDialogs::SetNextAnswer(TSaveAnswer::Discard);
    TDialogs::SetNextFileName(Path("not-settings.nfo"));
    Form->BitBtn3Click();
    TDialogs::SetNextFileName(Path("no-such-folder/x.VRLP"));
    Form->SaveSettingsExecute();
    // Nothing has taken the messages before, so the count covers the whole test, beginning with
    // the question raised by loading other.VRLP.
    EXPECT_EQ(TDialogs::TakeMessages().size(), 4); // two questions about changes, the refusal, the failure
    EXPECT_EQ(ShownTitle(), "other.VRLP* - Vorlane Plakarto");
}

TEST_F(TForm1DesktopTest, BracketsInAFileNameAreNotTheMark)
{
    // Qt reads [*] in a window title as the place of the modified mark and removes it when nothing
    // has changed. Without escaping, this name would show as "ab.VRLP".
    TDialogs::SetNextFileName(Path("a[*]b.VRLP"));
    Form->SaveSettingsExecute();
    EXPECT_EQ(ShownTitle(), "a[*]b.VRLP - Vorlane Plakarto");
}

struct TChangeCase {
    const char* Name;
    // A plain function pointer, so the lambdas capture nothing and get the form and the test's
    // folder as arguments.
    void (*Change)(TForm1& form, const QDir& dir);
};

void PrintTo(const TChangeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TForm1ChangeTest : public TForm1DesktopTest, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(TForm1ChangeTest, EveryInputIsAChange)
{
    // Saving first gives a known unchanged state, so the mark seen later can come only from the
    // change under test.
    TDialogs::SetNextFileName(Path("saved.VRLP"));
    Form->SaveSettingsExecute();
    ASSERT_FALSE(Form->isWindowModified());
    GetParam().Change(*Form, QDir(Dir.path()));
    EXPECT_TRUE(Form->isWindowModified());
    EXPECT_EQ(ShownTitle(), "saved.VRLP* - Vorlane Plakarto");
}

INSTANTIATE_TEST_SUITE_P(Inputs, TForm1ChangeTest,
    ::testing::Values(
        TChangeCase{"LineEditor", [](TForm1& f, const QDir&) { Child<TCp437LineEdit>(f, "Edit10")->SetBytes("x"); }},
        TChangeCase{"TextEditor", [](TForm1& f, const QDir&) { Child<TCp437TextEdit>(f, "Memo7")->SetBytes("hi\r\n"); }},
        TChangeCase{"FillButton", [](TForm1& f, const QDir&) { Child<QPushButton>(f, "Button16")->click(); }},
        TChangeCase{"TitleMode", [](TForm1& f, const QDir&) { Child<QRadioButton>(f, "RadioButton2")->click(); }},
        TChangeCase{"ReleaseKind", [](TForm1& f, const QDir&) { Child<QRadioButton>(f, "RadioButton4")->click(); }},
        TChangeCase{"CreditBox", [](TForm1& f, const QDir&) { Child<QCheckBox>(f, "CC1")->click(); }},
        TChangeCase{"WrapWords", [](TForm1& f, const QDir&) { Child<QCheckBox>(f, "WrapWords")->click(); }},
        TChangeCase{"Picture",
            [](TForm1& f, const QDir& dir) {
                nfo::WriteFileAtomically(QFile::encodeName(dir.filePath("art.nfo")).toStdString(), "\xDB\r\n");
                // Queued before the call, since Button17Click asks for its file at once.
                TDialogs::SetNextFileName(dir.filePath("art.nfo"));
                f.Button17Click();
            }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TCloseCase {
    const char* Name;
    bool Changed;
    // Empty when no answer is queued for the question.
    std::optional<TSaveAnswer> Answer;
    const char* SaveAs; // queued for the save dialog; empty: cancelled
    bool Closes;
    // "<dir>" stands for the temporary folder, whose path is not known when the cases are built;
    // the test puts it in.
    QStringList Log;
};

void PrintTo(const TCloseCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TForm1CloseTest : public TForm1DesktopTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(TForm1CloseTest, ClosingWithChangesAsksFirst)
{
    const TCloseCase& c = GetParam();
    Form->show();
    if (c.Changed)
        Edit1()->SetBytes("UNSAVED");
    if (c.Answer)
        TDialogs::SetNextAnswer(*c.Answer);
    // Three cases: a null pointer queues nothing, an empty string queues an empty name, which
    // counts as cancelling, and any other text becomes a path in the test's folder.
    if (c.SaveAs)
        TDialogs::SetNextFileName(*c.SaveAs ? Path(QString::fromLatin1(c.SaveAs)) : QString());

    // close() returns whether the window accepted the close event, so the result and the
    // visibility must agree.
    EXPECT_EQ(Form->close(), c.Closes);
    EXPECT_EQ(Form->isVisible(), !c.Closes);
    QStringList log = c.Log;
    log.replaceInStrings(QStringLiteral("<dir>"), Dir.path());
    EXPECT_EQ(LogMessages(), log);
    const QStringList messages = TDialogs::TakeMessages();
    if (c.Changed) {
        ASSERT_FALSE(messages.isEmpty());
        // Only the first message is compared, because a failed save adds another one after the
        // question.
        EXPECT_EQ(messages.first(), "This sheet has changes that were not saved.\nSave them before closing?");
    } else {
        EXPECT_EQ(messages, QStringList());
    }
    // Saved means saved as "&Save Settings" saves: the changed inputs.
    if (c.SaveAs && *c.SaveAs && c.Closes) {
        EXPECT_EQ(nfo::ReadSettingsFile(QFile::encodeName(Path(c.SaveAs)).toStdString()).TitleName, "UNSAVED");
    }
    // Unsaved inputs are still there when the window stays.
    if (!c.Closes) {
        EXPECT_EQ(Edit1()->Bytes(), "UNSAVED");
    }
}

// The last two cases answer Save but nothing gets saved. The window must then stay open, or the
// inputs would be lost.
INSTANTIATE_TEST_SUITE_P(Answers, TForm1CloseTest,
    ::testing::Values(TCloseCase{"Unchanged", false, std::nullopt, nullptr, true, {}},
        TCloseCase{"Cancel", true, TSaveAnswer::Cancel, nullptr, false, {}},
        // With no answer given the question is cancelled, as Escape does.
        TCloseCase{"Unanswered", true, std::nullopt, nullptr, false, {}},
        TCloseCase{"Discard", true, TSaveAnswer::Discard, nullptr, true, {}},
        TCloseCase{"Save", true, TSaveAnswer::Save, "kept.VRLP", true,
            {"Saving Started.", "File name : kept.VRLP", "Save dir : <dir>/kept.VRLP",
                "All Personal Profile was saved successfully."}},
        TCloseCase{"SaveCancelled", true, TSaveAnswer::Save, "", false, {"Saving canceled by user."}},
        TCloseCase{"SaveFails", true, TSaveAnswer::Save, "no-such-folder/kept.VRLP", false,
            {"Saving Started.", "File name : kept.VRLP", "Save dir : <dir>/no-such-folder/kept.VRLP"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every way of loading a settings file asks first, as closing does.
enum class TLoadWay { LoadSetting, RecentFile, Dropped };

// Runs one test body for each way of loading; Load hides how the file name reaches the window.
class TForm1LoadAsksTest : public TForm1DesktopTest, public ::testing::WithParamInterface<TLoadWay> {
protected:
    // `goesOn`: the load goes on past the question about changes.
    void Load(const QString& file, bool goesOn = true)
    {
        switch (GetParam()) {
        case TLoadWay::LoadSetting:
            // When the question is cancelled no file dialog opens, and a name queued here would be
            // left over for the save dialog of the next step.
            if (goesOn)
                TDialogs::SetNextFileName(file);
            Form->BitBtn3Click();
            break;
        case TLoadWay::RecentFile:
            // Raises the start page's signal directly, so no entry for the file has to be in the
            // list.
            emit Form->StartPage()->RecentFileRequested(file);
            break;
        case TLoadWay::Dropped:
            // Drop also processes the pending events, so the file has been handled by the time it
            // returns.
            Drop(Form.get(), *Files({QUrl::fromLocalFile(file)}));
            break;
        }
    }
};

TEST_P(TForm1LoadAsksTest, LoadingOverChangesAsksFirst)
{
    const QString file = WriteSettings("other.VRLP", "LOADED");
    Form->show();
    Edit1()->SetBytes("UNSAVED");
    // Cancelled: nothing is asked for or loaded, the inputs stay.
    TDialogs::SetNextAnswer(TSaveAnswer::Cancel);
    Load(file, false);
    EXPECT_EQ(Edit1()->Bytes(), "UNSAVED");
    EXPECT_EQ(TDialogs::TakeMessages(),
        QStringList{"This sheet has changes that were not saved.\nSave them before loading another file?"});
    EXPECT_EQ(LogMessages(), QStringList());

    TDialogs::SetNextAnswer(TSaveAnswer::Save);
    // With LoadSetting two names are now in the queue: the save dialog takes kept.VRLP, then the
    // open dialog takes other.VRLP, which Load adds behind it.
    TDialogs::SetNextFileName(Path("kept.VRLP"));
    Load(file);
    EXPECT_EQ(nfo::ReadSettingsFile(QFile::encodeName(Path("kept.VRLP")).toStdString()).TitleName, "UNSAVED");
    EXPECT_EQ(Edit1()->Bytes(), "LOADED");

    // Unchanged inputs are replaced without a question.
    TDialogs::TakeMessages();
    // The file loaded last is the new saved state, so nothing counts as changed and no answer is
    // queued.
    Load(WriteSettings("third.VRLP", "THIRD"));
    EXPECT_EQ(Edit1()->Bytes(), "THIRD");
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ways, TForm1LoadAsksTest,
    ::testing::Values(TLoadWay::LoadSetting, TLoadWay::RecentFile, TLoadWay::Dropped),
    [](const auto& info) {
        return std::string(info.param == TLoadWay::LoadSetting ? "LoadSetting"
                : info.param == TLoadWay::RecentFile           ? "RecentFile"
                                                               : "Dropped");
    });

TEST_F(TForm1DesktopTest, ExitOnTheStartPageAsksToo)
{
    Form->show();
    Edit1()->SetBytes("UNSAVED");
    TDialogs::SetNextAnswer(TSaveAnswer::Cancel);
    // Leaving by the start page must not get round the question that closing the window asks.
    emit Form->StartPage()->ExitRequested();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(TDialogs::TakeMessages().size(), 1);
}

// ---------------------------------------------------------------------------

struct TKeyCase {
    const char* Name;
    QKeyCombination Keys;
    // The button for the same command; its tooltip must end with the key.
    const char* Button;
    QStringList Log;
    // Title of the file dialog the command opens, empty when it opens none.
    const char* DialogTitle;
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TForm1KeysTest : public TForm1DesktopTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because everything below already uses Form.
        TForm1DesktopTest::SetUp();
        Form->show();
        Form->activateWindow();
        // Window shortcuts fire only in the active window. If activation fails, the fatal failure
        // here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        // Typing in an editor: the keys are the window's all the same.
        Find<QTabWidget>("Vorlane")->setCurrentIndex(1);
        // Comes after the tab change, since a widget on a hidden page does not get the keyboard
        // focus.
        Edit1()->setFocus();
    }

    // The key goes to the editor and not to the window, so an editor that swallowed it would fail
    // the test.
    void Press(QKeyCombination keys) { QTest::keyClick(Edit1(), keys.key(), keys.keyboardModifiers()); }
};

class TForm1KeyTest : public TForm1KeysTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(TForm1KeyTest, KeyRunsItsCommand)
{
    const TKeyCase& c = GetParam();
    // Kept to show that the key leaves no character behind in the editor.
    const std::string typed = Edit1()->Bytes();
    Press(c.Keys);
    // No file name is queued, so commands with a file dialog end as cancelled and log that.
    EXPECT_EQ(LogMessages(), c.Log);
    EXPECT_EQ(TDialogs::LastFileRequest().Title, c.DialogTitle);
    EXPECT_EQ(Edit1()->Bytes(), typed);
    const QString keys = QKeySequence(c.Keys).toString(QKeySequence::NativeText);
    EXPECT_TRUE(Find<QPushButton>(c.Button)->toolTip().endsWith("(" + keys + ")"))
        << Find<QPushButton>(c.Button)->toolTip().toStdString();
}

// Ctrl+E composes before it asks for a file, so its log has the two composing lines even though
// the save is cancelled. F5 composes only and opens no file dialog.
INSTANTIATE_TEST_SUITE_P(Commands, TForm1KeyTest,
    ::testing::Values(TKeyCase{"CtrlO", Qt::CTRL | Qt::Key_O, "BitBtn3", {"Opening canceled by user."}, "Load Setting"},
        TKeyCase{"CtrlS", Qt::CTRL | Qt::Key_S, "BitBtn1", {"Saving canceled by user."}, "Save Settings"},
        TKeyCase{"CtrlE", Qt::CTRL | Qt::Key_E, "BitBtn4",
            {"Making started", "End", "NFO file was not saved successfully."}, "Save NFO File"},
        TKeyCase{"F5", QKeyCombination(Qt::Key_F5), "BitBtn6", {"Making started", "End"}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TForm1KeysTest, CtrlPPreviewsOnlyOnceThereIsADocument)
{
    int previews = 0;
    // Counts each dialog and ends it at once with Rejected; a real modal dialog would block the
    // test.
    TDialogs::SetModalHandler([&](QDialog&) {
        ++previews;
        return int(QDialog::Rejected);
    });
    // Nothing has been composed yet, so the key must do nothing. F5 then makes the document that
    // the second Ctrl+P previews.
    Press(Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(previews, 0);
    Press(QKeyCombination(Qt::Key_F5));
    Press(Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(Find<QPushButton>("BitBtn5")->toolTip().endsWith("(Ctrl+P)"));
}

TEST_F(TForm1KeysTest, CtrlQClosesAndAsksAboutChanges)
{
    Edit1()->SetBytes("UNSAVED");
    TDialogs::SetNextAnswer(TSaveAnswer::Cancel);
    Press(Qt::CTRL | Qt::Key_Q);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(TDialogs::TakeMessages().size(), 1);
    // The cancelled attempt left the change in place, so the second Ctrl+Q asks again and needs an
    // answer of its own.
    TDialogs::SetNextAnswer(TSaveAnswer::Discard);
    Press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(Form->isVisible());
}

// ---------------------------------------------------------------------------

TEST_F(TForm1DesktopTest, DroppedSettingsLoadAsLoadSettingDoes)
{
    const QString file = WriteSettings("dropped.VRLP", "DROPPED");
    Form->show();
    // On the window, on a line editor and on a text editor, which would take
    // the file's name as text.
    for (QWidget* target : {static_cast<QWidget*>(Form.get()), static_cast<QWidget*>(Edit1()),
             Find<TCp437TextEdit>("Memo5")->viewport()}) {
        // Each pass changes the input again, because the load before it left nothing unsaved and
        // the question would not come up.
        Edit1()->SetBytes("BEFORE");
        TDialogs::SetNextAnswer(TSaveAnswer::Discard);
        // Empties the log, so that each pass is compared with its own two lines only.
        Find<QListWidget>("L1")->clear();
        // For the text editor the target is its viewport, the child widget that receives the drag
        // events of a scroll area.
        EXPECT_TRUE(Drop(target, *Files({QUrl::fromLocalFile(file)}))) << target->objectName().toStdString();
        EXPECT_EQ(LogMessages(), QStringList({"Please wait...", "Personal file loaded."}));
        EXPECT_EQ(Edit1()->Bytes(), "DROPPED");
        EXPECT_EQ(ShownTitle(), "dropped.VRLP - Vorlane Plakarto");
    }
    EXPECT_EQ(TDialogs::TakeMessages().size(), 3); // the question about BEFORE, each time
    // Three loads of one file leave a single entry.
    EXPECT_EQ(StoredRecentFiles(), QStringList{file});
}

TEST_F(TForm1DesktopTest, DroppedFileOfAnotherKindIsRefusedAsALoadRefusesIt)
{
    WriteFile("notes.md", "just notes\r\n");
    const nfo::TNfoProject before = Form->Project();
    // The drop itself is taken; the contents are judged only when the file is loaded, so the
    // refusal comes as a message afterwards.
    EXPECT_TRUE(Drop(Form.get(), *Files({QUrl::fromLocalFile(Path("notes.md"))})));
    EXPECT_EQ(LogMessages(), QStringList{"Please wait..."});
    const QStringList errors = TDialogs::TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("not a settings file")) << errors[0].toStdString();
    EXPECT_EQ(Form->Project(), before);
}

TEST_F(TForm1DesktopTest, DroppedArtBecomesTheTitlePicture)
{
    // An escape sequence for colour, two full blocks and plain text. The view must show the line
    // without the sequence, and the log must say that codes were removed.
    WriteFile("LOGO.ANS", "\x1B[1;31m\xDB\xDB logo\r\n");
    // Composes a document first, so that finding it empty later shows the new picture discarded
    // it.
    Form->BitBtn6Click();
    EXPECT_TRUE(Drop(Edit1(), *Files({QUrl::fromLocalFile(Path("LOGO.ANS"))})));
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), Path("LOGO.ANS"));
    EXPECT_EQ(Find<TConsoleView>("Memo3")->Text(), "\xDB\xDB logo");
    EXPECT_FALSE(Form->TitleIsText());
    EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_TRUE(Form->Document().IsEmpty());
    EXPECT_EQ(Find<QTabWidget>("Vorlane")->currentIndex(), 1);
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_EQ(LogMessages(), QStringList({"Making started", "End", "Picture : ANSI codes were removed."}));
    EXPECT_TRUE(Form->isWindowModified());
    // A picture is no settings file, so the window still has no file name to save under.
    EXPECT_EQ(Form->SettingsFileName(), "");
}

struct TRefusedDrag {
    const char* Name;
    // A function, because the file paths depend on a temporary folder that exists only while the
    // test runs.
    QList<QUrl> (*Urls)(const QDir& dir);
    // The actions the drag source offers.
    Qt::DropActions Actions;
};

void PrintTo(const TRefusedDrag& c, std::ostream* os)
{
    *os << c.Name;
}

class TForm1RefusedDragTest : public TForm1DesktopTest, public ::testing::WithParamInterface<TRefusedDrag> {};

TEST_P(TForm1RefusedDragTest, TakesOneLocalFileOnly)
{
    // Both files exist and are valid settings, so a refusal cannot come from a missing or
    // unreadable file.
    WriteSettings("a.VRLP", "A");
    WriteSettings("b.VRLP", "B");
    const nfo::TNfoProject before = Form->Project();
    EXPECT_FALSE(Drop(Form.get(), *Files(GetParam().Urls(QDir(Dir.path()))), GetParam().Actions));
    // An accepted file opens only after the drop has returned, so pending events run first;
    // otherwise a late load would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(LogMessages(), QStringList());
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());
    EXPECT_EQ(Form->Project(), before);
}

// MoveOnly drags a file that could be loaded but offers no copy, and taking it could cost the file
// manager its file.
INSTANTIATE_TEST_SUITE_P(Drags, TForm1RefusedDragTest,
    ::testing::Values(
        TRefusedDrag{"TwoFiles",
            [](const QDir& d) { return QList<QUrl>{QUrl::fromLocalFile(d.filePath("a.VRLP")), QUrl::fromLocalFile(d.filePath("b.VRLP"))}; },
            Qt::CopyAction},
        TRefusedDrag{"RemoteFile", [](const QDir&) { return QList<QUrl>{QUrl("https://example.org/a.VRLP")}; }, Qt::CopyAction},
        TRefusedDrag{"Folder", [](const QDir& d) { return QList<QUrl>{QUrl::fromLocalFile(d.path())}; }, Qt::CopyAction},
        TRefusedDrag{"MoveOnly", [](const QDir& d) { return QList<QUrl>{QUrl::fromLocalFile(d.filePath("a.VRLP"))}; }, Qt::MoveAction},
        TRefusedDrag{"NoFile", [](const QDir&) { return QList<QUrl>{}; }, Qt::CopyAction}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------

TEST_F(TForm1DesktopTest, RecentFilesAreNewestFirstWithoutRepeats)
{
    QStringList files;
    // Seven files for a list that keeps five, so the oldest ones must drop out.
    for (int i = 1; i <= 7; ++i)
        files << WriteSettings(QStringLiteral("s%1.VRLP").arg(i), "S");
    // Loaded and saved files alike; one loaded again moves to the top.
    for (const QString& file : files.mid(0, 6)) {
        TDialogs::SetNextFileName(file);
        Form->BitBtn3Click();
    }
    // After six loads the list is s6, s5, s4, s3, s2. Loading s3 again gives s3, s6, s5, s4, s2,
    // and saving s7 puts it on top and pushes s2 out.
    TDialogs::SetNextFileName(files[2]);
    Form->BitBtn3Click();
    TDialogs::SetNextFileName(files[6]);
    Form->SaveSettingsExecute();
    // A file that failed to load is not recent.
    TDialogs::SetNextFileName(Path("gone.VRLP"));
    Form->BitBtn3Click();

    const QStringList expected{files[6], files[2], files[5], files[4], files[3]};
    EXPECT_EQ(StoredRecentFiles(), expected);
    EXPECT_EQ(Form->StartPage()->RecentFiles(), expected);

    // The next run lists them on its start page; a click loads one.
    Form.reset();
    // The first window has been destroyed, so this one can know the list only from the stored
    // settings.
    TForm1 next;
    next.show();
    EXPECT_EQ(next.StartPage()->RecentFiles(), expected);
    // Entries are numbered from 1, so this is the second one, s3. It shows the bare file name and
    // keeps the full path in its tooltip.
    auto* entry = Child<QLabel>(next, "RecentFile2");
    EXPECT_EQ(entry->text(), "s3.VRLP");
    EXPECT_EQ(entry->toolTip(), files[2]);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(next.SettingsFileName(), files[2]);
    EXPECT_EQ(Child<QTabWidget>(next, "Vorlane")->currentIndex(), 1);
    // The clicked entry moves to the top and s7 slips to second place; the rest keep their order.
    EXPECT_EQ(next.StartPage()->RecentFiles(), QStringList({files[2], files[6], files[5], files[4], files[3]}));
}

TEST_F(TForm1DesktopTest, ARecentFileThatIsGoneLeavesTheList)
{
    const QString kept = WriteSettings("kept.VRLP", "K");
    const QString gone = WriteSettings("gone.VRLP", "G");
    // "gone" is loaded last, so it is the newest entry and the one that RecentFile1 shows.
    for (const QString& file : {kept, gone}) {
        TDialogs::SetNextFileName(file);
        Form->BitBtn3Click();
    }
    QFile::remove(gone);
    // Drops the log lines of the two loads, leaving only what the click writes.
    Find<QListWidget>("L1")->clear();
    Form->show();
    QTest::mouseClick(Find<QLabel>("RecentFile1"), Qt::LeftButton);
    EXPECT_EQ(LogMessages(), QStringList{"I can't find any things! Opening canceled."});
    EXPECT_EQ(StoredRecentFiles(), QStringList{kept});
    EXPECT_EQ(Form->StartPage()->RecentFiles(), QStringList{kept});
}

TEST_F(TForm1DesktopTest, EachFileDialogStartsInItsLastFolder)
{
    // The folders must exist before the files are written into them.
    QDir(Dir.path()).mkpath("settings");
    QDir(Dir.path()).mkpath("pictures");
    QDir(Dir.path()).mkpath("sheets");
    WriteFile("pictures/art.nfo", "\xDB\r\n");
    TDialogs::SetNextFileName(WriteSettings("settings/s.VRLP", "S"));
    Form->BitBtn3Click();
    TDialogs::SetNextFileName(Path("pictures/art.nfo"));
    Form->Button17Click();
    TDialogs::SetNextFileName(Path("sheets/sheet"));
    Form->BitBtn4Click();
    // An empty list shows that the load, the picture and the export all went through, so each
    // dialog really had a folder to remember.
    ASSERT_EQ(TDialogs::TakeMessages(), QStringList());

    // Remembered for the next run of the program.
    Form.reset();
    TForm1 next;
    // Each command with the folder it must start in. Loading and saving settings share one,
    // although only a load was done before.
    const std::pair<void (TForm1::*)(), const char*> dialogs[] = {{&TForm1::BitBtn3Click, "settings"},
        {&TForm1::SaveSettingsExecute, "settings"}, {&TForm1::Button17Click, "pictures"},
        {&TForm1::BitBtn4Click, "sheets"}};
    // No names are queued, so each dialog is cancelled; only the folder it asked to start in
    // counts.
    for (const auto& [command, folder] : dialogs) {
        (next.*command)();
        EXPECT_EQ(TDialogs::LastFileRequest().Folder, Path(folder)) << TDialogs::LastFileRequest().Title.toStdString();
    }
}

} // namespace
