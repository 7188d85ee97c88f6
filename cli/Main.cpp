#include "CliSupport.h"
#include "Commands.h"

#include "FileIo.h"

#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view Usage = R"(Usage:
  plakarto-cli compose [SETTINGS] [-o OUT] [--set KEY=VALUE]... [--text KEY=FILE]...
                       [--utf8] [--png OUT.png [--scale N]]
  plakarto-cli settings [SETTINGS] [--set KEY=VALUE]... [--text KEY=FILE]... -o OUT.VRLP
  plakarto-cli render [FILE.nfo|-] -o OUT.png [--scale N]

compose   Composes the NFO sheet of a settings file (or of a new record) and
          writes its bytes to OUT exactly as named, or to standard output
          without -o or with -o -. --utf8 writes each byte as its code page 437
          glyph in UTF-8; --png draws the sheet as a PNG picture instead.
settings  Writes the loaded and overridden record as a settings file.
render    Draws an NFO file (or standard input) as a PNG picture: 8 x 16 pixel
          cells times --scale (1 to 4), white on black, one row per line, at
          least 78 columns wide. Limits (render and --png): 1000 columns,
          500 megapixels, 8 MiB of input; beyond them nothing is written.

  --set KEY=VALUE   sets a field by its settings-file key, for example
                    Release-Version=1.2, Title-Text=0, Release-Tools=1, OA=0
  --text KEY=FILE   fills a multi-line field from the lines of a text file:
                    Information-Text, Install-Text, Greethings-Text or
                    Title-CustomText
  --help, --version

Exit status: 0 done, 1 written but the title picture was missing, 2 error
(nothing written).
)";

} // namespace

int main(int argc, char** argv)
{
    using namespace nfo::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << Usage;
        return ExitError;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (command == "--version") {
        std::cout << "plakarto-cli 1.0\n";
        return ExitOk;
    }
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return ExitOk;
        }
    try {
        if (command == "compose")
            return RunCompose(args);
        if (command == "settings")
            return RunSettings(args);
        if (command == "render")
            return RunRender(args);
        throw TUsageError("unknown command \"" + command + "\" (try --help)");
    } catch (const TUsageError& e) {
        std::cerr << "plakarto-cli: " << e.what() << '\n';
    } catch (const nfo::TFileError& e) {
        std::cerr << "plakarto-cli: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "plakarto-cli: " << e.what() << '\n';
    }
    return ExitError;
}
