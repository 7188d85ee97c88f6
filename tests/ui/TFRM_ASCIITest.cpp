#include <TFRM_ASCII.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TPick {
    const char* Button;
    unsigned char Byte;
};

void PrintTo(const TPick& c, std::ostream* os) { *os << c.Button; }

class TFRM_ASCIIPick : public ::testing::TestWithParam<TPick> {};

TEST_P(TFRM_ASCIIPick, ButtonYieldsItsOwnByteAndCloses)
{
    TFRM_ASCII picker;
    picker.show();
    auto* button = picker.findChild<QPushButton*>(GetParam().Button);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(picker.Result(), std::string(1, static_cast<char>(GetParam().Byte)));
    EXPECT_FALSE(picker.isVisible());
}

INSTANTIATE_TEST_SUITE_P(FillGrid, TFRM_ASCIIPick,
    ::testing::Values(TPick{"Button2", 0xB2}, TPick{"Button3", 0xB0}, TPick{"Button4", 0xB1},
        TPick{"Button5", 0x1D}, TPick{"Button6", 0x03}, TPick{"Button7", 0x04},
        TPick{"Button8", 0x0B}, TPick{"Button9", 0x1B}, TPick{"Button10", 0x1A},
        TPick{"Button11", 0x18}, TPick{"Button12", 0x40}, TPick{"Button13", 0x0C},
        TPick{"Button14", 0x02}, TPick{"Button15", 0x01}, TPick{"Button16", 0xB8}),
    [](const auto& info) { return std::string(info.param.Button); });

TEST(TFRM_ASCII, ButtonShowsTheGlyphOfItsByte)
{
    TFRM_ASCII picker;
    EXPECT_EQ(picker.findChild<QPushButton*>("Button8")->text(), QString(QChar(0x2642)));
    EXPECT_EQ(picker.findChild<QPushButton*>("Button3")->text(), QString(QChar(0x2591)));
}

TEST(TFRM_ASCII, ClosedWithoutChoiceGivesASpace)
{
    TFRM_ASCII picker;
    QTimer::singleShot(0, &picker, [&picker] { picker.close(); });
    picker.exec();
    EXPECT_EQ(picker.Result(), " ");
}

TEST(TFRM_ASCII, SecondOpeningStartsFromASpace)
{
    QWidget owner;
    {
        TFRM_ASCII first(&owner);
        QTimer::singleShot(0, &first, [&first] {
            QTest::mouseClick(first.findChild<QPushButton*>("Button8"), Qt::LeftButton);
        });
        first.exec();
        ASSERT_EQ(first.Result(), "\x0B");
    }
    TFRM_ASCII second(&owner);
    EXPECT_EQ(second.findChild<QLineEdit*>("Edit1")->text(), " ");
    QTimer::singleShot(0, &second, [&second] { second.close(); });
    second.exec();
    EXPECT_EQ(second.Result(), " ");
}

TEST(TFRM_ASCII, IsAFixedStayOnTopToolWindow)
{
    TFRM_ASCII picker;
    EXPECT_EQ(picker.windowTitle(), "Select ASCII");
    EXPECT_EQ(picker.minimumSize(), QSize(156, 116));
    EXPECT_EQ(picker.maximumSize(), QSize(156, 116));
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(picker.windowType(), Qt::Tool);
}

TEST(TFRM_ASCII, OpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 705, 589);
    owner.show();
    TFRM_ASCII picker(&owner);
    picker.show();
    EXPECT_LE((picker.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
