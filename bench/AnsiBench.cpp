#include "core/Cp437.h"
#include "core/PictureImport.h"
#include "files/AnsiPlayer.h"

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using namespace nfo;

namespace {

// About 1 MB of colourful ANSI art: 80-column rows of blocks, shades and
// letters, a colour change every few cells and a cursor move now and then,
// as art editors write them.
const std::string& MegabyteOfArt()
{
    static const std::string art = [] {
        const char glyphs[] = "\xDB\xDB\xB0\xB1\xB2\xDC\xDF\xDD\xDE  ab";
        std::uint32_t seed = 1;
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1103515245 + 12345;
            return (seed >> 16) % n;
        };
        std::string out = "\x1B[0m\x1B[2J";
        while (out.size() < 1024 * 1024) {
            int column = 0;
            bool full = false;
            while (column < 80) {
                if (next(4) == 0) {
                    out += "\x1B[" + std::to_string(next(2)) + ';' + std::to_string(30 + next(8)) + ';' +
                           std::to_string(40 + next(8)) + 'm';
                }
                if (next(16) == 0) {
                    const int skip = 1 + static_cast<int>(next(4));
                    out += "\x1B[" + std::to_string(skip) + 'C';
                    column += skip;
                    full = false;
                    continue;
                }
                out += glyphs[next(sizeof glyphs - 1)];
                full = ++column == 80;
            }
            // A glyph in the last column needs no break after it: the PC's
            // screen has moved on to the next row.
            out += full ? "\x1B[0m" : "\x1B[0m\r\n";
        }
        return out;
    }();
    return art;
}

void BM_ImportAnsiPicture(benchmark::State& state)
{
    const std::string& art = MegabyteOfArt();
    std::size_t rows = 0;
    for (auto _ : state) {
        const TPictureImport picture = ImportPicture(art, PlayAnsi);
        benchmark::DoNotOptimize(picture.Bytes.data());
        rows = static_cast<std::size_t>(std::count(picture.Bytes.begin(), picture.Bytes.end(), '\n'));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ImportAnsiPicture)->Unit(benchmark::kMillisecond);

// 1 MiB of one sequence that moves or erases a whole screen of 1000 columns
// (SAUCE width) in a scroll region, as a hostile file repeats it: the import
// stops at its budget of work.
void BM_ImportHostileAnsi(benchmark::State& state, std::string_view unit)
{
    std::string file = "\x1B[1;25r";
    while (file.size() + unit.size() <= 1024 * 1024)
        file += unit;
    std::string sauce = "SAUCE00" + std::string(87, ' ');
    sauce += std::string{'\x01', '\x01', '\xE8', '\x03'};
    sauce.resize(128, '\0');
    file += '\x1A' + sauce;
    bool refused = false;
    for (auto _ : state) {
        const TPictureImport picture = ImportPicture(file, PlayAnsi);
        refused = picture.Error.has_value();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    // A label, not a counter: the CSV report wants the same counters in every row.
    state.SetLabel(refused ? "refused" : "played");
}
BENCHMARK_CAPTURE(BM_ImportHostileAnsi, ReverseIndex, "\x1BM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportHostileAnsi, InsertLine, "\x1B[L")->Unit(benchmark::kMillisecond);

int DropLine(int, const VTermScreenCell*, void*)
{
    return 1;
}

// libvterm alone: the same art as the UTF-8 it is fed, on the same screen, rows
// that scroll off taken but not kept.
void BM_LibvtermAlone(benchmark::State& state)
{
    const std::string& art = MegabyteOfArt();
    std::string utf8;
    for (char c : art) {
        const auto byte = static_cast<unsigned char>(c);
        // These bytes steer the terminal and must stay as they are; the rest becomes UTF-8
        // characters.
        if (byte == '\r' || byte == '\n' || byte == '\t' || byte == 0x1B)
            utf8 += c;
        else
            AppendUtf8(utf8, Cp437ToUnicode(byte));
    }
    VTermScreenCallbacks callbacks{};
    callbacks.sb_pushline = &DropLine;
    for (auto _ : state) {
        // A fresh terminal per iteration keeps the screen of one pass out of the next; vterm_free
        // releases its screen too.
        VTerm* term = vterm_new(25, 80);
        vterm_set_utf8(term, 1);
        VTermScreen* screen = vterm_obtain_screen(term);
        vterm_screen_set_callbacks(screen, &callbacks, nullptr);
        vterm_screen_reset(screen, 1);
        vterm_input_write(term, utf8.data(), utf8.size());
        vterm_free(term);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_LibvtermAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
