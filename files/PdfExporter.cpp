#include "files/PdfExporter.h"

#include "core/CellFonts.h"
#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "files/PictureLayout.h"
#include "files/UrlFinder.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace nfo {

namespace {

// The cell font as cairo draws it, and the glyph of each byte. Made once: the
// FreeType face must outlive every cairo face made from it.
struct TPdfFont {
    cairo_font_face_t* Face = nullptr;
    std::array<unsigned long, 256> Glyphs{};
};

const TPdfFont& PdfFont()
{
    static const TPdfFont font = [] {
        TPdfFont made;
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        const std::string_view bytes = ConsoleCellFont();
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
            return made;
        made.Face = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
        for (int byte = 0; byte < 256; ++byte)
            made.Glyphs[byte] = FT_Get_Char_Index(face, Cp437ToUnicode(static_cast<unsigned char>(byte)));
        return made;
    }();
    return font;
}

cairo_status_t AppendPdfData(void* closure, const unsigned char* data, unsigned int length)
{
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Whether the parentheses of `text` pair up in order, as a PDF string may
// hold them as they are.
bool ParenthesesNest(std::string_view text)
{
    int depth = 0;
    for (const char c : text)
        if ((c == '(' ? ++depth : c == ')' ? --depth : depth) < 0)
            return false;
    return depth == 0;
}

// The link attributes of cairo's tag syntax: a quoted string with ' and \ escaped.
// cairo 1.16 puts the address into a PDF string as it is, where a parenthesis
// that pairs with none would end the string or open one that never ends: those
// go percent-encoded, which a web server reads alike.
std::string LinkAttributes(const TUrl& url, double top)
{
    const bool encodeParentheses = !ParenthesesNest(url.Target);
    std::string attributes = "uri='";
    for (const char c : url.Target) {
        if (encodeParentheses && (c == '(' || c == ')')) {
            attributes += c == '(' ? "%28" : "%29";
            continue;
        }
        if (c == '\'' || c == '\\')
            attributes += '\\';
        attributes += c;
    }
    attributes += "' rect=[" + std::to_string(url.Start * ConsoleCellWidth) + ' ' + std::to_string(top) + ' ' +
                  std::to_string(url.Length * ConsoleCellWidth) + ' ' + std::to_string(ConsoleCellHeight) + ']';
    return attributes;
}

// One row's visible glyphs with the text they stand for, so that a reader
// copies the characters; blanks are left out, the reader's layout puts the
// spaces back from the positions.
void ShowLine(cairo_t* cr, const TPdfFont& font, std::string_view line, double baseline)
{
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
    for (std::size_t column = 0; column < line.size(); ++column) {
        const auto byte = static_cast<unsigned char>(line[column]);
        if (byte == ' ' || byte == 0)
            continue;
        const std::size_t before = text.size();
        AppendUtf8(text, Cp437ToUnicode(byte));
        glyphs.push_back({font.Glyphs[byte], static_cast<double>(column * ConsoleCellWidth), baseline});
        clusters.push_back({static_cast<int>(text.size() - before), 1});
    }
    if (glyphs.empty())
        return;
    cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           cairo_text_cluster_flags_t{});
}

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Row `row` of `lines` with its top at `top`: its glyphs, and its links.
void ShowRow(cairo_t* cr, const TPdfFont& font, const std::vector<std::string_view>& lines, std::size_t row,
             double top)
{
    ShowLine(cr, font, lines[row], top + 12);
    const std::vector<TUrl> urls = FindUrls(lines, row);
    // cairo 1.16 writes a broken cross-reference table for link tags
    // outside any structure element, so the links of a row are held
    // by a paragraph of their own.
    if (!urls.empty())
        cairo_tag_begin(cr, "P", "");
    for (const TUrl& url : urls) {
        cairo_tag_begin(cr, CAIRO_TAG_LINK, LinkAttributes(url, top).c_str());
        cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
    if (!urls.empty())
        cairo_tag_end(cr, "P");
}

} // namespace

std::string EncodePdf(std::string document, const TExportOptions& options)
{
    TPictureLayout layout = LayOutPicture(document, 1);
    const TConsoleGrid& grid = layout.Grid;
    std::vector<std::string_view>& lines = layout.Lines;
    if (lines.empty())
        lines.emplace_back();
    const TPdfFont& font = PdfFont();
    if (!font.Face)
        throw std::runtime_error("Cannot make the PDF: the cell font cannot be loaded");

    const std::size_t mostRows = PdfMaxPageRows;
    const std::size_t pageRows = options.PageRows > 0 ? std::min<std::size_t>(options.PageRows, mostRows) : mostRows;
    const double width = static_cast<double>(grid.Columns * ConsoleCellWidth);
    const auto pageHeight = [&](std::size_t first) {
        return static_cast<double>(std::min(pageRows, lines.size() - first) * ConsoleCellHeight);
    };

    std::string pdf;
    TSurface surface(cairo_pdf_surface_create_for_stream(AppendPdfData, &pdf, width, pageHeight(0)),
                     cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, std::string(ProductCaption).c_str());
    if (!options.Sheet.Name.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, Cp437ToUtf8(options.Sheet.Name).c_str());
    TContext cr(cairo_create(surface.get()), cairo_destroy);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr.get(), fontOptions);
    cairo_font_options_destroy(fontOptions);

    for (std::size_t first = 0; first < lines.size(); first += pageRows) {
        const double height = pageHeight(first);
        if (first > 0)
            cairo_pdf_surface_set_size(surface.get(), width, height);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_rectangle(cr.get(), 0, 0, width, height);
        cairo_fill(cr.get());
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_set_font_face(cr.get(), font.Face);
        cairo_set_font_size(cr.get(), ConsoleCellHeight);
        const std::size_t end = std::min(lines.size(), first + pageRows);
        for (std::size_t row = first; row < end; ++row)
            ShowRow(cr.get(), font, lines, row, static_cast<double>((row - first) * ConsoleCellHeight));
        cairo_show_page(cr.get());
    }
    cairo_status_t status = cairo_status(cr.get());
    cr.reset();
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("Cannot make the PDF: ") + cairo_status_to_string(status));
    surface.reset();
    return pdf;
}

namespace {

constexpr std::string_view PdfExtensions[] = {"pdf"};

} // namespace

const TExporter PdfExporter{"pdf", PdfExtensions, "PDF Documents", true, EncodePdf, true, true};

} // namespace nfo
