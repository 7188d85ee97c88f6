/*
 * Times composing a sheet from an empty record and from long body texts, reading a settings file
 * from disk, and drawing banner rows. Records, files and fonts are prepared before the timed
 * loops, except in the first benchmark, where a new record is part of the measured work.
 * DoNotOptimize keeps the compiler from dropping results that nothing else reads.
 */
#include "files/BannerFont.h"
#include "files/ComposeSheet.h"
#include "files/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace nfo;

namespace {

void BM_ComposeFreshRecord(benchmark::State& state)
{
    // The document is reused across iterations, so after the first pass the figure covers
    // composing into one that has been used before.
    TNfoDocument doc;
    TComposeSink quiet;
    for (auto _ : state) {
        TNfoProject project;
        ComposeSheet(doc, project, quiet);
        benchmark::DoNotOptimize(doc.Text().data());
    }
}
BENCHMARK(BM_ComposeFreshRecord);

// Time per body line: the figures for 1,000 to 100,000 lines should stay flat.
void BM_ComposeBodyLines(benchmark::State& state)
{
    TNfoProject project;
    const std::string line = "A description line of a usual length, with some words in it.\r\n";
    for (int i = 0; i < state.range(0); ++i)
        project.InformationText += line;
    TNfoDocument doc;
    TComposeSink quiet;
    for (auto _ : state) {
        ComposeSheet(doc, project, quiet);
        benchmark::DoNotOptimize(doc.Text().data());
    }
    // Counting body lines as items gives a rate per line: 10 iterations at 1,000 lines count as
    // 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComposeBodyLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ReadSettingsFourFullTexts(benchmark::State& state)
{
    TNfoProject project;
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "  line " + std::to_string(i) + " of a multi-line field\r\n";
    // Gives each of the four fields its own copy of the 500 lines, 2,000 in total.
    project.InformationText = project.InstallText = project.GreetingsText = project.TitleCustomText = text;
    const std::string file = (std::filesystem::temp_directory_path() / "plakarto-bench.VRLP").string();
    // Clears what a broken-off run may have left, so the write starts without an old file.
    std::remove(file.c_str());
    WriteSettingsFile(project, file);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSettingsFile(file));
    std::remove(file.c_str());
}
BENCHMARK(BM_ReadSettingsFourFullTexts)->Unit(benchmark::kMicrosecond);

// The banner rows of a title in a font loaded before the timing starts, as
// the window draws them on every keystroke.
void BM_BannerRows(benchmark::State& state, const char* font, const char* title)
{
    const TBannerFont& banner = TBannerFont::Load(font);
    for (auto _ : state)
        benchmark::DoNotOptimize(banner.Rows(title));
}
BENCHMARK_CAPTURE(BM_BannerRows, pagga_ACME, "pagga", "ACME")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BannerRows, standard_ACME, "standard", "ACME")->Unit(benchmark::kMicrosecond);
// The longest name the window takes, in one of the largest fonts.
BENCHMARK_CAPTURE(BM_BannerRows, mono9_73_bytes, "mono9",
                  "ACME RELEASE GROUP PRESENTS THE FINEST SOFTWARE OF THE YEAR, NOW AND EVER")
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
