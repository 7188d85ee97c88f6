/*
 * Shows the start page at a fixed size with two recent files, moves and clicks the mouse on its
 * named children, and checks underlines, signals and layout. Hovering underlines a label, and the
 * underline stays until the mouse reaches a box or the page itself, or until a click is handled.
 * The hover and menu tests are tables of cases run on one fixture, which builds a new page for
 * each case.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/TStartPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace {

class TStartPageTest : public ::testing::Test {
protected:
    // The page has to be shown before the mouse can reach its labels. The two files give the hover
    // tests RecentFile1 and RecentFile2 as targets.
    TStartPageTest()
    {
        FPage.resize(673, 429);
        FPage.SetRecentFiles({"/home/someone/one.VRLP", "/home/someone/two.VRLP"});
        FPage.show();
    }

    QWidget* Child(const char* name) { return FPage.findChild<QWidget*>(name); }
    // Finds nothing if the name or the widget type differs, and callers use the result unchecked.
    QLabel* Label(const char* name) { return FPage.findChild<QLabel*>(name); }

    // Moves the mouse over `name` ("Main" is the page itself).
    void Move(const std::string& name)
    {
        // findChild searches the descendants only, so the page can't be found by its own name and
        // is picked here.
        QWidget* target = name == "Main" ? &FPage : FPage.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(target, nullptr) << name;
        MoveMouseOver(target);
    }

    std::set<std::string> Underlined()
    {
        std::set<std::string> names;
        // Just the labels that react to the mouse are looked at; the help lines and pictures are
        // not.
        for (const char* name : {"Label29", "Label30", "Label31", "Label32", "RecentFile1", "RecentFile2"}) {
            if (Label(name)->font().underline())
                names.insert(name);
        }
        return names;
    }

    TStartPage FPage;
};

TEST_F(TStartPageTest, ShowsTheMenuAndHelp)
{
    EXPECT_EQ(FPage.objectName(), "Main");
    EXPECT_EQ(FPage.findChild<QGroupBox*>("GroupBox9")->title(), "Main Menu");
    const std::vector<std::pair<const char*, QString>> captions{
        {"Label29", "         Make New NFO File"}, {"Label30", "         Open NFO File"},
        {"Label31", "       About"}, {"Label32", "         Exit"},
        {"Label33", "Help :"}, {"Label34", "1- Select \"Make New NFO File\""},
        {"Label35", "2- Write Datas"}, {"Label36", "3- Save your file!"}};
    for (const auto& [name, caption] : captions) {
        // The leading spaces are part of the captions and are compared too.
        EXPECT_EQ(Label(name)->text(), caption) << name;
        EXPECT_EQ(Label(name)->font().bold(), std::string(name) == "Label33") << name;
    }
    for (const char* name : {"Label29", "Label30", "Label31", "Label32"})
        EXPECT_EQ(Label(name)->cursor().shape(), Qt::PointingHandCursor) << name;
    // Each picture is drawn, not just an empty pixmap of the right size.
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5"}) {
        const QImage picture = Label(name)->pixmap().toImage();
        // A transparent centre would mean that nothing was drawn there.
        EXPECT_GT(picture.pixelColor(picture.rect().center()).alpha(), 0) << name;
    }
}

TEST_F(TStartPageTest, HelpLinesStayInsideThePage)
{
    for (const char* name : {"Label33", "Label34", "Label35", "Label36"})
        EXPECT_LE(Label(name)->geometry().right(), FPage.width()) << name;
}

// One path of the mouse, visited in the order of Moves, and the full set of labels underlined at
// its end.
struct THover {
    const char* Name;
    std::vector<std::string> Moves;
    std::set<std::string> Underlined;
};

void PrintTo(const THover& c, std::ostream* os) { *os << c.Name; }

class TStartPageHoverTest : public TStartPageTest, public ::testing::WithParamInterface<THover> {};

TEST_P(TStartPageHoverTest, UnderlinesAsTheMouseMoves)
{
    for (const auto& name : GetParam().Moves)
        Move(name);
    EXPECT_EQ(Underlined(), GetParam().Underlined);
}

// Moving from Label29 to Label31 leaves both underlined, since going to another label, icon or
// picture clears nothing. Only a group box or the page clears: in BackAgain, GroupBox9 clears
// Label30 before Label32 is underlined.
INSTANTIATE_TEST_SUITE_P(Moves, TStartPageHoverTest,
    ::testing::Values(
        THover{"OverALabel", {"Label29"}, {"Label29"}},
        THover{"LabelToLabel", {"Label29", "Label31"}, {"Label29", "Label31"}},
        THover{"OntoItsIcon", {"Label30", "Image2"}, {"Label30"}},
        THover{"OntoThePicture", {"Label32", "Image5"}, {"Label32"}},
        THover{"OntoTheHelp", {"Label32", "Label34"}, {"Label32"}},
        THover{"OntoTheGroupBox", {"Label29", "Label30", "GroupBox9"}, {}},
        THover{"OntoThePage", {"Label31", "Image4", "Main"}, {}},
        THover{"BackAgain", {"Label30", "GroupBox9", "Label32"}, {"Label32"}},
        THover{"OverARecentFile", {"RecentFile2"}, {"RecentFile2"}},
        THover{"MenuToRecentFile", {"Label29", "RecentFile1"}, {"Label29", "RecentFile1"}},
        THover{"OntoTheRecentBox", {"RecentFile1", "GroupBox10"}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TMenuItem {
    const char* Label;
    const char* Signal;
    // Whether the underline is gone after the click; it stays for the exit item.
    bool PlainAfter;
};

void PrintTo(const TMenuItem& c, std::ostream* os) { *os << c.Label; }

class TStartPageMenuTest : public TStartPageTest, public ::testing::WithParamInterface<TMenuItem> {};

TEST_P(TStartPageMenuTest, ClickReportsTheItem)
{
    // All four signals are watched, so a click that also reports another item is caught. The spies
    // can't be copied into the vector, so it holds pointers, and the loop below deletes them.
    const std::vector<std::pair<std::string, QSignalSpy*>> spies{
        {"MakeNewRequested", new QSignalSpy(&FPage, &TStartPage::MakeNewRequested)},
        {"OpenRequested", new QSignalSpy(&FPage, &TStartPage::OpenRequested)},
        {"AboutRequested", new QSignalSpy(&FPage, &TStartPage::AboutRequested)},
        {"ExitRequested", new QSignalSpy(&FPage, &TStartPage::ExitRequested)}};
    // Hovering first sets the underline; without it the check for a plain label at the end would
    // prove nothing.
    Move(GetParam().Label);
    QTest::mouseClick(Label(GetParam().Label), Qt::LeftButton);
    for (const auto& [signal, spy] : spies) {
        EXPECT_EQ(spy->count(), signal == GetParam().Signal ? 1 : 0) << signal;
        delete spy;
    }
    EXPECT_EQ(Label(GetParam().Label)->font().underline(), !GetParam().PlainAfter);
}

INSTANTIATE_TEST_SUITE_P(Items, TStartPageMenuTest,
    ::testing::Values(TMenuItem{"Label29", "MakeNewRequested", true}, TMenuItem{"Label30", "OpenRequested", true},
        TMenuItem{"Label31", "AboutRequested", true}, TMenuItem{"Label32", "ExitRequested", false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(TStartPageTest, OpenItemIsPlainOnlyAfterTheLoadRan)
{
    bool underlinedDuringLoad = false;
    // The lambda runs inside the signal's emission, so it sees the label while the request is
    // being handled. The underline must still be there then and be cleared only once the handler
    // has returned.
    QObject::connect(&FPage, &TStartPage::OpenRequested,
        [&] { underlinedDuringLoad = Label("Label30")->font().underline(); });
    Move("Label30");
    QTest::mouseClick(Label("Label30"), Qt::LeftButton);
    EXPECT_TRUE(underlinedDuringLoad);
    EXPECT_FALSE(Label("Label30")->font().underline());
}

TEST_F(TStartPageTest, RecentFilesFitUnderTheMenu)
{
    const QStringList files{"/home/someone/sheets/a-rather-long-name-for-a-settings-file-of-a-release.VRLP",
        "/b.VRLP", "/c.VRLP", "/d.VRLP", "/e.VRLP", "/f.VRLP"};
    FPage.SetRecentFiles(files);
    // A list that is too long is cut at its end, so the first entries are the ones kept.
    EXPECT_EQ(FPage.RecentFiles(), files.mid(0, TStartPage::MaxRecentFiles));
    auto* box = FPage.findChild<QGroupBox*>("GroupBox10");
    EXPECT_EQ(box->title(), "Recent Files");
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(FPage.rect().contains(box->geometry()));
    for (const char* other : {"GroupBox9", "Image5"})
        EXPECT_FALSE(box->geometry().intersects(Child(other)->geometry())) << other;
    for (int i = 1; i <= TStartPage::MaxRecentFiles; ++i) {
        const std::string name = "RecentFile" + std::to_string(i);
        QLabel* entry = Label(name.c_str());
        EXPECT_TRUE(entry->isVisible()) << name;
        EXPECT_TRUE(box->rect().contains(entry->geometry())) << name;
        // The text needs no more room than the label has, so nothing is clipped.
        EXPECT_LE(entry->sizeHint().width(), entry->width()) << name;
        // The tooltip keeps the full path, which the label's shortened text no longer shows.
        // Labels count from 1, the list from 0.
        EXPECT_EQ(entry->toolTip(), files[i - 1]) << name;
        EXPECT_FALSE(entry->font().bold()) << name;
    }
    // The long name is shortened in the middle, its ends kept.
    const QString shortened = Label("RecentFile1")->text();
    // U+2026 is the ellipsis that replaces the middle of the name.
    EXPECT_TRUE(shortened.startsWith("a-rather") && shortened.endsWith(".VRLP") && shortened.contains(QChar(0x2026)))
        << shortened.toStdString();
    EXPECT_EQ(Label("RecentFile2")->text(), "b.VRLP");

    // A shorter list must hide the labels left over from the longer one and shrink the box around
    // the single entry.
    FPage.SetRecentFiles({"/b.VRLP"});
    EXPECT_TRUE(Label("RecentFile1")->isVisible());
    EXPECT_FALSE(Label("RecentFile2")->isVisible());
    EXPECT_LT(box->height(), 60);
    // No recent files: the page as it always was.
    FPage.SetRecentFiles({});
    EXPECT_FALSE(box->isVisible());
}

TEST_F(TStartPageTest, ClickOnARecentFileRequestsIt)
{
    QSignalSpy requested(&FPage, &TStartPage::RecentFileRequested);
    Move("RecentFile2");
    QTest::mouseClick(Label("RecentFile2"), Qt::LeftButton);
    ASSERT_EQ(requested.count(), 1);
    // The signal's first argument is the full path, not just the file name.
    EXPECT_EQ(requested.first().first().toString(), "/home/someone/two.VRLP");
    // As with the menu items, handling the click removes the underline that the hover had set.
    EXPECT_FALSE(Label("RecentFile2")->font().underline());
}

} // namespace
