/*
 * Supplies the integer rounding, byte-string helpers and ready-made frame lines from which the
 * sheet is laid out. Widths are counted in bytes, one per column. The frame lines are built by
 * Framed on first use and then shared by reference.
 */
#include "core/Layout.h"

namespace nfo {

int Round(int numerator, int divisor)
{
    // Exact integer arithmetic: no floating point, so halves are recognised exactly.
    int q = numerator / divisor;
    int r = numerator % divisor;
    // Division truncates toward zero, so a negative remainder is moved into 0 to divisor - 1 and
    // the quotient lowered: -5 / 2 goes from -2, -1 to -3, 1, and the half then rounds to the even
    // -2.
    if (r < 0) {
        r += divisor;
        --q;
    }
    if (2 * r > divisor || (2 * r == divisor && q % 2 != 0))
        ++q;
    return q;
}

void AppendRepeat(std::string& out, std::string_view unit, int count)
{
    if (count <= 0 || unit.empty())
        return;
    if (unit.size() == 1) {
        out.append(static_cast<std::size_t>(count), unit[0]);
        return;
    }
    // This may move the buffer of `out`, so `unit` must not be a view into it.
    out.reserve(out.size() + unit.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += unit;
}

std::string Repeat(std::string_view unit, int count)
{
    std::string out;
    AppendRepeat(out, unit, count);
    return out;
}

int Length(std::string_view s)
{
    return static_cast<int>(s.size());
}

std::string_view Head(std::string_view s, int n)
{
    // A negative count cast to size_t would be huge and return the whole text.
    if (n <= 0)
        return {};
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string_view Tail(std::string_view s, int n)
{
    if (n <= 0)
        return s;
    // substr throws when it starts past the end, so a large `n` is answered here.
    if (static_cast<std::size_t>(n) >= s.size())
        return {};
    return s.substr(static_cast<std::size_t>(n));
}

std::string Framed(char left, char inner, char right)
{
    std::string line(SheetWidth, inner);
    line.front() = left;
    line.back() = right;
    return line;
}

const std::string& BlankLine()
{
    static const std::string line(SheetWidth, ' ');
    return line;
}

const std::string& BoxTop()
{
    static const std::string line = Framed(Cp::TopLeft, Cp::Horizontal, Cp::TopRight);
    return line;
}

const std::string& BoxBottom()
{
    static const std::string line = Framed(Cp::BottomLeft, Cp::Horizontal, Cp::BottomRight);
    return line;
}

const std::string& BoxDivider()
{
    // The tees are named for where their arm points, so TeeRight stands at the left edge.
    static const std::string line = Framed(Cp::TeeRight, Cp::Horizontal, Cp::TeeLeft);
    return line;
}

const std::string& BoxEmpty()
{
    static const std::string line = Framed(Cp::Vertical, ' ', Cp::Vertical);
    return line;
}

} // namespace nfo
