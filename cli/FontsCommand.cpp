#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/BannerFont.h"
#include "core/Cp437.h"
#include "core/PictureImport.h"

#include <ostream>

namespace nfo::cli {

int RunFonts(const std::vector<std::string>& args, TStreams& streams)
{
    std::optional<std::string> sample;
    std::vector<std::string> chosen; // empty: every offered font
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--sample")
            sample = OptionValue(args, i);
        else if (args[i].size() > 1 && args[i][0] == '-')
            throw TUsageError("fonts: unknown option " + args[i]);
        else
            chosen.push_back(args[i]);
    }
    std::string out;
    std::string title;
    if (sample) {
        // The terminal's UTF-8 as code page 437 bytes, by the rules of a marked art file.
        TPictureImport text = ImportPicture("\xEF\xBB\xBF" + *sample);
        if (text.Error)
            throw TUsageError("fonts --sample: " + *text.Error);
        title = std::move(text.Bytes);
    }
    for (const std::string& name : chosen.empty() ? OfferedBannerFonts() : chosen) {
        out += name;
        out += '\n';
        if (!sample)
            continue;
        try {
            for (const std::string& row : TBannerFont::Load(name).Rows(title)) {
                out += Cp437ToUtf8(row);
                out += '\n';
            }
        } catch (const TBannerFontError& e) {
            out += std::string("  (") + e.what() + ")\n";
        }
        out += '\n';
    }
    WriteOutput(streams, "-", out);
    return ExitOk;
}

} // namespace nfo::cli
