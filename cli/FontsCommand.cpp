/*
 * Lists banner fonts in one of two ways: in the order offered or named, with a drawing of a sample
 * under each if asked, or ranked by how well they suit a given title. Both ways check the named
 * fonts first, collect their whole answer in one string and write it once, so an exception on a
 * later font leaves no partial list.
 */
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/BannerFont.h"
#include "core/Cp437.h"
#include "core/PictureImport.h"

#include <algorithm>
#include <ostream>

namespace nfo::cli {

namespace {

constexpr TOption SampleOption{"", "--sample", "TEXT", "Shows each font's drawing of TEXT in UTF-8."};

constexpr TOption FitOption{"", "--fit", "TEXT",
    "Lists the fonts in the order that suits TEXT, with its width and rows in each: those it fits on one band of 78 columns first, then fewest rows."};

constexpr const TOption* Options[] = {&SampleOption, &FitOption};

// The terminal's UTF-8 as code page 437 bytes, by the rules of a marked art file.
std::string TitleBytes(const std::string& option, const std::string& utf8)
{
    // The three bytes in front are the UTF-8 byte order mark, the mark by which the import takes
    // the text as UTF-8; without it the encoding of the argument would be left open.
    TPictureImport text = ImportPicture("\xEF\xBB\xBF" + utf8);
    if (text.Error)
        throw TUsageError("fonts " + option + ": " + *text.Error);
    return std::move(text.Bytes);
}

int Run(const TArguments& arguments, TStreams& streams)
{
    const std::optional<std::string> sample = arguments.Value(SampleOption);
    const std::optional<std::string> fit = arguments.Value(FitOption);
    const std::vector<std::string>& chosen = arguments.Operands(); // empty: every offered font
    std::string out;
    const std::string title = sample ? TitleBytes("--sample", *sample) : std::string();
    const std::vector<std::string> offered = OfferedBannerFonts();
    // A font that is not offered is an error, as it is for compose.
    for (const std::string& name : chosen)
        if (std::find(offered.begin(), offered.end(), name) == offered.end())
            throw TUsageError("fonts: \"" + name + "\" is no offered banner font (plakarto-cli fonts lists them)");
    // This branch returns by itself, so when both options are given the sample is converted but
    // not drawn.
    if (fit) {
        for (const TBannerFit& f : FitBannerFonts(TitleBytes("--fit", *fit), chosen.empty() ? offered : chosen)) {
            out += f.Font;
            // An empty Error means that the font can draw the title. A width of 60 in 5 rows gives
            // the name, a tab, 60, a tab and 5; otherwise the reason stands in brackets in place
            // of the numbers.
            if (f.Error.empty())
                out += '\t' + std::to_string(f.Width) + '\t' + std::to_string(f.Rows.size()) + '\n';
            else
                out += "\t(" + f.Error + ")\n";
        }
        WriteOutput(streams, "-", out);
        return ExitOk;
    }
    // Both choices are const vectors, so the loop refers to the chosen one without copying it.
    for (const std::string& name : chosen.empty() ? offered : chosen) {
        out += name;
        out += '\n';
        if (!sample)
            continue;
        for (const std::string& row : TBannerFont::Load(name).TitleRows(title)) {
            out += Cp437ToUtf8(row);
            out += '\n';
        }
        out += '\n';
    }
    WriteOutput(streams, "-", out);
    return ExitOk;
}

} // namespace

extern const TCommand FontsCommand{
    "fonts",
    "[--sample TEXT | --fit TEXT] [FONT]...",
    "Lists the banner fonts for big-letter titles (Title-Font), one a line, or the FONTs named.",
    Options,
    Run,
};

} // namespace nfo::cli
