#include "core/AnyBreakLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfo;

namespace {

std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace

// Files with only CR LF and LF breaks are split one search a line; any lone CR
// sends the whole text the slower way. Both must split alike.
TEST(AnyBreakLinesTest, EveryKindOfBreakSplitsOnce)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        bool loneCr;
    };
    const Case cases[] = {
        {"", {}, false},
        {"a", {"a"}, false},
        {"a\r\nb\r\n", {"a", "b"}, false},
        {"a\nb", {"a", "b"}, false},
        {"\r\n\r\n", {"", ""}, false},
        {"a\r\n\nb", {"a", "", "b"}, false},
        {"a\rb", {"a", "b"}, true},
        {"a\r", {"a"}, true},
        {"a\n\rb", {"a", "", "b"}, true},
        {"a\r\r\nb", {"a", "", "b"}, true},
        {std::string(300, 'x') + "\r" + std::string(300, 'y') + "\r\n", {std::string(300, 'x'), std::string(300, 'y')}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes;
        EXPECT_EQ(HasLoneCr(c.bytes), c.loneCr) << c.bytes;
        EXPECT_EQ(CountLines(c.bytes), c.lines.size()) << c.bytes;
    }
}
