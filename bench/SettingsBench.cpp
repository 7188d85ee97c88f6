// Settings files at scale: parse plus load of the record, from bytes in memory
// (the copy into the profile stands in for the file read).

#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace nfo;

namespace {

constexpr std::string_view TextPrefixes[] = {"Information-Text (", "Install-Text (", "Greethings-Text (",
                                             "Title-CustomText ("};

void AppendEntry(std::string& out, std::string_view key, std::string_view value)
{
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

void AppendNumbered(std::string& out, std::string_view prefix, std::size_t index, std::string_view value)
{
    out += prefix;
    out += std::to_string(index);
    out += ")=";
    out += value;
    out += "\r\n";
}

// The section as a save writes it: the scalar keys, then each text with
// `lines[k]` lines and its empty closing key.
std::string SettingsSectionBytes(const std::size_t (&lines)[4])
{
    std::string out = "[Vorlane]\r\n";
    for (const TSettingsKey& key : SettingsKeys)
        if (key.Kind == TSettingsKind::Text)
            AppendEntry(out, key.Key, "Value of " + std::string(key.Key));
    AppendEntry(out, "Title-Text", "1");
    AppendEntry(out, "Release-Tools", "1");
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < lines[k]; ++i)
            AppendNumbered(out, TextPrefixes[k], i,
                           "Line " + std::to_string(i) + " of the text: the quick brown fox jumps over the lazy dog");
        AppendNumbered(out, TextPrefixes[k], lines[k], "");
    }
    AppendEntry(out, "OA", "1");
    return out;
}

void Load(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        TNfoProject project = LoadSettings(TProfile::Parse(std::string_view(bytes)));
        benchmark::DoNotOptimize(project.InformationText.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Four texts of 500 lines: keys 0 to 500 of each, what a save of full fields writes.
void BM_LoadSettingsFourTexts501(benchmark::State& state)
{
    Load(state, SettingsSectionBytes({500, 500, 500, 500}));
}
BENCHMARK(BM_LoadSettingsFourTexts501)->Unit(benchmark::kMicrosecond);

// Time per text line: the figures from 1,000 to 1,000,000 lines should stay flat.
void BM_LoadSettingsTextLines(benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    Load(state, SettingsSectionBytes({lines, 0, 0, 0}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSettingsTextLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// Other sections before ours, whose texts hold a first line and lines near
// the index of the number of sections: every look-up must not walk the
// sections before ours, so the time per section stays flat.
std::string BytesBehindSections(std::size_t sections)
{
    std::string out;
    for (std::size_t i = 0; i < sections; ++i) {
        out += "[Sec";
        out += std::to_string(i);
        out += "]\r\n";
    }
    out += "[Vorlane]\r\n";
    for (const TSettingsKey& key : SettingsKeys)
        if (key.Kind == TSettingsKind::Text)
            AppendEntry(out, key.Key, "Value of " + std::string(key.Key));
    for (std::string_view prefix : TextPrefixes) {
        AppendNumbered(out, prefix, 0, "The first line");
        for (std::size_t i = sections - 10; i < sections; ++i)
            AppendNumbered(out, prefix, i, "A line near the end");
    }
    return out;
}

void BM_LoadSettingsBehindSections(benchmark::State& state)
{
    Load(state, BytesBehindSections(static_cast<std::size_t>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSettingsBehindSections)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A save over an existing file with four full texts: parse, store every key, serialise.
void BM_SaveSettingsFourTexts501(benchmark::State& state)
{
    const std::string bytes = SettingsSectionBytes({500, 500, 500, 500});
    const TNfoProject project = LoadSettings(TProfile::Parse(std::string_view(bytes)));
    for (auto _ : state) {
        TProfile profile = TProfile::Parse(std::string_view(bytes));
        StoreSettings(profile, project);
        std::string out = profile.Serialize();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SaveSettingsFourTexts501)->Unit(benchmark::kMicrosecond);

// Saving a record with one text of N lines to a new profile: the key index
// and the lines are sized once per text, so the time per line stays flat.
void BM_SaveSettingsNewTextLines(benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const TNfoProject project = LoadSettings(TProfile::Parse(SettingsSectionBytes({lines, 0, 0, 0})));
    for (auto _ : state) {
        TProfile profile;
        StoreSettings(profile, project);
        profile.SerializeTo([](std::string_view piece) { benchmark::DoNotOptimize(piece.data()); });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSettingsNewTextLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

constexpr std::size_t KeysSavedOver = 10000;
constexpr std::string_view KeyAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t KeyLength = 7;

// Keys that the earlier index put into one bucket: it hashed them with the
// unseeded FNV-1a of their folded bytes into a std::unordered_map sized for
// the section's lines. Names tried in turn until enough share a bucket made a
// save over them take time in the square of their number.
std::string KeysAimedAtTheEarlierIndex(std::size_t count)
{
    std::unordered_map<std::string_view, std::size_t> earlier;
    earlier.reserve(count);
    const std::uint64_t buckets = earlier.bucket_count();
    std::string out = "[Vorlane]\r\n";
    std::size_t digits[KeyLength] = {};
    std::uint64_t states[KeyLength + 1] = {0xCBF29CE484222325ull};
    std::size_t stale = 0; // the first name position whose state is to be worked out again
    for (std::size_t found = 0; found < count;) {
        for (; stale < KeyLength; ++stale)
            states[stale + 1] = (states[stale] ^ static_cast<unsigned char>(KeyAlphabet[digits[stale]])) * 0x100000001B3ull;
        if (states[KeyLength] % buckets == 0) {
            for (const std::size_t digit : digits)
                out += KeyAlphabet[digit];
            out += "=\r\n";
            ++found;
        }
        stale = KeyLength - 1;
        while (++digits[stale] == KeyAlphabet.size())
            digits[stale--] = 0;
    }
    return out;
}

std::string RandomKeys(std::size_t count)
{
    std::mt19937_64 random(1);
    std::string out = "[Vorlane]\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < KeyLength; ++c)
            out += KeyAlphabet[random() % KeyAlphabet.size()];
        out += "=\r\n";
    }
    return out;
}

// An empty record saved over a file of nothing but keys: parse, store, serialise.
void SaveOver(benchmark::State& state, const std::string& bytes)
{
    const TNfoProject project;
    for (auto _ : state) {
        TProfile profile = TProfile::Parse(std::string_view(bytes));
        StoreSettings(profile, project);
        std::string out = profile.Serialize();
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SaveOverAimedKeys(benchmark::State& state)
{
    static const std::string bytes = KeysAimedAtTheEarlierIndex(KeysSavedOver);
    SaveOver(state, bytes);
}
BENCHMARK(BM_SaveOverAimedKeys)->Unit(benchmark::kMicrosecond);

void BM_SaveOverRandomKeys(benchmark::State& state)
{
    static const std::string bytes = RandomKeys(KeysSavedOver);
    SaveOver(state, bytes);
}
BENCHMARK(BM_SaveOverRandomKeys)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Blocks of any size from the heap, kept there between iterations: glibc
    // would map each block over 32 MB afresh, and the figures at 1,000,000
    // lines would count the machine's page faults on every iteration where
    // the smaller sizes reuse warm memory. The whole-process figures of the
    // benchmark page keep those costs.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
