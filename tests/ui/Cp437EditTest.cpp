/*
 * Checks the one-line and the multi-line code page 437 editor by comparing Bytes() with what was
 * set, typed, pasted or undone. Type() feeds characters in as key events and AllBytes() supplies
 * every byte but zero. The typing cases run through both editors, so both must map and refuse
 * characters alike. Signal spies watch InputRefused, and the last test compares renderings at two
 * pixel ratios.
 */
#include "ui/Cp437Edit.h"
#include "tests/ui/UiTestSupport.h"

#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

// QTest::keyClicks knows Latin-1 keys only; these events carry any character.
void Type(QWidget* widget, const QString& text)
{
    // A character outside the basic plane takes two QChars and must travel in one event. With such
    // a pair at i = 0, length is 2, the body moves i to 1 and the loop's own step to 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, length));
        QCoreApplication::sendEvent(widget, &press);
        i += length - 1;
    }
}

// Byte b stands at index b - 1, which is why the tests look up 0xB0 at 0xB0 - 1.
std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end.
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp437EditTest, EveryByteShowsAsItsGlyphAndComesBack)
{
    TCp437LineEdit edit;
    edit.SetBytes(AllBytes());
    EXPECT_EQ(edit.text().at(0), QChar(0x263A));
    EXPECT_EQ(edit.text().at(0xB0 - 1), QChar(0x2591));
    EXPECT_EQ(edit.text().at(0xFF - 1), QChar(0x00A0));
    EXPECT_EQ(edit.Bytes(), AllBytes());

    // CR LF separates the lines of a multi-line editor; every other byte,
    // a lone CR or LF included, is a glyph.
    TCp437TextEdit memo;
    const std::string text = AllBytes() + "\r\nsecond\r\n\r\n";
    memo.SetBytes(text);
    EXPECT_EQ(memo.Bytes(), text);
    // Three CR LF pairs make four blocks: the glyphs, "second" and two empty ones. The LF and CR
    // inside AllBytes() are not neighbours, so they split nothing.
    EXPECT_EQ(memo.document()->blockCount(), 4);
}

// The bytes given are kept until the text changes; every way of changing it
// must bring back exactly the bytes the document then shows.
TEST(Cp437EditTest, BytesFollowEveryChangeOfTheText)
{
    // The zero byte is added as a counted string, since a plain literal would end at it.
    const std::string text = std::string(1, '\0') + AllBytes() + "\r\n\r\rsecond\n\r\n";
    TCp437TextEdit memo;
    memo.show();
    memo.SetBytes(text);
    ASSERT_EQ(memo.Bytes(), text);

    memo.moveCursor(QTextCursor::End);
    Type(&memo, QStringLiteral("\u2591"));
    EXPECT_EQ(memo.Bytes(), text + "\xB0");
    memo.undo();
    // Undo has to bring back the lone CR, the lone LF and the zero byte too, not just the visible
    // characters.
    EXPECT_EQ(memo.Bytes(), text);
    memo.redo();
    EXPECT_EQ(memo.Bytes(), text + "\xB0");
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.Bytes(), text + "\xB0\r\n");

    // Straight through the document, past the editor's own functions.
    memo.document()->setPlainText(QStringLiteral("x\ny"));
    EXPECT_EQ(memo.Bytes(), "x\r\ny");
    memo.SetBytes("kept");
    memo.clear();
    // Bytes kept from SetBytes would still read "kept" here if clearing did not drop them.
    EXPECT_EQ(memo.Bytes(), "");
}

struct TTypingCase {
    const char* Typed; // UTF-8
    std::string Bytes;
    bool Refused;
};

void PrintTo(const TTypingCase& c, std::ostream* os)
{
    *os << c.Typed;
}

class Cp437EditTypingTest : public ::testing::TestWithParam<TTypingCase> {};

TEST_P(Cp437EditTypingTest, TypedCharactersBecomeBytesOrAreRefused)
{
    TCp437LineEdit edit;
    edit.show();
    // The spy must be in place before typing, as it counts the signals sent from then on.
    QSignalSpy refused(&edit, &TCp437LineEdit::InputRefused);
    Type(&edit, QString::fromUtf8(GetParam().Typed));
    EXPECT_EQ(edit.Bytes(), GetParam().Bytes);
    // A look-alike is no refusal: the euro sign becomes EUR without a signal, while the snowman in
    // "a☃b" is dropped and reported.
    EXPECT_EQ(refused.count() > 0, GetParam().Refused);

    TCp437TextEdit memo;
    memo.show();
    QSignalSpy memoRefused(&memo, &TCp437TextEdit::InputRefused);
    Type(&memo, QString::fromUtf8(GetParam().Typed));
    EXPECT_EQ(memo.Bytes(), GetParam().Bytes);
    EXPECT_EQ(memoRefused.count() > 0, GetParam().Refused);
}

// Literals such as "\xAC" "b" are split because a hex escape would otherwise take the b as another
// digit.
INSTANTIATE_TEST_SUITE_P(Characters, Cp437EditTypingTest,
    ::testing::Values(TTypingCase{"abc", "abc", false}, TTypingCase{"\xC3\xA9", "\x82", false}, // é
        TTypingCase{"\xE2\x96\x91\xE2\x98\xBA", "\xB0\x01", false},                            // ░☺
        TTypingCase{"a\xE2\x82\xAC" "b", "aEURb", false},                                         // € has a look-alike
        TTypingCase{"it\xE2\x80\x99s", "it's", false},                                             // ’ too
        TTypingCase{"a\xE2\x98\x83" "b", "ab", true},                                               // ☃ has none
        TTypingCase{"\xF0\x9F\x98\x80", "", true}));                                             // outside the basic plane

TEST(Cp437EditTest, PastedTextTakesWhatItCanAndSaysWhatChanged)
{
    TCp437TextEdit memo;
    memo.show();
    QSignalSpy refused(&memo, &TCp437TextEdit::InputRefused);
    // Tabs become spaces to the next stop of eight columns of their line.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("one\r\ntwo\tthree \xE2\x96\x88"));
    memo.paste();
    // "two" ends at column 3, so the tab becomes five spaces and "three" starts at column 8.
    EXPECT_EQ(memo.Bytes(), "one\r\ntwo     three \xDB");
    EXPECT_EQ(refused.count(), 0);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" it\xE2\x80\x99s \xF0\x9F\x98\x80\t!"));
    memo.paste();
    // Tab stops count from the start of the line, not of the pasted text. The line held 15
    // columns, " it's " brings it to 21, and the tab adds three spaces to reach 24.
    EXPECT_EQ(memo.Bytes(), "one\r\ntwo     three \xDB it's    !");
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(nfo::ui::EnterTyped(QString::fromUtf8("it\xE2\x80\x99s \xF0\x9F\x98\x80")).Notice(),
              QString::fromUtf8("Not in code page 437: \xE2\x80\x99 (U+2019) as ', \xF0\x9F\x98\x80 (U+1F600) left out."));

    TCp437LineEdit edit;
    edit.show();
    QSignalSpy lineRefused(&edit, &TCp437LineEdit::InputRefused);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("x\xE2\x98\x83\ty"));
    edit.paste();
    // The snowman takes no column: after "x" the tab fills columns 1 to 7.
    EXPECT_EQ(edit.Bytes(), "x       y");
    EXPECT_EQ(lineRefused.count(), 1);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE2\x95\x94\xE2\x95\x90"));
    edit.paste();
    EXPECT_EQ(edit.Bytes(), "x       y\xC9\xCD");
}

TEST(Cp437EditTest, TypingLimitCountsBytesAndNeverCutsASetValue)
{
    for (int limit : {1, 20, 73}) {
        TCp437LineEdit edit;
        edit.SetByteLimit(limit);
        edit.show();
        Type(&edit, QString(limit + 3, QChar(0x2592))); // ▒, one byte each
        EXPECT_EQ(edit.Bytes(), std::string(static_cast<std::size_t>(limit), '\xB1')) << limit;

        // SetBytes may pass the limit by 40 bytes. A further key must then add nothing and cut
        // nothing, while Backspace still removes one byte.
        const std::string loaded(static_cast<std::size_t>(limit) + 40, 'x');
        edit.SetBytes(loaded);
        EXPECT_EQ(edit.Bytes(), loaded) << limit;
        QTest::keyClicks(&edit, "y");
        EXPECT_EQ(edit.Bytes(), loaded) << limit;
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.Bytes().size(), loaded.size() - 1) << limit;
    }
}

// At twice the pixels an editor shows what it shows at 1x, each pixel a 2 x 2
// square: glyphs neither small and spaced out nor smeared.
TEST(Cp437EditTest, AtTwiceThePixelsShowsTheSameTextDoubled)
{
    const std::string text = "VORLANE \xB0\xB1\xB2\xDB \x01\x03";
    TCp437LineEdit edit;
    edit.resize(200, 18);
    edit.SetBytes(text);
    TCp437TextEdit memo;
    memo.resize(200, 60);
    memo.SetBytes(text + "\r\n" + text);
    for (QWidget* editor : std::initializer_list<QWidget*>{&edit, &memo}) {
        const QImage once = Render(*editor, 1);
        const QImage twice = Render(*editor, 2);
        // Inside the frame, where only text is drawn.
        const QRect inside = editor->rect().adjusted(4, 4, -24, -4);
        int wrong = 0;
        int ink = 0;
        // QRect's bottom() and right() are inclusive, so the last logical pixel covers two device
        // pixels, hence the + 1.
        for (int y = inside.top() * 2; y <= inside.bottom() * 2 + 1; ++y) {
            for (int x = inside.left() * 2; x <= inside.right() * 2 + 1; ++x) {
                // Device pixels 8 and 9 are both held against pixel 4 of the single-size picture.
                wrong += twice.pixel(x, y) != once.pixel(x / 2, y / 2);
                ink += qGray(twice.pixel(x, y)) < 128;
            }
        }
        // Two blank pictures would match as well, so enough dark pixels must be there first.
        EXPECT_GT(ink, 200) << editor->metaObject()->className();
        EXPECT_EQ(wrong, 0) << editor->metaObject()->className();
    }
}

} // namespace
