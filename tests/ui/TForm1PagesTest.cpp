/*
 * Walks through the start page and the About page with mouse and clicks on the shown main window,
 * then checks where the user ends up. The menu tests are one parameterized body fed by a table of
 * cases: each queues an answer for the file dialog if it needs one, clicks an item, and compares
 * page, log and loaded title. Separate tests cover leaving the program, the layout of pictures and
 * menus, the button that leads to the CC1 box, and the character picker. File names and modal
 * answers must be set before the click that opens the dialog.
 */
#include "ui/Dialogs.h"
#include "ui/TAboutPage.h"
#include "ui/TForm1.h"
#include "ui/TStartPage.h"
#include "tests/ui/WindowTest.h"

#include "ui/Cp437Edit.h"
#include "files/SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using nfo::ui::TDialogs;

namespace {

// The start page and the About page as the user meets them: through the
// controls of the real main window.
class TForm1PagesTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Hovering, isVisible() and the measured geometry need a window that is shown.
        Form->show();
    }

    // The outer tabs: page 1 holds the form with its own tabs in PageControl1, page 2 is About.
    QTabWidget* Pages() const { return Find<QTabWidget>("Vorlane"); }
    QCheckBox* CC1() const { return Find<QCheckBox>("CC1"); }

    /// Hovers over a start page menu item, then clicks it.
    void ClickMenuItem(const char* name)
    {
        auto* label = Find<QLabel>(name);
        MoveMouseOver(label, QPoint(4, 4));
        // The underline proves that the hover arrived. A failed ASSERT leaves just this helper, so
        // the click is skipped while the calling test continues.
        ASSERT_TRUE(label->font().underline()) << name;
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }
};

// One menu item with what it should lead to. A null SettingsFile means that no file dialog is
// expected, which differs from the empty name.
struct TMenuCase {
    const char* Name;
    const char* Label;
    const char* SettingsFile; // queued for the Load Setting dialog; empty name: cancelled
    int Page;
    QStringList Log;
    std::string TitleName;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// TMenuCase; failures then show the name of the case.
void PrintTo(const TMenuCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Takes WithParamInterface rather than TestWithParam, since the fixture already brings in
// testing::Test as a base.
class TForm1MenuTest : public TForm1PagesTest, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(TForm1MenuTest, ItemLeadsToItsPageAndTurnsPlain)
{
    const TMenuCase& item = GetParam();
    nfo::TNfoProject settings;
    // Differs from the default title, so "LOADED" in the project shows that this file was read. It
    // is written for all cases, also those that must leave it alone.
    settings.TitleName = "LOADED";
    nfo::WriteSettingsFile(settings, QFile::encodeName(Dir.filePath("saved.VRLP")).toStdString());
    const bool opens = item.SettingsFile != nullptr;
    if (opens)
        TDialogs::SetNextFileName(QString::fromLatin1(item.SettingsFile).isEmpty() ? QString() : Dir.filePath(item.SettingsFile));

    // The page must change only once the load has written its last line.
    QString lastLineAtPageChange;
    // Keeps the last log line as it stood when the page turned. For OpenSettings that must be
    // "Personal file loaded."; a page turned too early would leave "Please wait..." here. With an
    // empty log the index is -1, for which value() gives an empty string.
    QObject::connect(Pages(), &QTabWidget::currentChanged, Form.get(),
        [&] { lastLineAtPageChange = LogMessages().value(LogMessages().size() - 1); });

    ClickMenuItem(item.Label);
    EXPECT_EQ(Pages()->currentIndex(), item.Page);
    // The page turns away under the mouse, and the label must not keep its hover look for the next
    // visit.
    EXPECT_FALSE(Find<QLabel>(item.Label)->font().underline());
    EXPECT_EQ(LogMessages(), item.Log);
    EXPECT_EQ(lastLineAtPageChange.toStdString(), item.Log.value(item.Log.size() - 1).toStdString());
    EXPECT_EQ(Form->Project().TitleName, item.TitleName);
    if (opens) {
        // A settings file, not an NFO file.
        EXPECT_EQ(TDialogs::LastFileRequest().Title, "Load Setting");
    }
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());
}

// The last argument names the tests after their case, such as
// StartPage/TForm1MenuTest.ItemLeadsToItsPageAndTurnsPlain/About. Names must therefore be unique
// and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(StartPage, TForm1MenuTest,
    ::testing::Values(TMenuCase{"MakeNew", "Label29", nullptr, 1, {}, nfo::TNfoProject().TitleName},
        TMenuCase{"OpenCancelled", "Label30", "", 1, {"Opening canceled by user."}, nfo::TNfoProject().TitleName},
        TMenuCase{"OpenMissingFile", "Label30", "gone.VRLP", 1, {"I can't find any things! Opening canceled."},
            nfo::TNfoProject().TitleName},
        TMenuCase{"OpenSettings", "Label30", "saved.VRLP", 1, {"Please wait...", "Personal file loaded."}, "LOADED"},
        TMenuCase{"About", "Label31", nullptr, 2, {}, nfo::TNfoProject().TitleName}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TForm1PagesTest, ExitWithoutChangesEndsTheRunAtOnce)
{
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    // The click has to happen inside exec(), because quitting has no effect before the event loop
    // runs. The zero timer fires once the loop has started.
    QTimer::singleShot(0, Form.get(), [this] { ClickMenuItem("Label32"); });
    // Should the item not quit, a different exit code ends the loop instead
    // of leaving the run hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(20'000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(quitting.count(), 1);
    // No question asked, nothing saved.
    EXPECT_EQ(TDialogs::TakeMessages(), QStringList());
    EXPECT_EQ(LogMessages(), QStringList());
}

// Seen in the window, not in a page of its own: the pages take their size
// from the tab widget there.
TEST_F(TForm1PagesTest, PicturesStayClearAndWhole)
{
    // The last name is too long on purpose: the width check on the entries below passes only if
    // the list shortens it.
    Form->StartPage()->SetRecentFiles({"/a/first.VRLP", "/a/second.VRLP", "/a/third.VRLP", "/a/fourth.VRLP",
        "/a/a-settings-file-with-a-name-far-too-long-for-the-list.VRLP"});
    const auto* startPicture = Find<QLabel>("Image5");
    for (const char* box : {"GroupBox9", "GroupBox10"}) {
        const auto* menu = Find<QWidget>(box);
        // geometry() is in the parent's coordinates, so these comparisons hold only while
        // pictures, boxes and labels sit directly on the page.
        EXPECT_TRUE(Form->StartPage()->rect().contains(menu->geometry())) << box;
        EXPECT_FALSE(startPicture->geometry().intersects(menu->geometry())) << box;
        for (const char* help : {"Label33", "Label34", "Label35", "Label36"})
            EXPECT_FALSE(Find<QWidget>(help)->geometry().intersects(menu->geometry())) << help;
    }
    EXPECT_FALSE(Find<QWidget>("GroupBox9")->geometry().intersects(Find<QWidget>("GroupBox10")->geometry()));
    for (const char* entry : {"RecentFile1", "RecentFile5"})
        EXPECT_LE(Find<QLabel>(entry)->sizeHint().width(), Find<QLabel>(entry)->width()) << entry;

    // The About page has to be the current one before it is measured.
    Pages()->setCurrentIndex(2);
    const auto* aboutPicture = Find<QLabel>("Image6");
    EXPECT_TRUE(Form->AboutPage()->rect().contains(aboutPicture->geometry())) << "picture cut off";
    for (const char* onPicture : {"Label37", "Label41", "Label42", "Button18"})
        EXPECT_TRUE(aboutPicture->geometry().contains(Find<QWidget>(onPicture)->geometry())) << onPicture;
}

TEST_F(TForm1PagesTest, SupportMeBringsTheTickedBoxIntoView)
{
    // Unticked first, so that a tick afterwards can only come from the button.
    CC1()->setChecked(false);
    Pages()->setCurrentIndex(2);
    QTest::mouseClick(Find<QPushButton>("Button18"), Qt::LeftButton);
    EXPECT_TRUE(CC1()->isChecked());
    EXPECT_EQ(Pages()->currentIndex(), 1);
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 5);
    // isVisible() also asks the parents, so it confirms that both the outer and the inner tab are
    // in front.
    EXPECT_TRUE(CC1()->isVisible());
}

TEST_F(TForm1PagesTest, OtherAsciiOpensAFreshPickerEveryTime)
{
    Pages()->setCurrentIndex(1);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* releaseFill = Find<TCp437LineEdit>("Edit19");
    QStringList resultAtOpening;
    const char* pick = "Button14"; // 0x02
    // `pick` is captured by reference, so setting it to null later makes the same handler close
    // the picker without a choice.
    TDialogs::SetModalHandler([&](QDialog& picker) {
        resultAtOpening << picker.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        if (pick)
            picker.findChild<QPushButton*>(QLatin1String(pick))->click();
        else
            picker.close();
        // Rejected is returned even after a pick, yet the field is expected to receive the
        // character; the choice must not depend on this code.
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(Find<QPushButton>("Button19"), Qt::LeftButton);
    EXPECT_EQ(releaseFill->Bytes(), "\x02");
    // The inserted character stays selected as a whole.
    EXPECT_EQ(releaseFill->selectedText(), releaseFill->text());

    pick = nullptr;
    QTest::mouseClick(Find<QPushButton>("Button19"), Qt::LeftButton);
    EXPECT_EQ(releaseFill->Bytes(), "\x02"); // closed without a choice: kept
    // Both openings began with a single space, so the first pick was not carried over into the
    // second picker.
    EXPECT_EQ(resultAtOpening, QStringList({" ", " "}));
}

} // namespace
