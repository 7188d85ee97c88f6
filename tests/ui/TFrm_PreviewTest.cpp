#include "TFrm_Preview.h"

#include <ConsoleView.h>
#include <NfoDocument.h>

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TConsoleView* Copy(TFrm_Preview& preview)
{
    return preview.findChild<TConsoleView*>(QStringLiteral("Memo1"));
}

TEST(TFrm_Preview, ShowsEveryLineOfTheDocumentOnARowOfItsOwn)
{
    nfo::TNfoDocument doc;
    const std::string wide(300, '\xDB');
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

TEST(TFrm_Preview, CannotBeMadeSmallerThanItsFirstSize)
{
    TFrm_Preview preview(nfo::TNfoDocument{});
    EXPECT_EQ(preview.windowTitle(), "Preview your NFO...");
    EXPECT_EQ(preview.minimumSize(), QSize(674, 498));
    preview.show();
    preview.resize(300, 200);
    EXPECT_GE(preview.width(), 674);
    EXPECT_GE(preview.height(), 498);
}

TEST(TFrm_Preview, EditsOnlyItsOwnCopy)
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
    QCoreApplication::sendEvent(copy, &eAcute); // é is byte 0x82
    QTest::keyClicks(copy, "!");
    QTest::keyClick(copy, Qt::Key_Return);
    QTest::keyClicks(copy, "new");
    QTest::keyClick(copy, Qt::Key_Down);
    QTest::keyClick(copy, Qt::Key_Backspace);
    EXPECT_EQ(copy->Text(), "abc\x82!\r\nnew\r\nde");
    EXPECT_EQ(doc.Text(), "abc\r\ndef\r\n");
}

} // namespace
