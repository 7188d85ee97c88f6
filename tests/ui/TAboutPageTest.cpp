/*
 * Shows the about page and works its labels and button with simulated mouse input, finding each
 * control by its object name. The hover cases follow the contact's underline through a sequence of
 * moves. The click test catches the mailto link before it reaches the desktop, and the page's
 * error callback fills a list that must stay empty.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/TAboutPage.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Stands in for the desktop's mail program.
class TMailCatcher : public QObject {
    Q_OBJECT

public:
    // Qt keeps URL handlers for the whole process and calls the slot by its name, so Open must
    // stay a slot with this spelling.
    TMailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
    // The handler must go before the object does, or a later mailto link would be sent to a
    // destroyed receiver.
    ~TMailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> Links;

public slots:
    void Open(const QUrl& link) { Links.append(link); }
};

class TAboutPageTest : public ::testing::Test {
protected:
    TAboutPageTest() { FPage.show(); }

    QLabel* Label(const char* name) { return FPage.findChild<QLabel*>(name); }

    // A failed ASSERT returns from this function only; the calling test goes on after it.
    void Move(const char* name)
    {
        QWidget* target = FPage.findChild<QWidget*>(name);
        ASSERT_NE(target, nullptr) << name;
        MoveMouseOver(target);
    }

    // Declared before FPage, whose callback appends to it: members are destroyed in reverse order,
    // so the list outlives the page.
    QStringList FErrors;
    TAboutPage FPage{[this](const QString& message) { FErrors.append(message); }};
};

TEST_F(TAboutPageTest, ShowsProductLineAndContact)
{
    EXPECT_EQ(Label("Label37")->text(), "Vorlane Plakarto 1.0");
    EXPECT_EQ(Label("Label41")->text(), "E-Mail : ");
    EXPECT_EQ(Label("Label42")->text(), TAboutPage::ContactAddress());
    EXPECT_EQ(Label("Label42")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GE(Label("Label42")->x(), Label("Label41")->geometry().right()) << "caption runs into the address";
}

// The contact's underline comes with a move over it and goes only with a move
// over the picture.
struct THover {
    const char* Name;
    // Object names of the controls the mouse visits, in this order.
    std::vector<const char*> Moves;
    bool Underlined;
};

void PrintTo(const THover& c, std::ostream* os) { *os << c.Name; }

class TAboutPageHoverTest : public TAboutPageTest, public ::testing::WithParamInterface<THover> {};

TEST_P(TAboutPageHoverTest, UnderlinesTheContactAsTheMouseMoves)
{
    for (const char* name : GetParam().Moves)
        Move(name);
    EXPECT_EQ(Label("Label42")->font().underline(), GetParam().Underlined);
}

// The second and fourth cases differ only in the last move to Image6, which shows that the picture
// clears the underline and the label before it does not.
INSTANTIATE_TEST_SUITE_P(Moves, TAboutPageHoverTest,
    ::testing::Values(THover{"OverTheContact", {"Label42"}, true},
        THover{"OntoTheProductLine", {"Label42", "Label37"}, true},
        THover{"OntoTheCaption", {"Label42", "Label41"}, true},
        THover{"OntoThePicture", {"Label42", "Label37", "Image6"}, false},
        THover{"BackAgain", {"Label42", "Image6", "Label42"}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TAboutPageTest, ContactClickHandsAMailLinkToTheMailProgram)
{
    TMailCatcher mail;
    // The move sets the underline, so the last check can show that the click leaves it in place.
    Move("Label42");
    QTest::mouseClick(Label("Label42"), Qt::LeftButton);
    ASSERT_EQ(mail.Links.size(), 1);
    EXPECT_EQ(mail.Links.front().scheme(), "mailto");
    EXPECT_EQ(mail.Links.front().path(), TAboutPage::ContactAddress());
    EXPECT_EQ(FErrors, QStringList());
    EXPECT_TRUE(Label("Label42")->font().underline());
}

TEST_F(TAboutPageTest, SupportMeIsReported)
{
    QSignalSpy support(&FPage, &TAboutPage::SupportRequested);
    QTest::mouseClick(FPage.findChild<QPushButton*>("Button18"), Qt::LeftButton);
    EXPECT_EQ(support.count(), 1);
}

} // namespace

#include "TAboutPageTest.moc"
