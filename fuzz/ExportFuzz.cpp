// The web page, SVG and PDF exports of any sheet, through the exporter table.
// A page or picture holds the markup the export writes and nothing the sheet's
// bytes could make markup of, shows the sheet's text and every address as a
// link that opens what it shows; the SVG's pixels are the console's; the PDF's
// cross-reference table finds its objects, and it has the pages and links of
// the sheet.

#include "fuzz/Links.h"
#include "fuzz/MarkupTree.h"
#include "fuzz/Printable.h"

#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "files/Exporters.h"
#include "files/PdfExporter.h"
#include "files/UrlFinder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace nfo;
using fuzz::IsValidUtf8;
using fuzz::TMarkupNode;

// Does not return when the condition fails, so the code after a call may rely on what it checked,
// such as a pointer that is not null.
void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "export: %s\n", what);
    std::abort();
}

void CheckEqual(std::size_t actual, std::size_t expected, const char* what)
{
    if (actual == expected)
        return;
    std::fprintf(stderr, "export: %s: %zu where %zu\n", what, actual, expected);
    std::abort();
}

// Pictures larger than this are checked for their markup, not pixel by pixel.
constexpr std::size_t PixelsPerRun = 300'000;

// What an export is compared with, worked out from the document and not from the export's output.
// It holds views and no copies, so the document string in the fuzz target has to outlive it.
struct TSheet {
    std::string_view Document;
    std::vector<std::string_view> Lines; // none for an empty sheet
    TConsoleGrid Grid;
    int Scale = 1;
    std::size_t Links = 0; // the addresses shown whole
};

// The glyphs of `bytes` as a page shows them; byte 0 is a blank.
std::string Shown(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes)
        AppendUtf8(text, byte == '\0' ? U' ' : Cp437ToUnicode(static_cast<unsigned char>(byte)));
    return text;
}

// Puts a line feed between rows and none after the last: the rows "A" and "B" give "A\nB", and no
// rows give an empty text.
std::string ShownRows(std::span<const std::string_view> lines)
{
    std::string text;
    for (std::size_t row = 0; row < lines.size(); ++row)
        text += (row > 0 ? "\n" : "") + Shown(lines[row]);
    return text;
}

// The same for markup, but for its style: the export's own rules with the
// font in base64, far the largest part and slow to read byte by byte.
bool IsValidUtf8Markup(std::string_view markup)
{
    const std::size_t style = markup.find("<style>");
    const std::size_t end = markup.find("</style>");
    // Without a style element, or with its tags in the wrong order, nothing can be left out and
    // the whole markup is checked.
    if (style == std::string_view::npos || end == std::string_view::npos || end < style)
        return IsValidUtf8(markup);
    return IsValidUtf8(markup.substr(0, style)) && IsValidUtf8(markup.substr(end));
}

// Returns pointers into the tree under root, so the tree has to be kept as long as the result is
// used. The root itself is among the nodes visited.
std::vector<const TMarkupNode*> Elements(const TMarkupNode& root, std::string_view name)
{
    std::vector<const TMarkupNode*> found;
    root.Visit([&](const TMarkupNode& node) {
        if (node.Name == name)
            found.push_back(&node);
    });
    return found;
}

// The whole text has to be a decimal number that fits a long. An empty text, a leading blank or
// plus sign, an overflow, or anything left over, as in "12px", aborts.
long Number(std::string_view text)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    Check(error == std::errc() && end == text.data() + text.size(), "a number is not one");
    return value;
}

// Callers pass 0 where SVG takes a missing attribute as zero, as for x and y. They pass -1 where
// the attribute has to be there, as no size or row position they compare with is negative.
long NumberAttribute(const TMarkupNode& node, std::string_view name, long fallback)
{
    const std::string* value = node.Attribute(name);
    return value ? Number(*value) : fallback;
}

// Reads the page back into a tree, with the element names the export may use, and compares its
// text, links, title and title picture with the sheet. The nodes collected below all point into
// that tree.
void CheckHtml(const std::string& html, const TSheet& sheet, const TExportOptions& options)
{
    Check(IsValidUtf8Markup(html), "the page is no UTF-8");
    const auto tree =
        fuzz::TMarkupReader(html, {"html", "head", "meta", "title", "style", "body", "pre", "span", "a"}, {"meta"})
            .Read();
    const std::vector<const TMarkupNode*> pres = Elements(*tree, "pre");
    Check(pres.size() == 1, "the page has no one sheet");
    const TMarkupNode& pre = *pres.front();

    // A browser drops a line feed right after <pre>.
    std::string text = pre.AllText();
    // A child without a name is text. Only a line feed that comes straight after the tag is
    // dropped, not one inside a leading span or link. A sheet whose first row is empty starts with
    // "\n" in ShownRows, so text that comes first in the page needs two line feeds there.
    if (!pre.Children.empty() && pre.Children.front()->Name.empty() && text.starts_with('\n'))
        text.erase(0, 1);
    Check(text == ShownRows(sheet.Lines), "the page shows other text than the sheet");

    const std::vector<const TMarkupNode*> links = Elements(*tree, "a");
    CheckEqual(links.size(), sheet.Links, "the page links other addresses than the sheet shows");
    for (const TMarkupNode* link : links) {
        const std::string* target = link->Attribute("href");
        Check(target && fuzz::OpensWhatItShows(*target, link->AllText()), "a link opens what it does not show");
        // The search counts the link it starts from, so one is the right number and two mean a
        // nested link.
        Check(Elements(*link, "a").size() == 1, "a link inside a link");
    }

    const std::vector<const TMarkupNode*> titles = Elements(*tree, "title");
    // The name is in the sheet's own character set, so it goes through Shown before it is compared
    // with the page's UTF-8.
    const std::string name = options.Sheet.Name.empty() ? std::string(ProductCaption) : Shown(options.Sheet.Name);
    Check(titles.size() == 1 && titles.front()->AllText() == name, "the page's title is not the sheet's name");

    // The title's rows are one picture, named as the sheet's title.
    const std::vector<const TMarkupNode*> pictures = Elements(*tree, "span");
    // The options may ask for more title rows than the sheet has. Taking the first rows of a span
    // needs a count within its size, so the smaller number is used here and below.
    const std::size_t titleRows = std::min(options.Sheet.TitleRows, sheet.Lines.size());
    if (options.Sheet.TitleText.empty() || titleRows == 0) {
        Check(pictures.empty(), "rows are named that are no title");
        return;
    }
    Check(pictures.size() == 1, "the title is not one picture");
    const TMarkupNode& picture = *pictures.front();
    const std::string* role = picture.Attribute("role");
    const std::string* label = picture.Attribute("aria-label");
    Check(role && *role == "img" && label && *label == Shown(options.Sheet.TitleText),
          "the title picture is not named as the title");
    Check(picture.AllText() == ShownRows(std::span(sheet.Lines).first(titleRows)),
          "the title picture holds other rows than the title's");
}

// The lit pixels of an SVG, counted: each drawing placed where its <use>s and
// the translations around it put it, each closed subpath a rectangle.
class TSvgPixels {
public:
    // Collects the drawings by id before the walk, as Draw looks them up when it meets a use. The
    // size is in pixels before scaling, and the ids point into the caller's tree, which has to
    // live as long as this object.
    TSvgPixels(const TMarkupNode& root, std::size_t width, std::size_t height)
        : FWidth(width)
        , FHeight(height)
        , FCover(width * height)
    {
        for (const TMarkupNode* defs : Elements(root, "defs"))
            for (const auto& child : defs->Children)
                if (const std::string* id = child->Attribute("id"))
                    FIds[*id] = child.get();
        Draw(root, 0, 0, 0);
    }

    unsigned Cover(std::size_t x, std::size_t y) const { return FCover[y * FWidth + x]; }

private:
    // Walks the tree with the position that the uses and translations so far add up to. The
    // position is passed by value, so a group's translation reaches its children but not the
    // elements after the group.
    void Draw(const TMarkupNode& node, long x, long y, int depth)
    {
        // The depth grows with each use followed, not with plain nesting. A drawing that refers to
        // itself would otherwise recurse without end; here the eighth use in a chain aborts.
        Check(depth < 8, "drawings refer to each other");
        // Drawings in defs light pixels only through a use. Text and links are compared by
        // CheckSvg itself, and leaving out links here also keeps their areas from being taken for
        // a background rectangle below.
        if (node.Name == "defs" || node.Name == "text" || node.Name == "a" || node.Name == "style")
            return;
        if (node.Name == "rect") {
            // The background adds nothing to the cover, which counts lit pixels only.
            const std::string* fill = node.Attribute("fill");
            Check(fill && *fill == "#000", "a rectangle that is not the background");
            return;
        }
        if (node.Name == "path") {
            const std::string* d = node.Attribute("d");
            Check(d != nullptr, "a path without a drawing");
            DrawPath(*d, x, y);
            return;
        }
        if (node.Name == "use") {
            const std::string* href = node.Attribute("href");
            // The id has to be known before it is looked up below, as the map's index operator
            // would add a null entry for a new one.
            Check(href && href->starts_with('#') && FIds.contains(href->substr(1)), "a use of no drawing");
            Draw(*FIds[href->substr(1)], x + NumberAttribute(node, "x", 0), y + NumberAttribute(node, "y", 0),
                 depth + 1);
            return;
        }
        if (const std::string* transform = node.Attribute("transform")) {
            Check(transform->starts_with("translate(0 ") && transform->ends_with(')'), "a transform of no row");
            // The prefix "translate(0 " is 12 characters and the closing bracket one more. For
            // "translate(0 32)", 15 characters long, this takes the two from position 12 and adds
            // 32 to y.
            y += Number(std::string_view(*transform).substr(12, transform->size() - 13));
        }
        for (const auto& child : node.Children)
            Draw(*child, x, y, depth);
    }

    // Follows the few path commands the export uses, with a pen in picture pixels, and hands each
    // closed subpath to Fill. "M0 0h8v16h-8z" gathers the corners (0,0), (8,0), (8,16) and (0,16)
    // and so lights 8 by 16 pixels.
    void DrawPath(std::string_view d, long originX, long originY)
    {
        std::size_t pos = 0;
        // Reads one number at pos, moves past it and skips one blank after it. A missing number
        // leaves an empty text, which Number refuses. As each call moves pos, x and y have to be
        // read in separate statements, x first.
        const auto number = [&] {
            const std::size_t start = pos;
            if (pos < d.size() && d[pos] == '-')
                ++pos;
            while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9')
                ++pos;
            const long value = Number(d.substr(start, pos - start));
            if (pos < d.size() && d[pos] == ' ')
                ++pos;
            return value;
        };
        long x = originX, y = originY;
        std::vector<std::pair<long, long>> corners;
        while (pos < d.size()) {
            const char command = d[pos++];
            switch (command) {
            // An absolute move counts from the drawing's origin, so the origin is added again. The
            // other commands add to the pen, which already holds it.
            case 'M':
                x = originX + number();
                y = originY + number();
                corners = {{x, y}};
                break;
            case 'm':
                x += number();
                y += number();
                corners = {{x, y}};
                break;
            case 'h':
                x += number();
                corners.emplace_back(x, y);
                break;
            case 'v':
                y += number();
                corners.emplace_back(x, y);
                break;
            case 'z':
                // Fill aborts unless there are four corners, so front() below has one to return.
                // Closing takes the pen back to the subpath's start, as SVG does: after "M0
                // 0h8v16h-8z" a following "m8 0" leads to (8,0), not to (8,16).
                Fill(corners);
                x = corners.front().first;
                y = corners.front().second;
                corners = {{x, y}};
                break;
            default:
                Check(false, "a path command the export does not write");
            }
        }
    }

    // Expects the corners in drawing order, the first edge level and the second upright; the edge
    // back to the start is implied. A rectangle without width or height is refused.
    void Fill(const std::vector<std::pair<long, long>>& c)
    {
        Check(c.size() == 4 && c[0].second == c[1].second && c[1].first == c[2].first &&
                  c[2].second == c[3].second && c[3].first == c[0].first && c[0].first != c[1].first &&
                  c[1].second != c[2].second,
              "a subpath is no rectangle");
        const long left = std::min(c[0].first, c[1].first), right = std::max(c[0].first, c[1].first);
        const long top = std::min(c[1].second, c[2].second), bottom = std::max(c[1].second, c[2].second);
        // Has to come before the loops, which turn the coordinates into unsigned indexes without a
        // further check. Right and bottom lie just past the last pixel, so they may equal the
        // picture's size.
        Check(left >= 0 && top >= 0 && right <= static_cast<long>(FWidth) && bottom <= static_cast<long>(FHeight),
              "a rectangle outside the picture");
        for (long py = top; py < bottom; ++py)
            for (long px = left; px < right; ++px)
                ++FCover[static_cast<std::size_t>(py) * FWidth + static_cast<std::size_t>(px)];
    }

    std::size_t FWidth, FHeight;
    // How many rectangles cover each pixel, row after row. It is a count and not a flag, so that
    // CheckSvg can tell a pixel drawn twice from one drawn once.
    std::vector<unsigned> FCover;
    std::map<std::string, const TMarkupNode*, std::less<>> FIds;
};

// Checks the size, the text layer and the links from the markup, then draws the paths and compares
// them with the rendered console.
void CheckSvg(const std::string& svg, const TSheet& sheet)
{
    Check(IsValidUtf8Markup(svg), "the picture is no UTF-8");
    const auto tree =
        fuzz::TMarkupReader(svg, {"svg", "style", "rect", "defs", "path", "g", "use", "text", "a"}).Read();
    const std::vector<const TMarkupNode*> roots = Elements(*tree, "svg");
    Check(roots.size() == 1, "the picture is no one SVG");
    const std::size_t width = sheet.Grid.Columns * ConsoleCellWidth;
    const std::size_t height = sheet.Grid.Rows * ConsoleCellHeight;
    // The scale changes only the outer width and height. The viewBox stays in unscaled pixels, so
    // no coordinate below depends on it: 80 columns at scale 2 are 1280 wide with a viewBox of
    // 640.
    const auto scaled = [&](std::size_t pixels) { return static_cast<long>(pixels) * sheet.Scale; };
    Check(NumberAttribute(*roots.front(), "width", -1) == scaled(width) &&
              NumberAttribute(*roots.front(), "height", -1) == scaled(height),
          "the picture is not the sheet's size");
    const std::string* viewBox = roots.front()->Attribute("viewBox");
    Check(viewBox && *viewBox == "0 0 " + std::to_string(width) + " " + std::to_string(height),
          "the picture's coordinates are not the sheet's pixels");

    // The text layer: each row with bytes, where its pixels are.
    std::size_t row = 0;
    for (const TMarkupNode* text : Elements(*tree, "text")) {
        // Empty rows have no text element, so they are passed over to find the row this one
        // belongs to. Its y is 12 pixels below the row's top: row 2 starts at 32 and has its text
        // at 44.
        while (row < sheet.Lines.size() && sheet.Lines[row].empty())
            ++row;
        Check(row < sheet.Lines.size() && NumberAttribute(*text, "y", -1) == static_cast<long>(row) * 16 + 12 &&
                  text->AllText() == Shown(sheet.Lines[row]),
              "the text layer is not the sheet's rows");
        ++row;
    }
    // Passes the empty rows at the end, so that row reaches the number of lines only if no row
    // with bytes was left out.
    while (row < sheet.Lines.size() && sheet.Lines[row].empty())
        ++row;
    Check(row == sheet.Lines.size(), "the text layer lacks rows");

    // Each link covers the address it opens.
    const std::vector<const TMarkupNode*> links = Elements(*tree, "a");
    CheckEqual(links.size(), sheet.Links, "the picture links other addresses than the sheet shows");
    for (const TMarkupNode* link : links) {
        const std::string* target = link->Attribute("href");
        const std::vector<const TMarkupNode*> areas = Elements(*link, "rect");
        Check(target && areas.size() == 1, "a link without its area");
        const TMarkupNode& area = *areas.front();
        const long x = NumberAttribute(area, "x", 0), y = NumberAttribute(area, "y", 0);
        const long w = NumberAttribute(area, "width", -1);
        // The area has to lie on whole cells, as the divisions below turn pixels into a row and
        // columns. An x of 16 and a width of 80 stand for the 10 bytes from column 2. A negative y
        // becomes a huge row in the cast and fails.
        Check(x % 8 == 0 && y % 16 == 0 && w % 8 == 0 && w > 0 && NumberAttribute(area, "height", -1) == 16 &&
                  static_cast<std::size_t>(y / 16) < sheet.Lines.size(),
              "a link's area is no run of cells");
        const std::string_view line = sheet.Lines[static_cast<std::size_t>(y / 16)];
        Check(static_cast<std::size_t>((x + w) / 8) <= line.size() &&
                  fuzz::OpensWhatItShows(*target, line.substr(static_cast<std::size_t>(x / 8),
                                                              static_cast<std::size_t>(w / 8))),
              "a link opens what its cells do not show");
    }

    if (width * height > PixelsPerRun)
        return;
    const TSvgPixels pixels(*roots.front(), width, height);
    // Rendered at scale 1, to match the viewBox pixels that TSvgPixels counts in.
    const TConsoleImage image = RenderConsole(sheet.Document, 1);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            // Comes first, because a cover of 2 would otherwise be reported below as a pixel that
            // differs.
            Check(pixels.Cover(x, y) <= 1, "a pixel is drawn twice");
            Check((pixels.Cover(x, y) == 1) == image.IsLit(static_cast<int>(x), static_cast<int>(y)),
                  "the picture's pixels are not the console's");
        }
}

// A PDF literal string at `pos`, just after its "(", read; `end` is set to
// its closing ")".
std::string PdfString(std::string_view pdf, std::size_t pos, std::size_t* end = nullptr)
{
    std::string text;
    // The opening bracket is already behind pos, so depth 0 is the string's own level. Balanced
    // brackets inside belong to the text: "a(b)c)" gives "a(b)c". An escaped bracket takes the
    // first branch and leaves the depth alone.
    for (int depth = 0; pos < pdf.size(); ++pos) {
        char c = pdf[pos];
        if (c == '\\' && pos + 1 < pdf.size()) {
            c = pdf[++pos];
            if (c >= '0' && c <= '7') {
                int code = 0;
                // Takes one to three octal digits: "\101" is 1*64 + 0*8 + 1 = 65, an "A". The loop
                // stops one past the last digit, so pos steps back for the outer loop to move on.
                // An escaped character that is no digit, n or r stands for itself.
                for (int digits = 0; digits < 3 && pos < pdf.size() && pdf[pos] >= '0' && pdf[pos] <= '7'; ++digits)
                    code = code * 8 + (pdf[pos++] - '0');
                --pos;
                c = static_cast<char>(code);
            } else if (c == 'n') {
                c = '\n';
            } else if (c == 'r') {
                c = '\r';
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth-- == 0) {
            if (end)
                *end = pos;
            return text;
        }
        text += c;
    }
    Check(false, "a string is not closed");
    return text;
}

// The PDF's objects with the insides of its strings, streams and comments
// blanked, byte for byte, so that what a title or a font holds is not read
// as the file's structure.
std::string Skeleton(std::string_view pdf)
{
    // The copy keeps the PDF's length, so a position found in it holds in the PDF as well.
    // CheckPdf searches here and reads the values there.
    std::string skeleton(pdf);
    const auto blank = [&](std::size_t from, std::size_t to) {
        std::fill(skeleton.begin() + static_cast<std::ptrdiff_t>(from),
                  skeleton.begin() + static_cast<std::ptrdiff_t>(to), ' ');
    };
    for (std::size_t pos = 0; pos < pdf.size(); ++pos) {
        if (pdf[pos] == '(') {
            std::size_t end = 0;
            // Called only for the end of the string, since a plain search for ")" would stop at an
            // escaped or nested one. Both brackets stay, which lets CheckPdf find "/URI (".
            PdfString(pdf, pos + 1, &end);
            blank(pos + 1, end);
            pos = end;
        } else if (pdf[pos] == '%') {
            // A comment that no line feed ends runs to the end of the file.
            const std::size_t end = std::min(pdf.find('\n', pos), pdf.size());
            blank(pos, end);
            pos = end;
        } else if (pdf.compare(pos, 7, "stream\n") == 0 && pos > 0 && pdf[pos - 1] != 'd') {
            // The test for a "d" before the word keeps the tail of "endstream" from opening a new
            // stream. The 7 bytes of "stream\n" are kept, and pos ends on the last letter of
            // "endstream", 8 past its first, for the loop to step over.
            const std::size_t end = pdf.find("endstream", pos);
            Check(end != std::string_view::npos, "a stream is not closed");
            blank(pos + 7, end);
            pos = end + 8;
        }
    }
    return skeleton;
}

std::size_t Count(std::string_view text, std::string_view what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Checks the file's frame and its cross-reference table on the raw bytes, then counts pages and
// links in the skeleton, where text and fonts cannot pass for structure.
void CheckPdf(const std::string& pdf, const TSheet& sheet, const TExportOptions& options)
{
    Check(pdf.starts_with("%PDF-"), "the PDF does not start as one");
    const std::size_t eof = pdf.rfind("%%EOF");
    Check(eof != std::string::npos && pdf.find_first_not_of("\r\n", eof + 5) == std::string::npos,
          "the PDF does not end as one");

    // The cross-reference table finds each object where it starts.
    const std::size_t startxref = pdf.rfind("startxref");
    Check(startxref != std::string::npos, "the PDF has no cross-reference table");
    // Skips the 9 letters of "startxref"; strtoul passes over the line end by itself. If no number
    // follows it gives 0, where the file has "%PDF-", so the next check fails.
    const std::size_t xref = std::strtoul(pdf.c_str() + startxref + 9, nullptr, 10);
    Check(xref < pdf.size() && pdf.compare(xref, 5, "xref\n") == 0,
          "the cross-reference table is not where it is said to be");
    std::size_t pos = xref + 5;
    // Each section is a line with its first object number and its count, then that many entries of
    // 20 bytes. A section "3 2" lists the objects 3 and 4. Sections follow each other until the
    // trailer.
    while (pdf.compare(pos, 7, "trailer") != 0) {
        char* end = nullptr;
        const unsigned long first = std::strtoul(pdf.c_str() + pos, &end, 10);
        const unsigned long count = std::strtoul(end, &end, 10);
        Check(*end == '\n', "a cross-reference section is not as PDF writes it");
        pos = static_cast<std::size_t>(end + 1 - pdf.c_str());
        for (unsigned long entry = 0; entry < count; ++entry, pos += 20) {
            Check(pos + 20 <= pdf.size(), "the cross-reference table is cut short");
            // An entry has ten digits of offset, a blank, five digits of generation and a blank,
            // 17 bytes in all, and then its kind. Only "n" marks an object in use; a free entry
            // has no place to check.
            if (pdf[pos + 17] != 'n')
                continue;
            const std::size_t offset = std::strtoul(pdf.c_str() + pos, nullptr, 10);
            const std::string object = std::to_string(first + entry) + " 0 obj";
            Check(offset < pdf.size() && pdf.compare(offset, object.size(), object) == 0,
                  "the cross-reference table does not find an object");
        }
    }

    const std::string skeleton = Skeleton(pdf);

    // The pages: a row never cut, each as wide as the sheet.
    const std::size_t rows = std::max<std::size_t>(sheet.Lines.size(), 1);
    // No page length, given as 0, means the longest page allowed, and a longer one is cut down to
    // that.
    const std::size_t pageRows = options.PageRows > 0 ? std::min<std::size_t>(options.PageRows, PdfMaxPageRows)
                                                      : static_cast<std::size_t>(PdfMaxPageRows);
    // The page count is rounded up: 100 rows at 40 to a page make (100 + 39) / 40 = 3. The blank
    // after "/Page" keeps the "/Pages" node out of the count.
    CheckEqual(Count(skeleton, "/Type /Page "), (rows + pageRows - 1) / pageRows,
               "the PDF has other pages than the sheet's");
    std::size_t height = 0;
    for (std::size_t at = skeleton.find("/MediaBox [ 0 0 "); at != std::string::npos;
         at = skeleton.find("/MediaBox [ 0 0 ", at + 1)) {
        char* end = nullptr;
        // The searched text is 16 bytes long, so the width starts right after it. The call leaves
        // end behind the width, where the height is read next.
        CheckEqual(std::strtoul(pdf.c_str() + at + 16, &end, 10), sheet.Grid.Columns * ConsoleCellWidth,
                   "a page is not as wide as the sheet");
        const std::size_t pageHeight = std::strtoul(end, nullptr, 10);
        Check(pageHeight % ConsoleCellHeight == 0 && pageHeight <= pageRows * ConsoleCellHeight,
              "a page is not rows high");
        height += pageHeight;
    }
    CheckEqual(height, rows * ConsoleCellHeight, "the pages are not the sheet's rows");

    std::size_t links = 0;
    // Finds the link in the skeleton, where its address is blanked, and reads it from the PDF at
    // the same place. The 6 bytes of "/URI (" lead just past the bracket, where PdfString starts.
    for (std::size_t at = skeleton.find("/URI ("); at != std::string::npos;
         at = skeleton.find("/URI (", at + 1), ++links)
        Check(fuzz::IsLinkTarget(PdfString(pdf, at + 6)), "a link opens no web, FTP or mail address");
    CheckEqual(links, sheet.Links, "the PDF links other addresses than the sheet shows");
}

} // namespace

// Picks a format and options, works out from the document what the export has to show, runs the
// exporter and passes the result to that format's check. The document takes the bytes left after
// the options, so it is read last.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    static constexpr std::string_view Formats[] = {"html", "svg", "pdf"};
    const TExporter* exporter = FindExporter(in.PickValueInArray(Formats));
    Check(exporter != nullptr, "a format is not in the table");
    TExportOptions options;
    // Goes one step past the valid scales at both ends, so the exporter also has to bring a scale
    // into range; the sheet's own scale is clamped below to match.
    options.Scale = in.ConsumeIntegralInRange(0, ConsoleMaxScale + 1);
    options.PageRows = in.ConsumeIntegralInRange(0, 100);
    options.Sheet.TitleRows = in.ConsumeIntegralInRange(0, 30);
    options.Sheet.Name = in.ConsumeRandomLengthString(80);
    options.Sheet.TitleText = in.ConsumeRandomLengthString(80);
    const std::string document = in.ConsumeRemainingBytesAsString();

    TSheet sheet;
    sheet.Document = document;
    sheet.Grid = MeasureConsole(document);
    sheet.Lines = ConsoleLines(document);
    // The PDF leaves the scale to its reader.
    sheet.Scale = exporter->Name == "pdf" ? 1 : std::clamp(options.Scale, 1, ConsoleMaxScale);
    std::string out;
    // A refusal has to agree with ConsolePictureOverLimit both ways: a sheet within the limit may
    // not be refused, and one beyond it may not be exported. Any other exception leaves the
    // function and ends the run.
    try {
        out = exporter->Encode(document, options);
    } catch (const TPictureLimitError&) {
        Check(ConsolePictureOverLimit(sheet.Grid, sheet.Scale).has_value(), "a sheet within the bounds is refused");
        return 0;
    }
    Check(!ConsolePictureOverLimit(sheet.Grid, sheet.Scale), "a sheet beyond the bounds is exported");
    for (std::size_t row = 0; row < sheet.Lines.size(); ++row)
        sheet.Links += FindUrls(sheet.Lines, row).size();

    if (exporter->Name == "html")
        CheckHtml(out, sheet, options);
    else if (exporter->Name == "svg")
        CheckSvg(out, sheet);
    else
        CheckPdf(out, sheet, options);
    return 0;
}
