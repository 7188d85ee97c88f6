/*
 * Checks how a TNfoDocument splits, appends and replaces text. A document is closed when its text
 * ends with a break and open when a replaced picture ends without one, and Append behaves
 * differently in the two states.
 */
#include "core/NfoDocument.h"

#include <gtest/gtest.h>

using namespace nfo;

namespace {
std::vector<std::string> LinesOf(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(text))
        lines.emplace_back(line);
    return lines;
}
using L = std::vector<std::string>;
} // namespace

TEST(NfoDocumentTest, LineViewDropsOnlyTheFinalEmptyPiece)
{
    EXPECT_EQ(LinesOf(""), L{});
    EXPECT_EQ(LinesOf("abc"), L{"abc"});
    EXPECT_EQ(LinesOf("abc\r\n"), L{"abc"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(LinesOf("abc\r\n\r\n"), (L{"abc", ""}));
    EXPECT_EQ(LinesOf("\r\n"), L{""});
    EXPECT_EQ(LinesOf("a\nb\r\n"), L{"a\nb"}); // only CR LF breaks a line
}

// A closed document ends each append with a break of its own, even if the text already has one:
// "a\r\n" becomes "a\r\n\r\n".
TEST(NfoDocumentTest, AppendInTheClosedState)
{
    struct Case {
        std::vector<std::string> appends;
        std::string text;
    };
    const Case cases[] = {
        {{"a", "b\r\nc"}, "a\r\nb\r\nc\r\n"},
        {{"a\r\n"}, "a\r\n\r\n"},
        {{""}, "\r\n"},
        {{"\r\n"}, "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TNfoDocument doc;
        for (const std::string& s : c.appends)
            doc.Append(s);
        EXPECT_EQ(doc.Text(), c.text);
        EXPECT_FALSE(doc.IsOpen());
    }
}

// An open document first gets the missing break, then the appended text exactly as given. It stays
// open unless the result ends with CR LF.
TEST(NfoDocumentTest, AppendInTheOpenState)
{
    struct Case {
        std::string append;
        std::string text;
        bool open;
    };
    const Case cases[] = {
        {"b", "pic\r\nb", true},
        {"b\r\n", "pic\r\nb\r\n", false},
        {"\r\n", "pic\r\n\r\n", false}, // one empty line, closed
        {"", "pic\r\n", false},         // nothing added, closed
        {"b\r\nc", "pic\r\nb\r\nc", true},
    };
    for (const Case& c : cases) {
        TNfoDocument doc;
        doc.ReplaceByFileBytes("pic");
        ASSERT_TRUE(doc.IsOpen());
        doc.Append(c.append);
        EXPECT_EQ(doc.Text(), c.text) << c.append;
        EXPECT_EQ(doc.IsOpen(), c.open);
    }
}

// CR LF counts as one break but LF CR as two. The strings holding a zero byte need an explicit
// length, since a plain literal would stop at it.
TEST(NfoDocumentTest, FileBytesAreCutAtZeroAndBreaksMadeUniform)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
        {std::string("ab\0cd\r\n", 7), "ab"},
        {std::string("\0x", 2), ""},
        {"a\r\n\r\n", "a\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TNfoDocument doc;
        doc.Append("old");
        doc.ReplaceByFileBytes(c.bytes);
        EXPECT_EQ(doc.Text(), c.text);
    }
}

// The added break is in the copy only; Text() stays open. An empty document gives no line at all
// rather than an empty one.
TEST(NfoDocumentTest, PreviewCopyEndsEveryLineWithABreak)
{
    TNfoDocument doc;
    doc.ReplaceByFileBytes("a\r\nb");
    EXPECT_EQ(doc.PreviewCopy(), "a\r\nb\r\n");
    EXPECT_EQ(doc.Text(), "a\r\nb");
    doc.Clear();
    EXPECT_EQ(doc.PreviewCopy(), "");
}
