/*
 * Drives the preview window by key presses, named actions and context-menu events, then compares
 * its console view, the clipboard and a temporary folder with expected content. Most tests build a
 * document of single-byte characters, show the window through the shared fixture, act on the view
 * and read the results at once. The dialogs run in automatic mode on static state, so a file name
 * has to be queued before a save is triggered and messages are collected after it. View text and
 * .nfo files are compared as raw bytes, the clipboard and .txt files as Unicode, and pictures
 * pixel by pixel.
 */
#include "ui/Dialogs.h"
#include "ui/TFrm_Preview.h"
#include "tests/ui/UiTestSupport.h"

#include "core/ConsoleRenderer.h"
#include "ui/ConsoleView.h"
#include "core/NfoDocument.h"
#include "files/PngExporter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using nfo::ui::TDialogs;

namespace {

// The view belongs to the preview, so the pointer is good only while the preview lives. Callers
// use it unchecked and rely on the object name staying "Memo1".
TConsoleView* Copy(TFrm_Preview& preview)
{
    return preview.findChild<TConsoleView*>(QStringLiteral("Memo1"));
}

TEST(TFrm_PreviewTest, ShowsEveryLineOfTheDocumentOnARowOfItsOwn)
{
    nfo::TNfoDocument doc;
    const std::string wide(300, '\xDB');
    // Empty lines stand in the middle and at the end because both must survive as rows. 0x01 and
    // 0x0B are control codes that have to arrive as plain characters, not as breaks.
    for (const std::string& line : {std::string("first"), std::string(), wide, std::string("\x01\x0B\xB0"), std::string()})
        doc.Append(line);
    TFrm_Preview preview(doc);
    const auto& rows = Copy(preview)->Lines();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "first");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], wide);
    EXPECT_EQ(rows[3], "\x01\x0B\xB0");
    EXPECT_EQ(rows[4], "");
}

TEST(TFrm_PreviewTest, CannotBeMadeSmallerThanItsFirstSize)
{
    TFrm_Preview preview(nfo::TNfoDocument{});
    EXPECT_EQ(preview.windowTitle(), "Preview your NFO...");
    EXPECT_EQ(preview.minimumSize(), QSize(674, 498));
    preview.show();
    // Qt holds a resize to the minimum size, so asking for 300 by 200 must leave at least 674 by
    // 498.
    preview.resize(300, 200);
    EXPECT_GE(preview.width(), 674);
    EXPECT_GE(preview.height(), 498);
}

TEST(TFrm_PreviewTest, EditsOnlyItsOwnCopy)
{
    nfo::TNfoDocument doc;
    doc.Append("abc");
    doc.Append("def");
    TFrm_Preview preview(doc);
    preview.show();
    TConsoleView* copy = Copy(preview);
    copy->setFocus();
    QTest::keyClick(copy, Qt::Key_End);
    // QTest::keyClicks knows Latin-1 keys only.
    QKeyEvent eAcute(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xE9)));
    // The key code is 0, so the character reaches the view through the event's text alone.
    // sendEvent delivers at once and takes no ownership, which is why the event can live on the
    // stack.
    QCoreApplication::sendEvent(copy, &eAcute); // é is byte 0x82
    QTest::keyClicks(copy, "!");
    QTest::keyClick(copy, Qt::Key_Return);
    QTest::keyClicks(copy, "new");
    // The caret stands at column 3 after "new", so Down puts it behind "def" and Backspace takes
    // the "f".
    QTest::keyClick(copy, Qt::Key_Down);
    QTest::keyClick(copy, Qt::Key_Backspace);
    // The view's Text() puts CR LF between rows but none after the last, while the document's
    // Text() ends each line with one. The tests below add "\r\n" to the view's text for this
    // reason.
    EXPECT_EQ(copy->Text(), "abc\x82!\r\nnew\r\nde");
    EXPECT_EQ(doc.Text(), "abc\r\ndef\r\n");
}

} // namespace

namespace {

// A trailing "" adds a last empty line: Sheet({"abc", ""}) has the text "abc\r\n\r\n".
nfo::TNfoDocument Sheet(std::initializer_list<std::string> lines)
{
    nfo::TNfoDocument doc;
    for (const std::string& line : lines)
        doc.Append(line);
    return doc;
}

// The exports work on the copy as the user left it: each test edits it first.
class TFrm_PreviewExportTest : public ::testing::Test {
protected:
    // Automatic mode comes first so that no dialog waits for a user. The dialog state outlives a
    // single test, so messages left by an earlier one are thrown away. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        TDialogs::SetAutomatic(true);
        TDialogs::TakeMessages();
        ASSERT_TRUE(Dir.isValid());
    }

    void TearDown() override { TDialogs::SetAutomatic(false); }

    void Open(const nfo::TNfoDocument& doc)
    {
        Preview = std::make_unique<TFrm_Preview>(doc);
        Preview->show();
        // Keyboard focus takes effect in the active window only, so the wait has to come before
        // setFocus().
        ASSERT_TRUE(QTest::qWaitForWindowActive(Preview.get()));
        View = Copy(*Preview);
        View->setFocus();
    }

    // "abc" / "" / "\xDB\xB0" / "" becomes "abc!" / "\x01" "new" / "" / "\xDB\xB0" / "",
    // the caret at the start of "\xDB\xB0".
    void OpenEdited()
    {
        Open(Sheet({"abc", "", "\xDB\xB0", ""}));
        QTest::keyClick(View, Qt::Key_End);
        QTest::keyClicks(View, "!");
        // Down leads to the empty second row, where the smile becomes byte 0x01 and "new" follows
        // it. Return then opens an empty row below, and the last Down moves on to "\xDB\xB0".
        QTest::keyClick(View, Qt::Key_Down);
        QKeyEvent smile(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x263A)));
        QCoreApplication::sendEvent(View, &smile);
        QTest::keyClicks(View, "new");
        QTest::keyClick(View, Qt::Key_Return);
        QTest::keyClick(View, Qt::Key_Down);
    }

    // Finds the action by object name, so it works without opening the context menu. Callers check
    // files, messages and clipboard right afterwards, which needs the action's work to be done
    // when trigger() returns.
    void Trigger(const char* name)
    {
        auto* action = Preview->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    QString Path(const char* name) const { return Dir.filePath(QLatin1String(name)); }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    // Folders are not listed and need a check of their own.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Each test gets a new fixture object and with it an empty folder, which is deleted with its
    // content when the fixture goes.
    QTemporaryDir Dir;
    std::unique_ptr<TFrm_Preview> Preview;
    // Borrowed from Preview, which owns it; null until Open has run.
    TConsoleView* View = nullptr;
};

// Every pixel of `png` against the renderer's picture of `bytes` at scale 1.
void ExpectPictureOf(const QString& png, std::string_view bytes)
{
    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << png.toStdString();
    const nfo::TConsoleImage expected = nfo::RenderConsole(bytes, 1);
    // Equal sizes are required first because the loops below take their bounds from the expected
    // picture and would otherwise read outside the image.
    ASSERT_EQ(image.size(), QSize(expected.Width, expected.Height));
    for (int y = 0; y < expected.Height; ++y)
        for (int x = 0; x < expected.Width; ++x)
            ASSERT_EQ(image.pixel(x, y), expected.IsLit(x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                << "pixel " << x << ", " << y;
}

// The five rows that OpenEdited leaves, each closed by CR LF; the final pair stands for the empty
// last row.
constexpr char EditedSheet[] = "abc!\r\n\x01new\r\n\r\n\xDB\xB0\r\n\r\n";

// Saving the copy as a picture through "Save as..." or Ctrl+S: what the folder holds
// afterwards and what the error box shows.
struct TSaveCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    bool Edited;       // the copy as OpenEdited leaves it, else the unedited box sheet
    bool OldFile;      // sheet.png holds something else beforehand
    const char* Answer; // the file dialog's answer; nullptr: cancelled
    bool ByKeys;       // Ctrl+S instead of the menu entry
    int Rows;          // rows of the picture in sheet.png; 0: no sheet.png afterwards
    const char* Error; // part of the one message shown; nullptr: none shown
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const TSaveCase& c, std::ostream* os) { *os << c.Name; }

class TFrm_PreviewSaveTest : public TFrm_PreviewExportTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(TFrm_PreviewSaveTest, SavesThePictureOfTheCopy)
{
    const TSaveCase& c = GetParam();
    // The block closes the file before the save starts, so "old" is really on disk when it is to
    // be replaced.
    if (c.OldFile) {
        QFile old(Path("sheet.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const nfo::TNfoDocument box = Sheet({"\xC9\xCD\xBB", "\xBA\x01\xBA", "\xC8\xCD\xBC", ""});
    std::string sheet = box.Text();
    if (c.Edited) {
        OpenEdited();
        sheet = EditedSheet;
    } else {
        Open(box);
    }
    // Makes sure the view holds the expected sheet before saving, so that a wrong picture can't be
    // blamed on the editing keys.
    ASSERT_EQ(View->Text() + "\r\n", sheet);
    if (c.Answer)
        TDialogs::SetNextFileName(Path(c.Answer));
    if (c.ByKeys)
        QTest::keyClick(View, Qt::Key_S, Qt::ControlModifier);
    else
        Trigger("SaveAs");

    // The request is checked in the cancelled and failing cases too, since the dialog is asked
    // before either outcome. Menu entry and Ctrl+S must produce the same one.
    const nfo::ui::TFileRequest request = TDialogs::LastFileRequest();
    EXPECT_EQ(request.Title, "Save as");
    EXPECT_EQ(request.Filter, "PNG Pictures (*.png);;NFO Files (*.nfo);;UTF-8 Text (*.txt);;SVG Pictures (*.svg);;"
                              "PDF Documents (*.pdf);;Web Pages (*.html *.htm)");
    EXPECT_EQ(request.DefaultSuffix, "png");
    EXPECT_TRUE(request.ConfirmOverwrite);
    const QStringList messages = TDialogs::TakeMessages();
    if (c.Error) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.Error))) << messages[0].toStdString();
    } else {
        EXPECT_EQ(messages, QStringList());
    }
    // A cell is 8 by 16 pixels and the picture is 78 columns wide although no row here is longer
    // than 4 bytes, so 5 rows give 624 by 80 pixels.
    if (c.Rows) {
        // The last, empty row is part of the sheet.
        EXPECT_EQ(QImage(Path("sheet.png")).size(), QSize(78 * 8, c.Rows * 16));
        ExpectPictureOf(Path("sheet.png"), sheet);
        // Byte for byte the file plakarto-cli writes for the same sheet.
        QFile saved(Path("sheet.png"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
        EXPECT_TRUE(saved.readAll().toStdString() == nfo::EncodePng(sheet, {}));
        // Being the only file also shows that the save left no temporary file beside it.
        EXPECT_EQ(Files(), QStringList{"sheet.png"});
    } else {
        EXPECT_EQ(Files(), QStringList());
    }
    // The failing case names a file in this folder; the save must report the error, not create the
    // folder.
    EXPECT_FALSE(QDir(Path("missing")).exists());
    // Saving leaves the copy as it was.
    EXPECT_EQ(View->Text() + "\r\n", sheet);
}

// Rows is 5 for the edited copy and 4 for the box sheet, whose three drawn lines are followed by
// an empty one.
INSTANTIATE_TEST_SUITE_P(Saves, TFrm_PreviewSaveTest,
    ::testing::Values(TSaveCase{"EditedCopy", true, false, "sheet.png", false, 5, nullptr},
        TSaveCase{"UneditedCopyIsTheSavedSheet", false, false, "sheet.png", false, 4, nullptr},
        TSaveCase{"ReplacesAnExistingPicture", true, true, "sheet.png", false, 5, nullptr},
        TSaveCase{"CtrlS", true, false, "sheet.png", true, 5, nullptr},
        TSaveCase{"CancelWritesNothing", true, false, nullptr, false, 0, nullptr},
        TSaveCase{"FailureIsShownAndLeavesNoFile", true, false, "missing/sheet.png", false, 0, "missing/sheet.png"}),
    [](const ::testing::TestParamInfo<TSaveCase>& info) { return std::string(info.param.Name); });

// The other formats of the dialog, picked by the extension of the chosen name.
TEST_F(TFrm_PreviewExportTest, SavesTheCopyInTheFormatItsNameAsksFor)
{
    // An .nfo file keeps the bytes as they are, and the extension counts in either case. A .txt
    // file holds UTF-8 without a byte order mark: 0x01 becomes U+263A, 0xDB U+2588 and 0xB0
    // U+2591.
    const struct {
        const char* Answer;
        std::string Bytes;
    } cases[] = {
        {"sheet.nfo", EditedSheet},
        {"SHEET.NFO", EditedSheet},
        {"sheet.txt", "abc!\r\n\u263Anew\r\n\r\n\u2588\u2591\r\n\r\n"},
    };
    OpenEdited();
    // All saves use the one open window, so a save that changed the copy would spoil the next
    // case.
    for (const auto& c : cases) {
        TDialogs::SetNextFileName(Path(c.Answer));
        Trigger("SaveAs");
        EXPECT_EQ(TDialogs::TakeMessages(), QStringList()) << c.Answer;
        QFile saved(Path(c.Answer));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.Answer;
        EXPECT_EQ(saved.readAll().toStdString(), c.Bytes) << c.Answer;
    }
}

struct TLimitCase {
    const char* Name;
    std::size_t Lines;
    std::size_t Width;
    const char* Refusal; // empty when the picture is made
};

class TFrm_PreviewLimitTest : public TFrm_PreviewExportTest, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(TFrm_PreviewLimitTest, RefusesPicturesOverTheLimitsOfTheCli)
{
    const TLimitCase& c = GetParam();
    nfo::TNfoDocument doc;
    for (std::size_t i = 0; i < c.Lines; ++i)
        doc.Append(std::string(c.Width, '\xDB'));
    Open(doc);
    TDialogs::SetNextFileName(Path("sheet.png"));
    Trigger("SaveAs");
    const QStringList messages = TDialogs::TakeMessages();
    // An empty Refusal marks the case that must succeed, for example 2 lines of 1000 columns as a
    // picture of 8000 by 32 pixels.
    if (*c.Refusal == '\0') {
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(QImage(Path("sheet.png")).size(),
            QSize(static_cast<int>(c.Width) * 8, static_cast<int>(c.Lines) * 16));
        return;
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String(c.Refusal))) << messages[0].toStdString();
    EXPECT_EQ(Files(), QStringList());
}

// Each case sits right at its limit. 78 columns are 624 pixels and 50,081 lines are 801,296,
// together 500,008,704 pixels; one line less would be 499,998,720 and stay below 500 million.
INSTANTIATE_TEST_SUITE_P(Limits, TFrm_PreviewLimitTest,
    ::testing::Values(TLimitCase{"WidestLineWithinTheLimit", 2, 1000, ""},
        TLimitCase{"LineWiderThanTheLimit", 2, 1001, "a line of 1001 bytes is wider than the limit of 1000 columns"},
        TLimitCase{"MoreLinesThanThePixelLimit", 50'081, 78, "over the limit of 500 megapixels"}),
    [](const ::testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.Name); });

TEST_F(TFrm_PreviewExportTest, CopiesTheEditedCopyAsUnicodeText)
{
    OpenEdited();
    // The clipboard is shared by the whole application, so text from an earlier test could
    // otherwise let this one pass.
    QGuiApplication::clipboard()->clear();
    Trigger("CopyUnicode");
    // Unlike the .txt file, the clipboard text has no CR LF after the empty last row, so it ends
    // with one pair instead of two.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QString::fromUtf8("abc!\r\n\u263Anew\r\n\r\n\u2588\u2591\r\n"));
}

struct TShortcutCase {
    const char* Name;
    QKeyCombination Keys;
    const char* Clipboard;
};

class TFrm_PreviewShortcutTest : public TFrm_PreviewExportTest, public ::testing::WithParamInterface<TShortcutCase> {};

TEST_P(TFrm_PreviewShortcutTest, CopyKeys)
{
    OpenEdited();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(View, GetParam().Keys.key(), GetParam().Keys.keyboardModifiers());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(GetParam().Clipboard));
    // A copy shortcut must not type its letter into the view or change the text in another way.
    EXPECT_EQ(View->Text() + "\r\n", EditedSheet);
}

// Ctrl+C expects the block row, without a line break, because OpenEdited leaves the caret there
// with nothing selected.
INSTANTIATE_TEST_SUITE_P(Keys, TFrm_PreviewShortcutTest,
    ::testing::Values(
        TShortcutCase{"CtrlShiftCCopiesTheWholeCopy", Qt::CTRL | Qt::SHIFT | Qt::Key_C,
            "abc!\r\n\u263Anew\r\n\r\n\u2588\u2591\r\n"},
        TShortcutCase{"CtrlCStillCopiesTheCaretRow", Qt::CTRL | Qt::Key_C, "\u2588\u2591"}),
    [](const ::testing::TestParamInfo<TShortcutCase>& info) { return std::string(info.param.Name); });

TEST_F(TFrm_PreviewExportTest, ContextMenuOffersBothWithTheirShortcuts)
{
    Open(Sheet({"abc"}));
    QStringList shown;
    // The menu runs its own loop; read it and close it from inside that loop.
    QTimer::singleShot(0, [&shown] {
        // With no popup open the list stays empty, and the comparison at the end fails.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            shown << action->text() + " | " + action->shortcut().toString(QKeySequence::NativeText);
        // Closing ends the menu's loop, which lets the sendEvent call below return.
        menu->close();
    });
    const QPoint at = View->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, View->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(View->viewport(), &event);
    EXPECT_EQ(shown, (QStringList{"&Save as... | Ctrl+S", "Copy as &Unicode text | Ctrl+Shift+C"}));
}

TEST_F(TFrm_PreviewExportTest, CtrlFFindsTextTypedAsUnicodeAndF3TheNextMatch)
{
    // Byte 0x82 is é, so the search text has to be turned into bytes before it can match. The
    // matches are at row 1, column 0 and at row 3, column 5.
    Open(Sheet({"plain", "caf\x82 \xB0\xB1", "x", "more caf\x82"}));
    QTest::keyClick(View, Qt::Key_F, Qt::ControlModifier);
    auto* box = Preview->findChild<QLineEdit*>(QStringLiteral("FindText"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->insert(QStringLiteral("caf\u00E9"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(View->FoundRow(), 1);
    EXPECT_EQ(View->FoundColumn(), 0);
    QTest::keyClick(View, Qt::Key_F3);
    EXPECT_EQ(View->FoundRow(), 3);
    EXPECT_EQ(View->FoundColumn(), 5);
    // F3 works from the search box as well as from the view, and after the last match it wraps
    // round to the first.
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(View->FoundRow(), 1);

    // A character without a byte is found nowhere and said so.
    box->setText(QStringLiteral("\u20AC"));
    QTest::keyClick(box, Qt::Key_Return);
    // The failed search leaves the previous match in place.
    EXPECT_EQ(View->FoundRow(), 1);
    box->setText(QStringLiteral("\u2591\u2592"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(View->FoundRow(), 1);
    // The two shades are bytes 0xB0 and 0xB1 behind "caf\x82 ", hence column 5. The row is the
    // same as before, so only the column proves that a new match was found.
    EXPECT_EQ(View->FoundColumn(), 5);
}

TEST(TFrm_PreviewTest, FollowingTheFormIsReadOnlyAndModeless)
{
    // The window is not shown here; isModal() reads the modality property, which is enough to see
    // each switch.
    TFrm_Preview preview(nfo::TNfoDocument{});
    EXPECT_TRUE(preview.isModal());
    EXPECT_FALSE(preview.IsFollowing());
    preview.SetFollowing(true);
    EXPECT_FALSE(preview.isModal());
    EXPECT_TRUE(Copy(preview)->IsReadOnly());
    // Following was switched on from code, so the check box has to be brought in line with it.
    EXPECT_TRUE(preview.findChild<QCheckBox*>(QStringLiteral("FollowForm"))->isChecked());
    preview.SetFollowing(false);
    EXPECT_TRUE(preview.isModal());
    EXPECT_FALSE(Copy(preview)->IsReadOnly());
}

} // namespace
