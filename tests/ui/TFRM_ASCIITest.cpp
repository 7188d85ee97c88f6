/*
 * Opens the character picker and checks what it returns: the byte of the button clicked, or a
 * space when it is closed without a choice. The pick cases tie each button to its byte and its
 * glyph, and the close cases run the picker modally, with the click or the close queued ahead. Two
 * more tests cover its window flags, fixed size and position over its owner.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/TFRM_ASCII.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One button of the grid: its object name, the CP437 byte it must yield and the character it must
// show.
struct TPick {
    const char* Button;
    unsigned char Byte;
    char16_t Glyph;
};

void PrintTo(const TPick& c, std::ostream* os) { *os << c.Button; }

class TFRM_ASCIIPickTest : public ::testing::TestWithParam<TPick> {};

TEST_P(TFRM_ASCIIPickTest, ButtonShowsItsGlyphYieldsItsByteAndCloses)
{
    TFRM_ASCII picker;
    picker.show();
    auto* button = picker.findChild<QPushButton*>(GetParam().Button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString(QChar(GetParam().Glyph)));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(picker.Result(), std::string(1, static_cast<char>(GetParam().Byte)));
    EXPECT_FALSE(picker.isVisible());
}

// Button numbers do not follow byte order: Button2 gives 0xB2 while Button3 gives 0xB0. Low bytes
// such as 0x03 stand for pictures here, not control codes.
INSTANTIATE_TEST_SUITE_P(FillGrid, TFRM_ASCIIPickTest,
    ::testing::Values(TPick{"Button2", 0xB2, u'\u2593'}, TPick{"Button3", 0xB0, u'\u2591'},
        TPick{"Button4", 0xB1, u'\u2592'}, TPick{"Button5", 0x1D, u'\u2194'}, TPick{"Button6", 0x03, u'\u2665'},
        TPick{"Button7", 0x04, u'\u2666'}, TPick{"Button8", 0x0B, u'\u2642'}, TPick{"Button9", 0x1B, u'\u2190'},
        TPick{"Button10", 0x1A, u'\u2192'}, TPick{"Button11", 0x18, u'\u2191'}, TPick{"Button12", 0x40, u'@'},
        TPick{"Button13", 0x0C, u'\u2640'}, TPick{"Button14", 0x02, u'\u263B'}, TPick{"Button15", 0x01, u'\u263A'},
        TPick{"Button16", 0xB8, u'\u2555'}),
    [](const auto& info) { return std::string(info.param.Button); });

// Closed without a choice, a picker gives a space, also after an earlier
// picker of the same owner picked something.
struct TClose {
    const char* Name;
    const char* PickedBefore; // button clicked in an earlier picker, or none
    const char* PickedByte;
};

void PrintTo(const TClose& c, std::ostream* os) { *os << c.Name; }

class TFRM_ASCIICloseTest : public ::testing::TestWithParam<TClose> {};

TEST_P(TFRM_ASCIICloseTest, ClosedWithoutChoiceGivesASpace)
{
    QWidget owner;
    if (const char* pick = GetParam().PickedBefore) {
        // This picker is destroyed at the end of the block, so a choice could reach the next one
        // only through the owner or through shared state.
        TFRM_ASCII first(&owner);
        // exec() blocks in its own event loop, so the click is queued first and runs once that
        // loop has started.
        QTimer::singleShot(0, &first, [&first, pick] {
            QTest::mouseClick(first.findChild<QPushButton*>(pick), Qt::LeftButton);
        });
        first.exec();
        ASSERT_EQ(first.Result(), GetParam().PickedByte);
    }
    TFRM_ASCII picker(&owner);
    EXPECT_EQ(picker.findChild<QLineEdit*>("Edit1")->text(), " ");
    QTimer::singleShot(0, &picker, [&picker] { picker.close(); });
    picker.exec();
    EXPECT_EQ(picker.Result(), " ");
}

// "\x0B" is the byte that Button8 yields in the grid cases above.
INSTANTIATE_TEST_SUITE_P(Openings, TFRM_ASCIICloseTest,
    ::testing::Values(TClose{"First", nullptr, nullptr}, TClose{"AfterAPick", "Button8", "\x0B"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TFRM_ASCIITest, IsAFixedStayOnTopToolWindow)
{
    TFRM_ASCII picker;
    EXPECT_EQ(picker.windowTitle(), "Select ASCII");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(picker.minimumSize(), QSize(156, 116));
    EXPECT_EQ(picker.maximumSize(), QSize(156, 116));
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(picker.windowType(), Qt::Tool);
}

TEST(TFRM_ASCIITest, OpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 705, 589);
    owner.show();
    TFRM_ASCII picker(&owner);
    picker.show();
    // A size of 156 x 116 has no middle pixel, so one pixel of rounding is allowed in each
    // direction: 1 + 1 = 2.
    EXPECT_LE((picker.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
