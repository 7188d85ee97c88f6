/*
 * Checks the rounding, the string helpers and the fixed 78-byte lines that a sheet is laid out
 * with, by comparing them with literal results.
 */
#include "core/Layout.h"

#include <gtest/gtest.h>

using namespace nfo;

// A tie goes to the even neighbour, so 79/2 = 39.5 gives 40 but 89/2 = 44.5 gives 44. Negative
// ties follow: -5/2 = -2.5 gives -2.
TEST(LayoutTest, RoundsHalvesToEven)
{
    struct Case {
        int numerator, divisor, expected;
    };
    const Case cases[] = {
        {79, 2, 40}, {89, 2, 44}, {17, 2, 8}, {19, 2, 10}, // 39.5 44.5 8.5 9.5
        {89, 5, 18}, {95, 5, 19}, {87, 5, 17}, {78, 5, 16}, // 17.8 19 17.4 15.6
        {69, 8, 9},  {68, 8, 8},  {73, 8, 9},  {0, 8, 0},   // 8.625 8.5 9.125
        {-3, 2, -2}, {-5, 2, -2}, {-9, 8, -1},              // -1.5 -2.5 -1.125
    };
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.numerator, c.divisor), c.expected) << c.numerator << "/" << c.divisor;
}

TEST(LayoutTest, RepeatsWholeUnitsAndNothingForNonPositiveCounts)
{
    EXPECT_EQ(Repeat("ab", 3), "ababab");
    EXPECT_EQ(Repeat("-", 0), "");
    EXPECT_EQ(Repeat("-", -4), "");
    EXPECT_EQ(Head("abc", -1), "");
    EXPECT_EQ(Head("abc", 5), "abc");
    EXPECT_EQ(Tail("abc", 0), "abc");
    EXPECT_EQ(Tail("abc", 3), "");
}

// Each framed line is one corner or side byte, 76 filler bytes and one closing byte: 1 + 76 + 1 =
// 78.
TEST(LayoutTest, SharedLinesAreFramedAndSeventyEightBytes)
{
    for (const std::string* line : {&BlankLine(), &BoxTop(), &BoxBottom(), &BoxDivider(), &BoxEmpty()})
        EXPECT_EQ(line->size(), 78u);
    EXPECT_EQ(BoxTop(), "\xC9" + std::string(76, '\xCD') + "\xBB");
    EXPECT_EQ(BoxBottom(), "\xC8" + std::string(76, '\xCD') + "\xBC");
    EXPECT_EQ(BoxDivider(), "\xCC" + std::string(76, '\xCD') + "\xB9");
    EXPECT_EQ(BoxEmpty(), "\xBA" + std::string(76, ' ') + "\xBA");
}
