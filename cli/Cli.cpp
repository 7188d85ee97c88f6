#include "cli/Cli.h"

#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "files/InputLimits.h"
#include "files/SettingsFile.h"

#include <ostream>

namespace nfo::cli {

namespace {

constexpr std::string_view UsageHead = R"(Usage:
  plakarto-cli compose [SETTINGS|-] [-o OUT] [--set KEY=VALUE]... [--text KEY=FILE]...
                       [--utf8] [--png OUT.png [--scale N]]
  plakarto-cli settings [SETTINGS|-] [--set KEY=VALUE]... [--text KEY=FILE]... -o OUT.VRLP
  plakarto-cli render [FILE.nfo|-] -o OUT.png [--scale N]
  plakarto-cli fonts [--sample TEXT] [FONT]...

compose   Composes the NFO sheet of a settings file (or of a new record) and
          writes its bytes to OUT exactly as named, or to standard output
          without -o or with -o -. --utf8 writes each byte as its code page 437
          glyph in UTF-8; --png draws the sheet as a PNG picture instead.
settings  Writes the loaded and overridden record as a settings file.
          A SETTINGS of - is read from standard input.
render    Draws an NFO file (or standard input) as a PNG picture: 8 x 16 pixel
          cells times --scale (1 to 4), white on black, one row per line, at
          least 78 columns wide. Limits (render and --png): 1000 columns,
          500 megapixels, 8 MiB of input; beyond them nothing is written.
fonts     Lists the banner fonts for big-letter titles (Title-Font), one a
          line, or the FONTs named; --sample shows each one's drawing of TEXT
          in UTF-8.

  --set KEY=VALUE   sets a one-line field by its settings key (matched without
                    regard to case); flags take 1 or 0
  --text KEY=FILE   fills a multi-line field from the lines of a text file
  --help, --version

Exit status: 0 done, 1 written but the title picture was missing, 2 error
(nothing written).
)";

// The keys of `kind`s, wrapped to the width of the text above.
void AppendKeys(std::string& text, std::string_view heading, bool lines)
{
    text += '\n';
    text += heading;
    std::size_t column = 80;
    for (const TSettingsKey& entry : SettingsKeys) {
        if ((entry.Kind == TSettingsKind::Lines) != lines)
            continue;
        if (column + 1 + entry.Key.size() > 78) {
            text += "\n ";
            column = 1;
        }
        text += ' ';
        text += entry.Key;
        column += 1 + entry.Key.size();
    }
    text += '\n';
}

} // namespace

std::string Usage()
{
    std::string text(UsageHead);
    // The limits of the inputs, from the one place that states them.
    text.insert(text.find("\nExit status") + 1, "Settings files, pictures and --text files over " +
                                                   std::to_string(InputFileBytes >> 20) + " MiB are refused unread.\n\n");
    AppendKeys(text, "Settings keys:", false);
    AppendKeys(text, "Text keys (--text):", true);
    return text;
}

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (arguments.empty()) {
        err << Usage();
        return ExitError;
    }
    const std::string& command = arguments.front();
    const std::vector<std::string> args(arguments.begin() + 1, arguments.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage();
        return ExitOk;
    }
    if (command == "--version") {
        out << "plakarto-cli 1.0\n";
        return ExitOk;
    }
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            out << Usage();
            return ExitOk;
        }
    TStreams streams{in, out, err};
    try {
        if (command == "compose")
            return RunCompose(args, streams);
        if (command == "settings")
            return RunSettings(args, streams);
        if (command == "render")
            return RunRender(args, streams);
        if (command == "fonts")
            return RunFonts(args, streams);
        throw TUsageError("unknown command \"" + command + "\" (try --help)");
    } catch (const std::exception& e) {
        err << "plakarto-cli: " << e.what() << '\n';
    }
    return ExitError;
}

} // namespace nfo::cli
