#include <TAboutPage.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's mail program.
class TMailCatcher : public QObject {
    Q_OBJECT

public:
    TMailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
    ~TMailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> Links;

public slots:
    void Open(const QUrl& link) { Links.append(link); }
};

class TAboutPageTest : public ::testing::Test {
protected:
    TAboutPageTest() { FPage.show(); }

    QLabel* Label(const char* name) { return FPage.findChild<QLabel*>(name); }

    void Move(const char* name)
    {
        QWidget* target = FPage.findChild<QWidget*>(name);
        const QPoint at(2, 2);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }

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

TEST_F(TAboutPageTest, ContactUnderlineComesWithTheLabelAndGoesWithThePicture)
{
    Move("Label42");
    EXPECT_TRUE(Label("Label42")->font().underline());
    Move("Label37");
    EXPECT_TRUE(Label("Label42")->font().underline()) << "only the picture clears it";
    Move("Image6");
    EXPECT_FALSE(Label("Label42")->font().underline());
}

TEST_F(TAboutPageTest, ContactClickHandsAMailLinkToTheMailProgram)
{
    TMailCatcher mail;
    Move("Label42");
    QTest::mouseClick(Label("Label42"), Qt::LeftButton);
    ASSERT_EQ(mail.Links.size(), 1);
    EXPECT_EQ(mail.Links.front().scheme(), "mailto");
    EXPECT_EQ(mail.Links.front().path(), TAboutPage::ContactAddress());
    EXPECT_TRUE(FErrors.isEmpty());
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
