#include "Dialogs.h"
#include "TAboutPage.h"
#include "TForm1.h"
#include "TSupportPrompt.h"
#include "WindowTest.h"

#include <Composer.h>
#include <Cp437Edit.h>
#include <SettingsFile.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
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
#include <utility>
#include <vector>

using nfo::ui::TDialogs;

namespace {

/// The [from, to) spans of virtual time in which CC1 was unticked.
using Phases = std::vector<std::pair<int, int>>;

// The start page, the About page and the support prompt as the user meets
// them: through the controls of the real main window.
class TForm1PagesTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form->show();
    }

    QTabWidget* Pages() const { return Find<QTabWidget>("Vorlane"); }
    QCheckBox* CC1() const { return Find<QCheckBox>("CC1"); }

    /// Hovers over a start page menu item, then clicks it.
    void ClickMenuItem(const char* name)
    {
        auto* label = Find<QLabel>(name);
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), label->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        ASSERT_TRUE(label->font().underline()) << name;
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }

    /// Clicks "Support Me" and plays the prompt on a virtual clock, starting at
    /// the click; returns the [from, to) spans in which CC1 was unticked and
    /// sets `end` to the time of the last tick. Without a second click only
    /// one timer runs at a time, so the next tick is one interval of that
    /// timer after the previous one.
    Phases PlaySupportPrompt(int& end)
    {
        TSupportPrompt* prompt = Form->SupportPrompt();
        int now = 0;
        Phases phases;
        const auto connection = QObject::connect(CC1(), &QCheckBox::toggled, [&](bool checked) {
            if (!checked)
                phases.emplace_back(now, now);
            else if (!phases.empty())
                phases.back().second = now;
        });
        QTest::mouseClick(Find<QPushButton>("Button18"), Qt::LeftButton);
        for (int ticks = 0; ticks < 100; ++ticks) {
            const bool waitingToTick = prompt->Timer1()->isActive();
            const bool waitingToUntick = prompt->Timer2()->isActive();
            if (!waitingToTick && !waitingToUntick)
                break;
            EXPECT_NE(waitingToTick, waitingToUntick) << "both timers run at " << now;
            if (waitingToTick) {
                now += prompt->Timer1()->interval();
                prompt->Timer1Timer();
            } else {
                now += prompt->Timer2()->interval();
                prompt->Timer2Timer();
            }
        }
        QObject::disconnect(connection);
        end = now;
        return phases;
    }
};

const Phases FirstPrompt{
    {600, 800}, {1200, 1400}, {1800, 2000}, {2400, 2600}, {3000, 3200}, {3600, 3600}};

struct TMenuCase {
    const char* Name;
    const char* Label;
    const char* SettingsFile; // queued for the Load Setting dialog; empty name: cancelled
    int Page;
    QStringList Log;
    std::string TitleName;
};

void PrintTo(const TMenuCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TForm1MenuTest : public TForm1PagesTest, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(TForm1MenuTest, ItemLeadsToItsPageAndTurnsPlain)
{
    const TMenuCase& item = GetParam();
    nfo::TNfoProject settings;
    settings.TitleName = "LOADED";
    nfo::WriteSettingsFile(settings, QFile::encodeName(Dir.filePath("saved.VRLP")).toStdString());
    const bool opens = item.SettingsFile != nullptr;
    if (opens)
        TDialogs::SetNextFileName(QString::fromLatin1(item.SettingsFile).isEmpty() ? QString() : Dir.filePath(item.SettingsFile));

    // The page must change only once the load has written its last line.
    QString lastLineAtPageChange;
    QObject::connect(Pages(), &QTabWidget::currentChanged, Form.get(),
        [&] { lastLineAtPageChange = LogMessages().value(LogMessages().size() - 1); });

    ClickMenuItem(item.Label);
    EXPECT_EQ(Pages()->currentIndex(), item.Page);
    EXPECT_FALSE(Find<QLabel>(item.Label)->font().underline());
    EXPECT_EQ(LogMessages(), item.Log);
    EXPECT_EQ(lastLineAtPageChange.toStdString(), item.Log.value(item.Log.size() - 1).toStdString());
    EXPECT_EQ(Form->Project().TitleName, item.TitleName);
    if (opens) {
        // A settings file, not an NFO file.
        EXPECT_EQ(TDialogs::LastFileRequest().Title, "Load Setting");
    }
    EXPECT_TRUE(TDialogs::TakeMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(StartPage, TForm1MenuTest,
    ::testing::Values(TMenuCase{"MakeNew", "Label29", nullptr, 1, {}, nfo::TNfoProject().TitleName},
        TMenuCase{"OpenCancelled", "Label30", "", 1, {"Opening canceled by user."}, nfo::TNfoProject().TitleName},
        TMenuCase{"OpenMissingFile", "Label30", "gone.VRLP", 1, {"I can't find any things! Opening canceled."},
            nfo::TNfoProject().TitleName},
        TMenuCase{"OpenSettings", "Label30", "saved.VRLP", 1, {"Please wait...", "Personal file loaded."}, "LOADED"},
        TMenuCase{"About", "Label31", nullptr, 2, {}, nfo::TNfoProject().TitleName}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TForm1PagesTest, ExitEndsTheRunAtOnce)
{
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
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
    EXPECT_TRUE(TDialogs::TakeMessages().isEmpty());
    EXPECT_TRUE(LogMessages().isEmpty());
}

// Seen in the window, not in a page of its own: the pages take their size
// from the tab widget there.
TEST_F(TForm1PagesTest, PicturesStayClearAndWhole)
{
    const auto* menu = Find<QWidget>("GroupBox9");
    const auto* startPicture = Find<QLabel>("Image5");
    EXPECT_FALSE(startPicture->geometry().intersects(menu->geometry()));
    for (const char* help : {"Label33", "Label34", "Label35", "Label36"})
        EXPECT_FALSE(Find<QWidget>(help)->geometry().intersects(menu->geometry())) << help;

    Pages()->setCurrentIndex(2);
    const auto* aboutPicture = Find<QLabel>("Image6");
    EXPECT_TRUE(Form->AboutPage()->rect().contains(aboutPicture->geometry())) << "picture cut off";
    for (const char* onPicture : {"Label37", "Label41", "Label42", "Button18"})
        EXPECT_TRUE(aboutPicture->geometry().contains(Find<QWidget>(onPicture)->geometry())) << onPicture;
}

TEST_F(TForm1PagesTest, SupportMeBringsTheTickedBoxIntoView)
{
    CC1()->setChecked(false);
    Pages()->setCurrentIndex(2);
    QTest::mouseClick(Find<QPushButton>("Button18"), Qt::LeftButton);
    EXPECT_TRUE(CC1()->isChecked());
    EXPECT_EQ(Pages()->currentIndex(), 1);
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 5);
    EXPECT_TRUE(CC1()->isVisible());
}

TEST_F(TForm1PagesTest, FirstPromptOfAWindowBlinksSixTimesLaterOnesOnce)
{
    int end = 0;
    EXPECT_EQ(PlaySupportPrompt(end), FirstPrompt);
    EXPECT_EQ(end, 3600);
    EXPECT_TRUE(CC1()->isChecked());

    EXPECT_EQ(PlaySupportPrompt(end), (Phases{{600, 600}}));
    EXPECT_EQ(end, 600);
    EXPECT_TRUE(CC1()->isChecked());

    // The count belongs to the window: a new one blinks six times again.
    Form = std::make_unique<TForm1>();
    EXPECT_EQ(PlaySupportPrompt(end), FirstPrompt);
}

TEST_F(TForm1PagesTest, StartDuringAnUntickedPhaseLeavesOutTheCredit)
{
    TSupportPrompt* prompt = Form->SupportPrompt();
    QTest::mouseClick(Find<QPushButton>("Button18"), Qt::LeftButton);
    prompt->Timer1Timer();
    prompt->Timer2Timer();
    ASSERT_FALSE(CC1()->isChecked());
    QTest::mouseClick(Find<QPushButton>("BitBtn6"), Qt::LeftButton);
    EXPECT_EQ(Form->Document().Text().find(nfo::CreditLine()), std::string::npos);

    // The next tick puts the box back, and the credit with it.
    prompt->Timer1Timer();
    QTest::mouseClick(Find<QPushButton>("BitBtn6"), Qt::LeftButton);
    EXPECT_NE(Form->Document().Text().find(nfo::CreditLine()), std::string::npos);
}

TEST_F(TForm1PagesTest, OtherAsciiOpensAFreshPickerEveryTime)
{
    Pages()->setCurrentIndex(1);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* releaseFill = Find<TCp437LineEdit>("Edit19");
    QStringList resultAtOpening;
    const char* pick = "Button14"; // 0x02
    TDialogs::SetModalHandler([&](QDialog& picker) {
        resultAtOpening << picker.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        if (pick)
            picker.findChild<QPushButton*>(QLatin1String(pick))->click();
        else
            picker.close();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(Find<QPushButton>("Button19"), Qt::LeftButton);
    EXPECT_EQ(releaseFill->Bytes(), "\x02");
    EXPECT_EQ(releaseFill->selectedText(), releaseFill->text());

    pick = nullptr;
    QTest::mouseClick(Find<QPushButton>("Button19"), Qt::LeftButton);
    EXPECT_EQ(releaseFill->Bytes(), " ");
    EXPECT_EQ(resultAtOpening, QStringList({" ", " "}));
}

} // namespace
