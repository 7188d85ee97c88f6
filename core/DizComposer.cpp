#include "core/DizComposer.h"

#include "core/CrLfLines.h"
#include "core/Layout.h"

#include <string_view>
#include <vector>

namespace nfo {

namespace {

// 0xFA, the middle dot, between the group and the date.
constexpr std::string_view GroupDateSeparator = " \xFA ";
constexpr std::string_view CutMark = "...";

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

// The lines of `text` with the empty ones at its end left out, each wrapped,
// with the number of the line of `text` each came from. A reflowed text has
// the lines of each paragraph joined first; an empty line or an indented one
// starts a new paragraph.
std::vector<std::pair<std::string, int>> WrappedBody(std::string_view text, bool reflow)
{
    std::vector<std::string> source;
    ForEachCrLfLine(text, [&](std::string_view line) {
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
    for (std::size_t k = 0; k < source.size(); ++k)
        ForEachWrappedLine(source[k], [&](std::string_view piece) {
            lines.emplace_back(std::string(piece), static_cast<int>(k) + 1);
        });
    return lines;
}

} // namespace

TDiz ComposeDiz(const TNfoProject& project)
{
    std::vector<std::string> lines;
    std::string heading = project.ProgramName;
    if (!heading.empty() && !project.Version.empty())
        heading += ' ';
    heading += project.Version;
    AppendCentred(lines, heading);
    std::string groupDate = project.ByGroup;
    if (!groupDate.empty() && !project.Date.empty())
        groupDate += GroupDateSeparator;
    groupDate += project.Date;
    AppendCentred(lines, groupDate);
    if (lines.size() > static_cast<std::size_t>(DizLines))
        lines.resize(DizLines);

    const bool ownText = !project.DizText.empty();
    const auto body = WrappedBody(ownText ? project.DizText : project.InformationText, !ownText);
    const std::size_t room = DizLines - lines.size();
    if (body.size() > room && ownText)
        return TDiz{{}, body[room].second};
    for (std::size_t k = 0; k < body.size() && k < room; ++k)
        lines.push_back(body[k].first);
    if (body.size() > room && room > 0) {
        // A derived description says where it was cut.
        std::string& last = lines.back();
        std::string_view kept = last;
        if (Length(kept) > DizWidth - Length(CutMark)) {
            kept = Head(kept, DizWidth - Length(CutMark));
            const std::size_t space = kept.rfind(' ');
            if (space != std::string_view::npos && !TrimRight(kept.substr(0, space)).empty())
                kept = kept.substr(0, space);
        }
        last = std::string(TrimRight(kept)) + std::string(CutMark);
    }

    TDiz diz;
    for (const std::string& line : lines) {
        diz.Text += line;
        diz.Text += "\r\n";
    }
    return diz;
}

} // namespace nfo
