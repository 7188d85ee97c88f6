/*
 * Drives the main window and checks that a preview following the form shows the sheet its current
 * record gives. The core of it is comparing Shown(), the rows in the view, with Composed(), a
 * sheet composed separately from Form->Project(). The fixture turns the follow setting on, so
 * BitBtn5Click opens a window that does not block; tests of the modal copy turn it off first and
 * answer the dialog through a modal handler. Loading, undo back to the saved state and the font
 * gallery are covered as well.
 */
#include "tests/ui/WindowTest.h"

#include "ui/ConsoleView.h"
#include "ui/Cp437Edit.h"
#include "ui/TFrm_Preview.h"
#include "ui/TGallery.h"

#include "core/CrLfLines.h"
#include "files/ComposeSheet.h"
#include "files/FileIo.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <string>
#include <vector>

using nfo::ui::TDialogs;

namespace {

using TRows = std::vector<std::string>;

class TForm1LiveTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).setValue(QStringLiteral("Preview/FollowForm"), true);
    }

    void TearDown() override
    {
        // The handler is static and outlives the test, while handlers here capture the test's
        // local variables by reference. It has to be gone before another test opens a dialog.
        TDialogs::SetModalHandler(nullptr);
        TWindowTest::TearDown();
    }

    // Null until a following preview is open. Shown() uses the result unchecked, so a test must
    // open the preview first.
    TConsoleView* View() const
    {
        return Form->LivePreview() ? Form->LivePreview()->findChild<TConsoleView*>(QStringLiteral("Memo1")) : nullptr;
    }

    TRows Shown() const
    {
        // Pending events run first, so that an update still waiting in the event loop reaches the
        // view before its rows are read.
        QCoreApplication::processEvents();
        TRows rows;
        // The rows are copied into strings, which lets a test keep a snapshot and compare it after
        // later edits.
        for (std::string_view row : View()->Lines())
            rows.emplace_back(row);
        return rows;
    }

    // The expected rows come from a document of their own, and the messages of this run end in a
    // local sink, so neither the form's document nor its log is touched.
    TRows Composed() const
    {
        nfo::TNfoDocument doc;
        nfo::TComposeSink quiet;
        nfo::ComposeSheet(doc, Form->Project(), quiet);
        TRows rows;
        nfo::ForEachCrLfLine(doc.Text(), [&rows](std::string_view row) { rows.emplace_back(row); });
        return rows;
    }

    TCp437TextEdit* Memo(const char* name) const { return Find<TCp437TextEdit>(name); }

    /// The caret at the end of line `line` of `editor`.
    static void CaretAtEndOf(TCp437TextEdit* editor, int line)
    {
        QTextCursor cursor(editor->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
    }

    std::size_t RowOf(const std::string& text) const
    {
        const TRows rows = Shown();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].find(text) != std::string::npos)
                return i;
        }
        // A missing text is recorded as a failure, but the test goes on with row 0.
        ADD_FAILURE() << "no row shows " << text;
        return 0;
    }
};

// One named step of the sequence below; the name tells which step failed.
struct TInput {
    const char* Name;
    std::function<void()> Change;
};

TEST_F(TForm1LiveTest, TheSheetFollowsEveryInput)
{
    nfo::TNfoProject project;
    project.InformationText = "first\r\nsecond\r\nthird";
    project.InstallText = "install\r\n";
    Form->ApplyProject(project, nullptr);
    Form->BitBtn5Click();
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(Form->LivePreview()->isVisible());
    EXPECT_FALSE(Form->LivePreview()->isModal());
    EXPECT_TRUE(View()->IsReadOnly());
    EXPECT_EQ(Shown(), Composed());

    const TInput inputs[] = {
        {"TypeAtTheEndOfALine", [this] { CaretAtEndOf(Memo("Memo5"), 1); QTest::keyClicks(Memo("Memo5"), "typed"); }},
        {"BreakALine", [this] { QTest::keyClick(Memo("Memo5"), Qt::Key_Return); QTest::keyClicks(Memo("Memo5"), "new"); }},
        {"JoinTwoLines", [this] {
             // Breaking a line has left four blocks: "first", "secondtyped", "new" and "third".
             // Backspace at the start of block 3 joins "third" to "new".
             Memo("Memo5")->setTextCursor(QTextCursor(Memo("Memo5")->document()->findBlockByNumber(3)));
             QTest::keyClick(Memo("Memo5"), Qt::Key_Backspace);
         }},
        {"TypePastTheSplit", [this] { CaretAtEndOf(Memo("Memo5"), 0); QTest::keyClicks(Memo("Memo5"), QString(80, u'w')); }},
        {"Undo", [this] { QTest::keyClick(Memo("Memo5"), Qt::Key_Z, Qt::ControlModifier); }},
        {"PasteLinesAfterAFinalBreak", [this] { CaretAtEndOf(Memo("Memo6"), 1); Memo("Memo6")->insertPlainText("p1\np2\n\np4"); }},
        {"EndWithABreak", [this] { CaretAtEndOf(Memo("Memo6"), 4); QTest::keyClick(Memo("Memo6"), Qt::Key_Return); }},
        {"ClearAText", [this] { Memo("Memo6")->selectAll(); QTest::keyClick(Memo("Memo6"), Qt::Key_Delete); }},
        {"TypeIntoAnEmptyText", [this] { QTest::keyClicks(Memo("Memo7"), "hi"); }},
        {"Name", [this] { QTest::keyClicks(Find<QLineEdit>("Edit1"), "GROUP"); }},
        {"SectionTitleEmptied", [this] { Find<QLineEdit>("Edit21")->clear(); }},
        {"Placeholder", [this] { Find<QLineEdit>("Edit20")->setText("none"); }},
        {"CustomText", [this] { QTest::keyClicks(Memo("Memo4"), "custom"); }},
        {"FillButton", [this] { Find<QPushButton>("Button16")->click(); }},
        {"ReleaseKind", [this] { Find<QRadioButton>("RadioButton4")->click(); }},
        {"Credit", [this] { Find<QCheckBox>("CC1")->click(); }},
        {"WrapWords", [this] {
             // The line grows to 84 characters, "hi" and two runs of 40 with spaces between, which
             // is more than a row holds, so turning wrapping on has something to move.
             CaretAtEndOf(Memo("Memo7"), 0);
             QTest::keyClicks(Memo("Memo7"), " " + QString(40, u'a') + " " + QString(40, u'b'));
             Find<QCheckBox>("WrapWords")->click();
         }},
        {"TypeWhileWrapping", [this] { QTest::keyClicks(Memo("Memo7"), " c"); }},
        {"TextsSetByTheProgram", [this] {
             // Here the texts change without a key press, one of them to empty and another to a
             // line of 200 bytes.
             nfo::TNfoProject p = Form->Project();
             p.InformationText = "loaded\r\n" + std::string(200, 'l');
             p.GreetingsText.clear();
             Form->ApplyProject(p, nullptr);
         }},
    };
    for (const TInput& input : inputs) {
        input.Change();
        EXPECT_EQ(Shown(), Composed()) << input.Name;
    }
    // The sheet that follows the form is no run of "&Start".
    EXPECT_TRUE(LogMessages().isEmpty());
    // Composing for the preview must leave the form's own document alone; that one is filled by a
    // run of Start.
    EXPECT_TRUE(Form->Document().IsEmpty());
}

TEST_F(TForm1LiveTest, KeepsTheViewAndShowsAndMarksTheRowsOfTheEdit)
{
    nfo::TNfoProject project;
    for (int i = 0; i < 300; ++i)
        project.InformationText += "line " + std::to_string(i) + "\r\n";
    Form->ApplyProject(project, nullptr);
    Form->BitBtn5Click();
    QScrollBar* scroll = View()->verticalScrollBar();
    const std::size_t row = RowOf("line 150 ");
    // The edited row sits three rows below the top, already in sight, so the edit has no reason to
    // scroll.
    scroll->setValue(static_cast<int>(row) - 3);

    CaretAtEndOf(Memo("Memo5"), 150);
    QTest::keyClicks(Memo("Memo5"), "!");
    EXPECT_EQ(Shown()[row].substr(0, 14), "\xBA    line 150!");
    EXPECT_EQ(scroll->value(), static_cast<int>(row) - 3);
    EXPECT_EQ(View()->MarkedRows(), std::make_pair(row, std::size_t{1}));

    // Rows out of sight are brought into it.
    CaretAtEndOf(Memo("Memo5"), 10);
    QTest::keyClicks(Memo("Memo5"), "?");
    const std::size_t upper = RowOf("line 10?");
    // The row is in sight when scroll value <= row < scroll value + page step.
    EXPECT_LE(scroll->value(), static_cast<int>(upper));
    EXPECT_GT(scroll->value() + scroll->pageStep(), static_cast<int>(upper));
    EXPECT_EQ(View()->MarkedRows(), std::make_pair(upper, std::size_t{1}));
}

TEST_F(TForm1LiveTest, StopsAndStartsFollowingWithItsBox)
{
    Form->BitBtn5Click();
    auto* follow = Form->LivePreview()->findChild<QCheckBox*>(QStringLiteral("FollowForm"));
    follow->click();
    EXPECT_FALSE(QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).value(QStringLiteral("Preview/FollowForm")).toBool());
    EXPECT_FALSE(View()->IsReadOnly());
    const TRows before = Shown();
    QTest::keyClicks(Memo("Memo5"), "unseen");
    // With the box off, typing must not reach the view, which is now editable.
    EXPECT_EQ(Shown(), before);

    follow->click();
    EXPECT_TRUE(View()->IsReadOnly());
    EXPECT_EQ(Shown(), Composed());
    // Turning the box on again catches up with the edit made meanwhile; without it the view would
    // still equal the earlier snapshot.
    EXPECT_NE(Shown(), before);
}

TEST_F(TForm1LiveTest, TheModalCopyGivesWayToTheFollowingWindowAndTheChoiceIsKept)
{
    // Overrides the fixture's setting, so that the preview opens as a modal copy.
    QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).setValue(QStringLiteral("Preview/FollowForm"), false);
    int modal = 0;
    TDialogs::SetModalHandler([&modal](QDialog& dialog) {
        ++modal;
        EXPECT_TRUE(dialog.isModal());
        // Ticking the box inside the modal copy is what brings up the following window; the count
        // of 1 shows that no second modal dialog came in between.
        dialog.findChild<QCheckBox*>(QStringLiteral("FollowForm"))->click();
        return dialog.result();
    });
    Form->BitBtn5Click();
    EXPECT_EQ(modal, 1);
    ASSERT_NE(Form->LivePreview(), nullptr);
    EXPECT_TRUE(Form->LivePreview()->isVisible());
    EXPECT_EQ(Shown(), Composed());

    // Another run of the program opens the following window at once.
    TForm1 next;
    // The new form reads the stored choice: the handler is not called again and a following window
    // exists.
    next.BitBtn5Click();
    EXPECT_EQ(modal, 1);
    EXPECT_NE(next.LivePreview(), nullptr);
}

TEST_F(TForm1LiveTest, FollowingFromAShownModalCopyLeavesNoWindowBlocked)
{
    QSettings(QStringLiteral("Vorlane"), QStringLiteral("Plakarto")).setValue(QStringLiteral("Preview/FollowForm"), false);
    // Shown as exec shows it: the window system holds it as modal until it hides.
    bool follow = false;
    // This handler really shows the dialog. Merely calling into it would leave modalWindow() empty
    // and the test would prove nothing.
    TDialogs::SetModalHandler([&follow](QDialog& dialog) {
        dialog.show();
        EXPECT_EQ(QGuiApplication::modalWindow(), dialog.windowHandle());
        if (follow)
            dialog.findChild<QCheckBox*>(QStringLiteral("FollowForm"))->click();
        else
            dialog.reject();
        dialog.hide();
        return dialog.result();
    });
    Form->show();
    // The click below goes through the native window, which must be on screen to take it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->BitBtn6Click();
    // The first preview is simply rejected; only the second one, with follow set, switches over.
    Form->BitBtn5Click();
    follow = true;
    Form->BitBtn5Click();
    ASSERT_NE(Form->LivePreview(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    // A click through the window system reaches the main window's tabs.
    auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    Form->ShowPage(1);
    tabs->setCurrentIndex(0);
    const QRect second = tabs->tabBar()->tabRect(1);
    // The click is sent to the window handle instead of the tab bar, because a modal window left
    // behind blocks input on that path.
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {},
                      tabs->tabBar()->mapTo(Form.get(), second.center()));
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(TForm1LiveTest, AfterALoadTheSheetThatFollowsTheFormCanStillBeShown)
{
    Form->BitBtn6Click();
    const QString file = Dir.filePath(QStringLiteral("b.VRLP"));
    nfo::WriteFileAtomically(QFile::encodeName(file).toStdString(),
                             "[Vorlane]\r\nTitle-Text=1\r\nRelease-ProgramName=Beta\r\n");
    Form->LoadSettingsFile(file);
    // It shows the loaded record, never the sheet composed before.
    ASSERT_TRUE(Form->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->isEnabled());
    Form->BitBtn5Click();
    ASSERT_NE(Form->LivePreview(), nullptr);
    const TRows shown = Shown();
    EXPECT_EQ(shown, Composed());
    // Shown and composed rows could agree on the old record too, so the loaded name must appear.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const std::string& row) { return row.find("Beta") != std::string::npos; }));
}

TEST_F(TForm1LiveTest, UndoingEveryEditOfATextIsNoChange)
{
    // Of a fresh window, and of one whose file was saved.
    for (int pass = 0; pass < 2; ++pass) {
        // In the second pass this is the text saved at the end of the first, so undo must stop
        // counting as a change at that point, not at the empty text.
        const std::string saved = Memo("Memo5")->Bytes();
        QTest::keyClicks(Memo("Memo5"), "ab");
        QTest::keyClick(Memo("Memo5"), Qt::Key_Return);
        EXPECT_TRUE(Form->isWindowModified());
        // Three keys were pressed, but undo may join typed characters into one step. The loop ends
        // once the bytes are back, and the bound of four keeps it finite.
        for (int undo = 0; undo < 4 && Memo("Memo5")->Bytes() != saved; ++undo)
            QTest::keyClick(Memo("Memo5"), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Memo("Memo5")->Bytes(), saved);
        EXPECT_FALSE(Form->isWindowModified());

        QTest::keyClicks(Memo("Memo5"), "saved");
        TDialogs::SetNextFileName(Dir.filePath(QStringLiteral("sheet.VRLP")));
        Form->SaveSettingsExecute();
        ASSERT_FALSE(Form->isWindowModified());
    }
}

TEST_F(TForm1LiveTest, TheGalleryChoosesTheFontAndBigLettersTakeNoFill)
{
    Find<TCp437LineEdit>("Edit1")->SetBytes("ACME");
    EXPECT_TRUE(Find<QGroupBox>("GroupBox2")->isEnabled());
    TDialogs::SetModalHandler([](QDialog& dialog) {
        auto& gallery = dynamic_cast<TGallery&>(dialog);
        // The spy is made before IsComplete() is asked, so a completion after that check is still
        // caught.
        QSignalSpy completed(&gallery, &TGallery::Completed);
        if (!gallery.IsComplete()) {
            EXPECT_TRUE(completed.wait(20000));
        }
        // Every offered font, the first one that fits the name first.
        EXPECT_EQ(gallery.Fits().size(), static_cast<std::size_t>(
            gallery.parentWidget()->findChild<QComboBox*>(QStringLiteral("ComboFont"))->count() - 1));
        // An empty list has failed the check above or has nothing to choose; leaving here keeps
        // front() from being called on it.
        if (gallery.Fits().empty())
            return int(QDialog::Rejected);
        EXPECT_TRUE(gallery.Fits().front().Fits());
        auto* view = gallery.findChild<TConsoleView*>(QStringLiteral("View"));
        // Scrolling brings the row after the one RowOf gives to the top, so the click near the
        // upper edge lands on that font.
        view->verticalScrollBar()->setValue(gallery.RowOf("pagga") + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
        return gallery.result();
    });
    Find<QPushButton>("ButtonGallery")->click();
    EXPECT_EQ(Form->Project().TitleFont, "pagga");
    EXPECT_FALSE(Find<QGroupBox>("GroupBox2")->isEnabled());
    Find<QComboBox>("ComboFont")->setCurrentIndex(0);
    // Index 0 is the shaded band, which uses the fill, so its group is enabled again.
    EXPECT_TRUE(Find<QGroupBox>("GroupBox2")->isEnabled());
}

} // namespace
