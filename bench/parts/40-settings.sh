#!/bin/sh
# Settings files at scale: the settings benchmarks (bench/SettingsBench.cpp),
# then plakarto-cli against bench/compose_baseline.py, a plain Python script
# that composes the same sheet, on a file with four 100,000-line texts and on
# one with 50,000 other sections before ours, each run timed with
# /usr/bin/time -v, the two programs taking turns. Prints a Markdown section.
# Environment: BUILD (a build folder with -DPLAKARTO_BENCH=ON), ROOT (the
# repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
runs=5

missing=""
[ -x /usr/bin/time ] || missing="$missing time"
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
. "$ROOT/bench/install-missing.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli="$BUILD/plakarto-cli"
python="python3 $ROOT/bench/compose_baseline.py"

"$BUILD/bench/settings_bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' > "$work/bench.csv"

# Median CPU time of a benchmark in microseconds (the machine may be shared);
# per item in nanoseconds.
micros() { awk -F, -v name="\"$1_median\"" '$1 == name { t = $4; u = $5; gsub(/"/, "", u);
    if (u == "ns") t /= 1000; if (u == "ms") t *= 1000; if (u == "s") t *= 1000000; printf "%.1f", t }' "$work/bench.csv"; }
per_line() { awk -v t="$(micros "$1")" -v n="$2" 'BEGIN { printf "%.0f", t * 1000 / n }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }
at_least() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 >= limit + 0 ? "yes" : "**no**") }'; }

load501=$(micros BM_LoadSettingsFourTexts501)
visit501=$(micros BM_ParseAndVisitFourTexts501)
# Time per line at 1,000 to 1,000,000 lines, and the spread of the four.
lines() { for n in 1000 10000 100000 1000000; do per_line "$1/$n" "$n"; echo; done | paste -sd' '; }
spread() { echo "$1" | awk '{ lo = hi = $1; for (i = 2; i <= NF; ++i) { if ($i < lo) lo = $i; if ($i > hi) hi = $i }
    printf "%.2f", hi / lo }'; }
load_lines=$(lines BM_LoadSettingsTextLines)
visit_lines=$(lines BM_ParseAndVisitTextLines)
behind=$(awk -v t="$(micros BM_LoadSettingsBehind50000Sections)" 'BEGIN { printf "%.1f", t / 1000 }')

python3 "$ROOT/bench/make_settings.py" texts 100000 "$work/texts.VRLP"
python3 "$ROOT/bench/make_settings.py" sections 50000 "$work/sections.VRLP"
megabytes() { awk -v b="$(wc -c < "$1")" 'BEGIN { printf "%.1f", b / 1000000 }'; }

# One timed run: appends "label seconds cpu-seconds peak-KB" to runs.txt.
# Status 1 of a compose (a missing title picture) still counts as a sheet.
timed() {
    label="$1"
    shift
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || [ $? -eq 1 ]
    awk -v label="$label" -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i] }
        /User time/ { cpu += $2 } /System time/ { cpu += $2 }
        /Maximum resident set size/ { kb = $2 }
        END { printf "%s %.3f %.3f %d\n", label, s, cpu, kb }' "$work/time.txt" >> "$work/runs.txt"
}

cd "$ROOT"
i=0
while [ "$i" -lt "$runs" ]; do
    timed cli-texts "$cli" compose "$work/texts.VRLP" -o "$work/texts-cli.nfo"
    timed py-texts $python "$work/texts.VRLP" -o "$work/texts-py.nfo"
    rm -f "$work/saved.VRLP"
    timed cli-settings "$cli" settings "$work/texts.VRLP" -o "$work/saved.VRLP"
    timed cli-sections "$cli" compose "$work/sections.VRLP" -o "$work/sections-cli.nfo"
    timed py-sections $python "$work/sections.VRLP" -o "$work/sections-py.nfo"
    i=$((i + 1))
done

# Median of a column (2 wall seconds, 3 CPU seconds, 4 peak KiB) over the runs of a label;
# peaks are shown in MB of 10^6 bytes, as the file sizes are.
median() { awk -v label="$1" -v col="$2" '$1 == label { print $col }' "$work/runs.txt" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v v="$(median "$1" 2)" 'BEGIN { printf "%.2f", v }'; }
cpu() { awk -v v="$(median "$1" 3)" 'BEGIN { printf "%.2f", v }'; }
peak() { awk -v v="$(median "$1" 4)" 'BEGIN { printf "%.0f", v * 1.024 / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
same() { cmp -s "$1" "$2" && echo "byte for byte the same" || echo "**different**"; }

texts_mb=$(megabytes "$work/texts.VRLP")
sections_kb=$(awk -v b="$(wc -c < "$work/sections.VRLP")" 'BEGIN { printf "%.0f", b / 1000 }')
speedup=$(ratio "$(seconds py-texts)" "$(seconds cli-texts)")
compose_peak=$(ratio "$(peak cli-texts)" "$texts_mb")
settings_peak=$(ratio "$(peak cli-settings)" "$texts_mb")
sections_speedup=$(ratio "$(seconds py-sections)" "$(seconds cli-sections)")

echo "## Settings files at scale"
echo
echo "Google Benchmark medians of 5 repetitions, CPU time (\`bench/SettingsBench.cpp\`, from bytes in memory, parse included);" \
    "whole processes timed with \`/usr/bin/time -v\`, median of $runs runs in turns (Python $(python3 -c 'import platform; print(platform.python_version())'))." \
    "The files come from \`bench/make_settings.py\`: four texts of 100,000 lines ($texts_mb MB), and 50,000 other sections before ours" \
    "with numbered keys near index 50,000 ($sections_kb KB)."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| Load a settings file with four 501-line texts | $load501 µs | < 50 µs | $(verdict "$load501" 50) |"
echo "| Parse it and visit every entry (the profile alone) | $visit501 µs | | |"
echo "| Load, time per text line at 1,000 / 10,000 / 100,000 / 1,000,000 lines | $(echo "$load_lines" | sed 's| | / |g') ns | flat within 2x | $(verdict "$(spread "$load_lines")" 2) (spread $(spread "$load_lines")x) |"
echo "| Parse and visit (the profile alone), time per text line, same sizes | $(echo "$visit_lines" | sed 's| | / |g') ns | | (spread $(spread "$visit_lines")x) |"
echo "| Parse and load the file with 50,000 sections before ours | $behind ms | linear | |"
echo
echo "| Whole process | plakarto-cli | \`compose_baseline.py\` | Target | Met |"
echo "|---|---:|---:|---:|---|"
echo "| \`compose\`, four 100,000-line texts: time (CPU) | $(seconds cli-texts) s ($(cpu cli-texts) s) | $(seconds py-texts) s ($(cpu py-texts) s) | 15x faster | $(at_least "$speedup" 15) (${speedup}x) |"
echo "| \`compose\`, four 100,000-line texts: peak memory | $(peak cli-texts) MB (${compose_peak}x the file) | $(peak py-texts) MB | within 3x the file | $(verdict "$compose_peak" 3.0001) |"
echo "| \`settings\` of it to a new file: time (CPU), peak memory | $(seconds cli-settings) s ($(cpu cli-settings) s), $(peak cli-settings) MB (${settings_peak}x the file) | | within 3x the file | $(verdict "$settings_peak" 3.0001) |"
echo "| \`compose\`, 50,000 sections before ours: time (CPU) | $(seconds cli-sections) s ($(cpu cli-sections) s) | $(seconds py-sections) s ($(cpu py-sections) s) | faster | $(at_least "$sections_speedup" 1) (${sections_speedup}x) |"
echo
echo "Sheets of the two programs: $(same "$work/texts-cli.nfo" "$work/texts-py.nfo") (100,000-line texts)," \
    "$(same "$work/sections-cli.nfo" "$work/sections-py.nfo") (50,000 sections)."
