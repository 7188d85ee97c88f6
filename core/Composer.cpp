/*
 * Draws the sheet as rows of code page 437 bytes, 78 to a full row, and appends them to a
 * TNfoDocument. Compose clears the document and runs the blocks in sheet order: title, release
 * box, data table, three text sections and an optional credit line. The blocks pass nothing to
 * each other except that document, so the order of calls is the order on the sheet. The title has
 * to come first, because a picture replaces the document's contents instead of adding to them.
 * Section bodies go line by line through SectionLine, which cuts long lines into framed rows.
 */
#include "core/Composer.h"

#include <algorithm>

#include "core/Layout.h"
#include "core/TextEntry.h"

namespace nfo {

namespace {

constexpr std::string_view ShadeGroup = "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
constexpr int BodySplit = SectionLineSplit;

// The rows around the name do not depend on the record, so they are built on the first call and
// kept; only the name row is made anew.
void AppendBanner(TNfoDocument& doc, const TNfoProject& project)
{
    static const std::string top = [] {
        // Nine groups of 8 bytes and the 6 added below make the 78 of the sheet.
        std::string line = Repeat(ShadeGroup, 9);
        line += "\xB2\xB2\xB0\xB1\xB2\xDB";
        return line;
    }();
    static const std::string light = Framed(Cp::LightShade, Cp::DarkShade, Cp::LightShade);
    static const std::string medium = Framed(Cp::MediumShade, Cp::DarkShade, Cp::MediumShade);
    static const std::string full = Framed(Cp::FullBlock, Cp::DarkShade, Cp::FullBlock);
    static const std::string gapDark = Framed(Cp::DarkShade, ' ', Cp::DarkShade);
    static const std::string gapLight = Framed(Cp::LightShade, ' ', Cp::LightShade);

    const int nameLength = Length(project.TitleName);
    // Half of name and sheet together is where the name ends, so taking the name off gives the
    // fill before it: a 10-byte name gives 44 - 10 = 34.
    const int left = Round(nameLength + SheetWidth, 2) - nameLength;
    std::string nameLine(1, Cp::MediumShade);
    AppendRepeat(nameLine, project.TitleFill, left);
    nameLine += project.TitleName;
    // Measured from the row so far without its left edge, so any rounding in left is made up here:
    // after 34 + 10 bytes, 76 - 44 = 32 remain.
    const int right = SheetWidth - 2 - (Length(nameLine) - 1);
    AppendRepeat(nameLine, project.TitleFill, right);
    nameLine += Cp::MediumShade;

    for (const std::string* line : {&top, &light, &medium, &full, &full, &gapDark})
        doc.Append(*line);
    doc.Append(nameLine);
    for (const std::string* line : {&gapLight, &light, &medium, &full, &full})
        doc.Append(*line);
}

// The word ends flush with the right edge and shading fills the room before it. An 8-byte word
// leaves room for 70 bytes, and Head cuts the pattern there even in the middle of a group.
std::string WordAfterLine(std::string_view word)
{
    const int room = SheetWidth - Length(word);
    std::string line(Head(Repeat(ShadeGroup, Round(room, 8)), room));
    line += word;
    return line;
}

// lead bytes, ShadeIn, a space and the text, then ShadeOut and the padding that
// brings the left part and the padding to 71 bytes.
std::string OrnamentedText(int lead, char leadByte, std::string_view text, char padByte)
{
    std::string part(1, Cp::Vertical);
    // A long text makes lead zero or negative, and a negative one cast to size_t would ask for an
    // enormous run.
    if (lead > 0)
        part.append(static_cast<std::size_t>(lead), leadByte);
    part += ShadeIn;
    part += ' ';
    part += text;
    // Measured before ShadeOut is added and without the frame byte, so a left part of 50 bytes
    // gets 21 bytes of padding.
    const int leftLength = Length(part) - 1;
    part += ShadeOut;
    if (leftLength < 71)
        part.append(static_cast<std::size_t>(71 - leftLength), padByte);
    part += Cp::Vertical;
    return part;
}

// `width` covers leader and value together but not the label: a 7-byte value in a width of 27
// leaves 20 for the leader, so values end at the same column.
void AppendCellTo(std::string& row, std::string_view label, int width, std::string_view value,
                  std::string_view leader)
{
    row += label;
    AppendRepeat(row, leader, width - Length(value));
    row += value;
}

// Label and width must add up to 34 on the left and 33 on the right, as 9 + 25 and 10 + 23 do for
// Cracker and Supplied. The middle bar then falls at byte 39 (1 + 3 + 34 + 1) and the last at byte
// 77. A changed label needs its width changed with it.
void AppendRow(TNfoDocument& doc, const TNfoProject& project, std::string_view leader,
               std::string_view leftLabel, int leftWidth, const std::string& leftValue,
               std::string_view rightLabel, int rightWidth, const std::string& rightValue)
{
    std::string row(1, Cp::Vertical);
    row += "   ";
    AppendCellTo(row, leftLabel, leftWidth, project.OrPlaceholder(leftValue), leader);
    row += ' ';
    row += Cp::Vertical;
    row += ' ';
    AppendCellTo(row, rightLabel, rightWidth, project.OrPlaceholder(rightValue), leader);
    row += "   ";
    row += Cp::Vertical;
    doc.Append(row);
}

// A body row: the frame, `indent` spaces, the text padded to `width` bytes,
// the frame. Built on the stack: a long sheet has hundreds of thousands.
void AppendBodyRow(TNfoDocument& doc, int indent, std::string_view text, int width)
{
    char row[2 * SheetWidth];
    // Without the max, a text longer than `width` would turn into a huge unsigned count.
    const auto pad = static_cast<std::size_t>(std::max(0, width - Length(text)));
    const std::size_t size = 2 + static_cast<std::size_t>(indent) + text.size() + pad;
    if (size > sizeof row) { // not made by Section, whose rows are the sheet's width
        // No padding is added here: with the indents and widths in use, a row this long has text
        // beyond `width`, so pad is 0.
        std::string wide(1, Cp::Vertical);
        wide.append(static_cast<std::size_t>(indent), ' ');
        wide += text;
        wide += Cp::Vertical;
        doc.Append(wide);
        return;
    }
    char* out = row;
    *out++ = Cp::Vertical;
    out = std::fill_n(out, indent, ' ');
    out = std::copy(text.begin(), text.end(), out);
    out = std::fill_n(out, pad, ' ');
    *out++ = Cp::Vertical;
    doc.Append(std::string_view(row, size));
}

// At least the bytes of a section's rows: every row is the sheet's width and
// a break, a line takes at most two rows and one more for every 70 bytes, and
// there are at most as many lines as LFs and one. Reserved memory that is
// never written is never touched, so a loose bound costs nothing, where a
// sheet outgrowing its buffer would copy it whole.
std::size_t SectionSizeBound(std::string_view body)
{
    const auto lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    constexpr auto row = static_cast<std::size_t>(SheetWidth + 2);
    // The 8 are the five rows of SectionHead and the three of SectionFoot. A body of 700 bytes
    // with 9 LFs gives 80 * (20 + 10 + 8) = 3040.
    return row * (2 * lines + body.size() / static_cast<std::size_t>(BodySplit) + 8);
}

void Report(const TComposeHooks& hooks, int value)
{
    // Calling an empty std::function throws, so a run without a progress hook is caught here.
    if (hooks.Progress)
        hooks.Progress(value);
}

} // namespace

std::size_t SheetSizeBound(const TNfoProject& project)
{
    // Only the custom text and the three bodies are measured; the other blocks share the flat
    // 16384 bytes.
    std::size_t bound = 16384 + 2 * project.TitleCustomText.size();
    for (const std::string* body : {&project.InformationText, &project.InstallText, &project.GreetingsText})
        bound += SectionSizeBound(*body);
    return bound;
}

void Title(TNfoDocument& doc, const TNfoProject& project, TTitleStyle style, const TTitleArt& art,
           const TComposeHooks& hooks)
{
    const int wordLength = Length(project.TitleWordAfter);
    if (style != TTitleStyle::Picture) {
        if (style == TTitleStyle::Band) {
            AppendBanner(doc, project);
        } else {
            for (const std::string& row : art.BannerRows)
                doc.Append(row);
        }
        doc.Append(WordAfterLine(project.TitleWordAfter));
    } else {
        if (!art.Picture) {
            if (hooks.PictureMissing)
                hooks.PictureMissing(MissingPictureMessage);
            // This leaves out the word and the custom text as well, not just the picture.
            return;
        }
        doc.ReplaceByFileBytes(*art.Picture);
        // Spaces push the word to the right edge, where the other styles use shading. The test
        // keeps the difference from going negative for a word wider than the sheet.
        std::string line(wordLength < SheetWidth ? static_cast<std::size_t>(SheetWidth - wordLength) : 0, ' ');
        line += project.TitleWordAfter;
        doc.Append(line);
    }
    if (project.TitleCustomText.find('\t') == std::string::npos)
        doc.Append(project.TitleCustomText);
    else
        doc.Append(ExpandTabs(project.TitleCustomText));
}

void Release(TNfoDocument& doc, const TNfoProject& project)
{
    std::string text = project.ProgramName + ' ' + project.Version;
    const int length = Length(text);
    // Centred like the banner's name, less 4 for what OrnamentedText puts before the text: 20
    // bytes give 49 - 20 - 4 = 25.
    const int lead = Round(length + SheetWidth, 2) - length - 4;
    doc.Append(BoxTop());
    doc.Append(BoxEmpty());
    doc.Append(OrnamentedText(lead, ' ', text, ' '));
    doc.Append(BoxEmpty());
    doc.Append(BoxBottom());
}

void Datas(TNfoDocument& doc, const TNfoProject& project, bool tools)
{
    static const std::string tableTop = [] {
        std::string line(SheetWidth, Cp::Horizontal);
        line[0] = Cp::TopLeft;
        // Bytes 0, 39 and 77 are where AppendRow puts its bars, so the corners and tees meet them.
        line[39] = Cp::TeeDown;
        line[77] = Cp::TopRight;
        return line;
    }();
    static const std::string tableDivider = [] {
        std::string line(SheetWidth, Cp::Horizontal);
        line[0] = Cp::TeeRight;
        line[39] = Cp::TeeUp;
        line[77] = Cp::TeeLeft;
        return line;
    }();

    // An empty fill becomes a space, since with no leader the values would slide left and take the
    // frame with them.
    const std::string_view leader = project.ReleaseFill.empty() ? std::string_view(" ") : project.ReleaseFill;
    const TNfoProject& p = project;

    doc.Append(BlankLine());
    doc.Append(tableTop);
    // A tools release has one row of its own and other kinds have two; the three rows after them
    // are common to both.
    if (tools) {
        AppendRow(doc, p, leader, "Programmer :", 22, p.Programmer, "Language :", 23, p.Language);
    } else {
        AppendRow(doc, p, leader, "Cracker :", 25, p.Cracker, "Supplied :", 23, p.Supplied);
        AppendRow(doc, p, leader, "Packaged :", 24, p.Packaged, "Protection :", 21, p.Protection);
    }
    AppendRow(doc, p, leader, "Version :", 25, p.Version, "Size :", 27, p.Size);
    AppendRow(doc, p, leader, "Date :", 28, p.Date, "Type :", 27, p.ReleaseType);
    AppendRow(doc, p, leader, "Group :", 27, p.ByGroup, "OS :", 29, p.OS);
    doc.Append(tableDivider);

    const std::string& url = p.OrPlaceholder(p.URL);
    const int length = Length(url);
    std::string row(1, Cp::Vertical);
    // A 20-byte URL gets 49 - 20 = 29 spaces before it and 27 after, which fills the 76 bytes
    // between the bars.
    const int lead = Round(length + SheetWidth, 2) - length;
    if (lead > 0)
        row.append(static_cast<std::size_t>(lead), ' ');
    row += url;
    const int leftLength = Length(row) - 1;
    if (leftLength < 76)
        row.append(static_cast<std::size_t>(76 - leftLength), ' ');
    row += Cp::Vertical;
    doc.Append(row);
    doc.Append(BoxBottom());
}

void SectionHead(TNfoDocument& doc, const TNfoProject& project, std::string_view title)
{
    doc.Append(BlankLine());
    const std::string_view shown = title.empty() ? std::string_view(project.EmptyField) : title;
    const int length = Length(shown);
    // Dividing by 5 instead of 2 keeps the heading near the left: 7 bytes give 17 - 7 - 4 = 6
    // shade bytes before it, while 17 bytes give -2 and so none.
    const int lead = Round(length + SheetWidth, 5) - length - 4;
    doc.Append(BoxTop());
    doc.Append(OrnamentedText(lead, Cp::LightShade, shown, Cp::LightShade));
    doc.Append(BoxDivider());
    doc.Append(BoxEmpty());
}

int SectionLine(TNfoDocument& doc, std::string_view s, bool wrapWords)
{
    // A tab would be one byte inside the frame that every viewer shows as
    // several columns, pushing the frame out: it is spaces before any cut.
    std::string expanded;
    // `expanded` is declared outside this block because s goes on pointing into it until the last
    // row is written.
    if (s.find('\t') != std::string_view::npos) {
        expanded = ExpandTabs(s);
        s = expanded;
    }
    // Up to 69 bytes fit one row. Indent and width add up to 76 here (4 + 72) and in cut rows (3 +
    // 73), so the right frame stays in one column.
    if (Length(s) < BodySplit) {
        AppendBodyRow(doc, 4, s, 72);
        return 1;
    }
    if (wrapWords) {
        // Each row up to the last space within its 70 bytes, the space left
        // out; a word longer than a row is cut as without wrapping.
        int rows = 0;
        while (Length(s) >= BodySplit) {
            std::size_t cut = BodySplit;
            std::size_t next = BodySplit;
            // A space at byte 70 means the first 70 bytes end on a whole word and can all stay.
            // The size is tested first because a line of exactly 70 bytes has no byte 70 to read.
            if (s.size() == static_cast<std::size_t>(BodySplit) || s[BodySplit] != ' ') {
                const std::size_t space = s.substr(0, BodySplit).find_last_of(' ');
                // A space at 0 is passed over, since cutting there would give an empty row.
                if (space != std::string_view::npos && space > 0)
                    cut = space;
            }
            // With 75 bytes and the last usable space at 66, the row takes 66 bytes, the next
            // starts at 67 with the remaining 8, and the line counts as 2 rows.
            if (cut < s.size() && s[cut] == ' ')
                next = cut + 1;
            AppendBodyRow(doc, 3, s.substr(0, cut), 73);
            s = s.substr(std::min(next, s.size()));
            ++rows;
        }
        // The rest may be empty, as after a single 70-byte word; its row is still drawn and
        // counted.
        AppendBodyRow(doc, 3, s, 73);
        return rows + 1;
    }
    // Without wrapping, exactly 70 bytes give a full row and an empty one, and 140 bytes give two
    // full rows and an empty one.
    AppendBodyRow(doc, 3, Head(s, BodySplit), 73);
    const std::string_view rest = Tail(s, BodySplit);
    if (Length(rest) < BodySplit) {
        AppendBodyRow(doc, 3, rest, 73);
        return 2;
    }
    AppendBodyRow(doc, 3, Head(rest, BodySplit), 73);
    int rows = 3;
    // A tail that would not fit the frame goes on in rows of 70 bytes.
    std::string_view tail = Tail(rest, BodySplit);
    // The last row may hold 73 bytes instead of 70, so 213 bytes still make 3 rows; 300 bytes make
    // 5, four of 70 and one of 20.
    while (Length(tail) > 73) {
        AppendBodyRow(doc, 3, Head(tail, BodySplit), 73);
        tail = Tail(tail, BodySplit);
        ++rows;
    }
    AppendBodyRow(doc, 3, tail, 73);
    return rows;
}

void SectionFoot(TNfoDocument& doc)
{
    SectionLine(doc, {});
    doc.Append(BoxEmpty());
    doc.Append(BoxBottom());
}

void Section(TNfoDocument& doc, const TNfoProject& project, std::string_view title, std::string_view body)
{
    SectionHead(doc, project, title);
    ForEachCrLfLine(body, [&](std::string_view line) { SectionLine(doc, line, project.WrapWords); });
    SectionFoot(doc);
}

// This section and the two after it differ only in the title and body they take from the record;
// the layout is all in Section.
void DES(TNfoDocument& doc, const TNfoProject& project)
{
    Section(doc, project, project.InformationTitle, project.InformationText);
}

void Hel(TNfoDocument& doc, const TNfoProject& project)
{
    Section(doc, project, project.InstallTitle, project.InstallText);
}

void GR(TNfoDocument& doc, const TNfoProject& project)
{
    Section(doc, project, project.GreetingsTitle, project.GreetingsText);
}

// Unlike the boxes above it, this line has no frame and is not padded to the sheet's width.
std::string CreditLine()
{
    std::string line(7, ' ');
    line += ShadeIn;
    line += " This info was created with \" ";
    line += ProductCaption;
    line += " \"";
    line += ShadeOut;
    return line;
}

void Compose(TNfoDocument& doc, const TNfoProject& project, const TTitleArt& art, const TComposeHooks& hooks)
{
    Report(hooks, 0);
    doc.Clear();
    if (!doc.Spills())
        doc.Reserve(SheetSizeBound(project));
    Title(doc, project, project.TitleStyle(), art, hooks);
    Report(hooks, 2);
    Release(doc, project);
    Report(hooks, 3);
    Datas(doc, project, project.ReleaseIsTools);
    Report(hooks, 4);
    DES(doc, project);
    Report(hooks, 6);
    Hel(doc, project);
    Report(hooks, 9);
    GR(doc, project);
    Report(hooks, 10);
    // Progress 10 has been reported by now, so a hook that sees 10 must not take the document as
    // finished.
    if (project.AddCredit) {
        doc.Append(BlankLine());
        doc.Append(CreditLine());
    }
}

} // namespace nfo
