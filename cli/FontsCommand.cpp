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

constexpr const TOption* Options[] = {&SampleOption};

int Run(const TArguments& arguments, TStreams& streams)
{
    const std::optional<std::string> sample = arguments.Value(SampleOption);
    const std::vector<std::string>& chosen = arguments.Operands(); // empty: every offered font
    std::string out;
    std::string title;
    if (sample) {
        // The terminal's UTF-8 as code page 437 bytes, by the rules of a marked art file.
        TPictureImport text = ImportPicture("\xEF\xBB\xBF" + *sample);
        if (text.Error)
            throw TUsageError("fonts --sample: " + *text.Error);
        title = std::move(text.Bytes);
    }
    const std::vector<std::string> offered = OfferedBannerFonts();
    // A font that is not offered is an error, as it is for compose.
    for (const std::string& name : chosen)
        if (std::find(offered.begin(), offered.end(), name) == offered.end())
            throw TUsageError("fonts: \"" + name + "\" is no offered banner font (plakarto-cli fonts lists them)");
    for (const std::string& name : chosen.empty() ? offered : chosen) {
        out += name;
        out += '\n';
        if (!sample)
            continue;
        for (const std::string& row : TBannerFont::Load(name).Rows(title)) {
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
    "[--sample TEXT] [FONT]...",
    "Lists the banner fonts for big-letter titles (Title-Font), one a line, or the FONTs named.",
    Options,
    Run,
};

} // namespace nfo::cli
