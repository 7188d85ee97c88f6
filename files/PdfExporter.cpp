/*
 * Turns a document into a PDF held in memory: the text is laid out on a grid of console cells, cut
 * into pages and drawn row by row as glyphs, with link tags laid over the addresses. cairo and
 * FreeType are opened at run time and called through the members of two structs. The font is
 * loaded once and shared by all exports, while the surface and the context belong to one call.
 * cairo keeps its errors in those two objects, so drawing runs on unchecked and the status is
 * looked at after the last page.
 */
#include "files/PdfExporter.h"

#include "core/CellFonts.h"
#include "core/Composer.h"
#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"
#include "files/PictureLayout.h"
#include "files/SharedLibrary.h"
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

// libcairo and FreeType, opened the first time a PDF is made.
struct TCairo {
    TSharedLibrary Library{"libcairo.so.2"};
    PLAKARTO_LIBRARY_FUNCTION(cairo_create);
    PLAKARTO_LIBRARY_FUNCTION(cairo_fill);
    PLAKARTO_LIBRARY_FUNCTION(cairo_font_options_create);
    PLAKARTO_LIBRARY_FUNCTION(cairo_font_options_destroy);
    PLAKARTO_LIBRARY_FUNCTION(cairo_font_options_set_hint_metrics);
    PLAKARTO_LIBRARY_FUNCTION(cairo_font_options_set_hint_style);
    PLAKARTO_LIBRARY_FUNCTION(cairo_ft_font_face_create_for_ft_face);
    PLAKARTO_LIBRARY_FUNCTION(cairo_pdf_surface_create_for_stream);
    PLAKARTO_LIBRARY_FUNCTION(cairo_pdf_surface_set_metadata);
    PLAKARTO_LIBRARY_FUNCTION(cairo_pdf_surface_set_size);
    PLAKARTO_LIBRARY_FUNCTION(cairo_rectangle);
    PLAKARTO_LIBRARY_FUNCTION(cairo_set_font_face);
    PLAKARTO_LIBRARY_FUNCTION(cairo_set_font_options);
    PLAKARTO_LIBRARY_FUNCTION(cairo_set_font_size);
    PLAKARTO_LIBRARY_FUNCTION(cairo_set_source_rgb);
    PLAKARTO_LIBRARY_FUNCTION(cairo_show_page);
    PLAKARTO_LIBRARY_FUNCTION(cairo_show_text_glyphs);
    PLAKARTO_LIBRARY_FUNCTION(cairo_status);
    PLAKARTO_LIBRARY_FUNCTION(cairo_status_to_string);
    PLAKARTO_LIBRARY_FUNCTION(cairo_surface_finish);
    PLAKARTO_LIBRARY_FUNCTION(cairo_surface_status);
    PLAKARTO_LIBRARY_FUNCTION(cairo_tag_begin);
    PLAKARTO_LIBRARY_FUNCTION(cairo_tag_end);
    PLAKARTO_LIBRARY_FUNCTION(cairo_surface_destroy);
    PLAKARTO_LIBRARY_FUNCTION(cairo_destroy);
};

constexpr auto Cairo = LibraryFunctions<TCairo>;

struct TFreeType {
    TSharedLibrary Library{"libfreetype.so.6"};
    PLAKARTO_LIBRARY_FUNCTION(FT_Get_Char_Index);
    PLAKARTO_LIBRARY_FUNCTION(FT_Init_FreeType);
    PLAKARTO_LIBRARY_FUNCTION(FT_New_Memory_Face);
};

constexpr auto FreeType = LibraryFunctions<TFreeType>;

// The cell font as cairo draws it, and the glyph of each byte. Made once: the
// FreeType face must outlive every cairo face made from it.
struct TPdfFont {
    cairo_font_face_t* Face = nullptr;
    // Indexed by the code page 437 byte; 0 is the font's glyph for a character it lacks.
    std::array<unsigned long, 256> Glyphs{};
};

const TPdfFont& PdfFont()
{
    // A font that fails to load is remembered as well: Face stays null, and EncodePdf refuses
    // later exports as it did the first.
    static const TPdfFont font = [] {
        const TCairo& cairo = Cairo();
        const TFreeType& freeType = FreeType();
        TPdfFont made;
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        // FreeType reads the font from these bytes without copying them, so they must stay in
        // memory as long as the face does.
        const std::string_view bytes = ConsoleCellFont();
        if (freeType.FT_Init_FreeType(&library) != 0 ||
            freeType.FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
            return made;
        made.Face = cairo.cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
        for (int byte = 0; byte < 256; ++byte)
            made.Glyphs[byte] = freeType.FT_Get_Char_Index(face, Cp437ToUnicode(static_cast<unsigned char>(byte)));
        return made;
    }();
    return font;
}

cairo_status_t AppendPdfData(void* closure, const unsigned char* data, unsigned int length)
{
    // An exception must not pass through cairo's C code. Running out of memory becomes a write
    // error, which the surface keeps and EncodePdf reports at the end.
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
    // The depth may not drop below zero on the way: ")(" has one of each but fails at its first
    // character, while "(a(b))" runs 1, 2, 1, 0 and passes.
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
    // Decided for the whole address, so its parentheses are either all kept or all encoded: "a(b)"
    // stays as it is, "a(b" becomes "a%28b".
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
    // The rectangle is left, top, width and height in points, with the top counted down from the
    // page's upper edge. A link with Start 3 and Length 20 begins three cells in and is twenty
    // cells wide.
    attributes += "' rect=[" + std::to_string(url.Start * ConsoleCellWidth) + ' ' + std::to_string(top) + ' ' +
                  std::to_string(url.Length * ConsoleCellWidth) + ' ' + std::to_string(ConsoleCellHeight) + ']';
    return attributes;
}

// One row's visible glyphs with the text they stand for, so that a reader
// copies the characters; blanks are left out, the reader's layout puts the
// spaces back from the positions.
void ShowLine(cairo_t* cr, const TPdfFont& font, std::string_view line, double baseline)
{
    const TCairo& cairo = Cairo();
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
    for (std::size_t column = 0; column < line.size(); ++column) {
        const auto byte = static_cast<unsigned char>(line[column]);
        // A zero byte is treated as a blank. Skipping is harmless to the positions, as the place
        // of a glyph comes from its column and not from the number of glyphs before it.
        if (byte == ' ' || byte == 0)
            continue;
        const std::size_t before = text.size();
        AppendUtf8(text, Cp437ToUnicode(byte));
        glyphs.push_back({font.Glyphs[byte], static_cast<double>(column * ConsoleCellWidth), baseline});
        // Ties one glyph to the UTF-8 bytes just added: byte 0xDB, the full block U+2588, adds
        // three bytes and so the cluster {3, 1}. The clusters must add up to the whole text and
        // all glyphs, or cairo puts the context into an error state.
        clusters.push_back({static_cast<int>(text.size() - before), 1});
    }
    if (glyphs.empty())
        return;
    cairo.cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           cairo_text_cluster_flags_t{});
}

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Row `row` of `lines` with its top at `top`: its glyphs, and its links.
void ShowRow(cairo_t* cr, const TPdfFont& font, const std::vector<std::string_view>& lines, std::size_t row,
             double top)
{
    const TCairo& cairo = Cairo();
    // cairo places a glyph by its baseline, which lies 12 points below the top of the cell, so the
    // first row of a page is drawn at 12.
    ShowLine(cr, font, lines[row], top + 12);
    const std::vector<TUrl> urls = FindUrls(lines, row);
    // cairo 1.16 writes a broken cross-reference table for link tags
    // outside any structure element, so the links of a row are held
    // by a paragraph of their own.
    if (!urls.empty())
        cairo.cairo_tag_begin(cr, "P", "");
    for (const TUrl& url : urls) {
        // Nothing is drawn between the begin and the end, so the area that can be clicked comes
        // from the rectangle in the attributes alone.
        cairo.cairo_tag_begin(cr, CAIRO_TAG_LINK, LinkAttributes(url, top).c_str());
        cairo.cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
    if (!urls.empty())
        cairo.cairo_tag_end(cr, "P");
}

} // namespace

std::string EncodePdf(std::string document, const TExportOptions& options)
{
    const TCairo& cairo = Cairo();
    // The lines are views into `document`, which must therefore stay unchanged until the last row
    // is drawn. A sheet that is too large is refused here, before any cairo object exists.
    TPictureLayout layout = LayOutPicture(document, 1);
    const TConsoleGrid& grid = layout.Grid;
    std::vector<std::string_view>& lines = layout.Lines;
    // An empty sheet gets one empty row, so that the page has a height and the loop below runs
    // once: the PDF then holds one black page.
    if (lines.empty())
        lines.emplace_back();
    const TPdfFont& font = PdfFont();
    if (!font.Face)
        throw std::runtime_error("Cannot make the PDF: the cell font cannot be loaded");

    const std::size_t mostRows = PdfMaxPageRows;
    // No row count, or one above what a page can hold, gives the most rows a page can hold.
    const std::size_t pageRows = options.PageRows > 0 ? std::min<std::size_t>(options.PageRows, mostRows) : mostRows;
    const double width = static_cast<double>(grid.Columns * ConsoleCellWidth);
    // The last page is as high as the rows left for it: 100 lines at 40 rows a page make pages of
    // 40, 40 and 20 rows.
    const auto pageHeight = [&](std::size_t first) {
        return static_cast<double>(std::min(pageRows, lines.size() - first) * ConsoleCellHeight);
    };

    // Declared before the surface, which writes into it through its address: locals are destroyed
    // in reverse, so the string is still there if an exception takes the surface down.
    std::string pdf;
    TSurface surface(cairo.cairo_pdf_surface_create_for_stream(AppendPdfData, &pdf, width, pageHeight(0)),
                     cairo.cairo_surface_destroy);
    cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, std::string(ProductCaption).c_str());
    if (!options.Sheet.Name.empty())
        cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, Cp437ToUtf8(options.Sheet.Name).c_str());
    TContext cr(cairo.cairo_create(surface.get()), cairo.cairo_destroy);
    // cairo copies the options into the context, so they can be destroyed right after they are
    // set. With hinting off, shapes and widths are not rounded to a pixel grid, which a PDF does
    // not have.
    cairo_font_options_t* fontOptions = cairo.cairo_font_options_create();
    cairo.cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo.cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo.cairo_set_font_options(cr.get(), fontOptions);
    cairo.cairo_font_options_destroy(fontOptions);

    for (std::size_t first = 0; first < lines.size(); first += pageRows) {
        const double height = pageHeight(first);
        // The first page got its size when the surface was made. For a later page it has to be set
        // before anything is drawn on that page.
        if (first > 0)
            cairo.cairo_pdf_surface_set_size(surface.get(), width, height);
        cairo.cairo_set_source_rgb(cr.get(), 0, 0, 0);
        // A PDF page has no background of its own, and the white text would not show without this
        // rectangle.
        cairo.cairo_rectangle(cr.get(), 0, 0, width, height);
        cairo.cairo_fill(cr.get());
        cairo.cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo.cairo_set_font_face(cr.get(), font.Face);
        cairo.cairo_set_font_size(cr.get(), ConsoleCellHeight);
        const std::size_t end = std::min(lines.size(), first + pageRows);
        for (std::size_t row = first; row < end; ++row)
            ShowRow(cr.get(), font, lines, row, static_cast<double>((row - first) * ConsoleCellHeight));
        cairo.cairo_show_page(cr.get());
    }
    // Read while the context still exists. Finishing then writes the end of the file, where a
    // failed append can still turn up, so the surface is asked after it; an earlier error of the
    // context takes precedence.
    cairo_status_t status = cairo.cairo_status(cr.get());
    cr.reset();
    cairo.cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo.cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("Cannot make the PDF: ") + cairo.cairo_status_to_string(status));
    surface.reset();
    return pdf;
}

namespace {

constexpr std::string_view PdfExtensions[] = {"pdf"};

} // namespace

const TExporter PdfExporter{"pdf", PdfExtensions, "PDF Documents", true, EncodePdf, true, true};

} // namespace nfo
