#include "core/DizComposer.h"

#include "core/CrLfLines.h"
#include "core/Layout.h"
#include "core/TextEntry.h"

#include <string_view>
#include <vector>

namespace nfo {

namespace {

// 0xFA, the middle dot, between the group and the date.
constexpr std::string_view GroupDateSeparator = " \xFA ";

std::string_view TrimRight(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// One line of text as the lines of the DIZ it takes: broken at the last space
// that lets a piece fit, or inside a word longer than the width. Spaces inside
// a line are kept, so a line that fits is kept as it was typed.
template <typename F>
void ForEachWrappedLine(std::string_view line, F&& emit)
{
    line = TrimRight(line);
    while (Length(line) > DizWidth) {
        const std::size_t space = line.rfind(' ', static_cast<std::size_t>(DizWidth));
        const std::string_view head =
            space == std::string_view::npos ? std::string_view() : TrimRight(line.substr(0, space));
        if (head.empty()) {
            emit(Head(line, DizWidth));
            line = Tail(line, DizWidth);
        } else {
            emit(head);
            line = line.substr(line.find_first_not_of(' ', space));
        }
    }
    emit(line);
}

std::string Centred(std::string_view text)
{
    std::string line(static_cast<std::size_t>((DizWidth - Length(text)) / 2), ' ');
    line += text;
    return line;
}

void AppendCentred(std::vector<std::string>& lines, std::string_view text)
{
    if (!text.empty())
        ForEachWrappedLine(text, [&](std::string_view piece) { lines.push_back(Centred(piece)); });
}

// `a` and `b`, with `separator` between them when both are there.
std::string Joined(std::string_view a, std::string_view separator, std::string_view b)
{
    std::string text(a);
    if (!a.empty() && !b.empty())
        text += separator;
    text += b;
    return text;
}

// The first `limit` lines of `text` wrapped, the empty ones at its end left
// out, with the number of the line of `text` each came from. A reflowed text
// has the lines of each paragraph joined first; an empty line or an indented
// one starts a new paragraph.
std::vector<std::pair<std::string, int>> WrappedBody(std::string_view text, bool reflow, std::size_t limit)
{
    std::vector<std::string> source;
    std::string expanded;
    ForEachCrLfLine(text, [&](std::string_view line) {
        if (line.find('\t') != std::string_view::npos) {
            expanded = ExpandTabs(line);
            line = expanded;
        }
        line = TrimRight(line);
        if (reflow && !line.empty() && line.front() != ' ' && !source.empty() && !source.back().empty()) {
            source.back() += ' ';
            source.back() += line;
        } else {
            source.emplace_back(line);
        }
    });
    while (!source.empty() && source.back().empty())
        source.pop_back();
    std::vector<std::pair<std::string, int>> lines;
    for (std::size_t k = 0; k < source.size() && lines.size() < limit; ++k)
        ForEachWrappedLine(source[k], [&](std::string_view piece) {
            lines.emplace_back(std::string(piece), static_cast<int>(k) + 1);
        });
    if (lines.size() > limit)
        lines.resize(limit);
    return lines;
}

} // namespace

TDiz ComposeDiz(const TNfoProject& project)
{
    std::vector<std::string> lines;
    AppendCentred(lines, Joined(project.ProgramName, " ", project.Version));
    AppendCentred(lines, Joined(project.ByGroup, GroupDateSeparator, project.Date));
    if (lines.size() > static_cast<std::size_t>(DizLines))
        lines.resize(DizLines);

    const bool ownText = !project.DizText.empty();
    const std::size_t room = DizLines - lines.size();
    // One line more than there is room for tells whether the text fits.
    const auto body = WrappedBody(ownText ? project.DizText : project.InformationText, !ownText, room + 1);
    if (body.size() > room && ownText)
        return TDiz{{}, body[room].second};
    for (std::size_t k = 0; k < body.size() && k < room; ++k)
        lines.push_back(body[k].first);
    if (body.size() > room && room > 0) {
        // A derived description says where it was cut.
        std::string& last = lines.back();
        constexpr int width = DizWidth - static_cast<int>(DizCutMark.size());
        std::string_view kept = last;
        if (Length(kept) > width) {
            kept = Head(kept, width);
            const std::size_t space = kept.rfind(' ');
            if (space != std::string_view::npos && !TrimRight(kept.substr(0, space)).empty())
                kept = kept.substr(0, space);
        }
        last = std::string(TrimRight(kept)) + std::string(DizCutMark);
    }

    TDiz diz;
    for (const std::string& line : lines) {
        diz.Text += line;
        diz.Text += "\r\n";
    }
    return diz;
}

} // namespace nfo
