#!/bin/sh
# Settings files at scale: the settings benchmarks (bench/SettingsBench.cpp),
# then plakarto-cli against bench/compose_baseline.py, a plain Python script
# that composes the same sheet, on a file with four 100,000-line texts and on
# one with 50,000 other sections before ours, each run timed with
# /usr/bin/time -v, the programs taking turns; then one run each on inputs of
# 64 MB. Prints a Markdown section.
# Environment: BUILD (a build folder with -DPLAKARTO_BENCH=ON), ROOT (the
# repository); OLD_BUILD, if set, a build of an earlier settings loader with
# the same bench/SettingsBench.cpp, measured in the same run beside this one,
# and OLD_LABEL what that build is (for the page):
#   git archive COMMIT | tar -x -C old && cp bench/SettingsBench.cpp old/bench/
#   cmake -S old -B old/build -DPLAKARTO_BENCH=ON -DPLAKARTO_GUI=OFF -DBUILD_TESTING=OFF
#   cmake --build old/build --target settings_bench plakarto-cli
#   OLD_BUILD=old/build sh bench/run.sh
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
runs=5

missing=""
[ -x /usr/bin/time ] || missing="$missing time"
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
. "$ROOT/bench/install-missing.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python="python3 $ROOT/bench/compose_baseline.py"
builds="new"
[ -n "${OLD_BUILD:-}" ] && builds="old new"
build_of() { [ "$1" = old ] && echo "$OLD_BUILD" || echo "$BUILD"; }

for b in $builds; do
    "$(build_of "$b")/bench/settings_bench" --benchmark_format=csv --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' > "$work/bench-$b.csv"
done

# Median CPU time of a benchmark of build $1 in microseconds (the machine may
# be shared); per item in nanoseconds.
micros() { awk -F, -v name="\"$2_median\"" '$1 == name { t = $4; u = $5; gsub(/"/, "", u);
    if (u == "ns") t /= 1000; if (u == "ms") t *= 1000; if (u == "s") t *= 1000000; printf "%.1f", t }' "$work/bench-$1.csv"; }
per_item() { awk -v t="$(micros "$1" "$2")" -v n="$3" 'BEGIN { printf "%.0f", t * 1000 / n }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }
at_least() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 >= limit + 0 ? "yes" : "**no**") }'; }
# Times per item of a benchmark at several sizes, and the spread of them.
per_items() { for n in $3; do per_item "$1" "$2/$n" "$n"; echo; done | paste -sd' ' | sed 's| | / |g'; }
spread() { echo "$1" | tr -d '/' | awk '{ lo = hi = $1; for (i = 2; i <= NF; ++i) { if ($i < lo) lo = $i; if ($i > hi) hi = $i }
    printf "%.2f", hi / lo }'; }
# A cell for the earlier loader: its figure, or a dash when there is none.
old_cell() { if [ -n "${OLD_BUILD:-}" ]; then "$@"; else echo "–"; fi; }

line_sizes="1000 10000 100000 1000000"
section_sizes="12500 25000 50000 100000"
load501=$(micros new BM_LoadSettingsFourTexts501)
load_lines=$(per_items new BM_LoadSettingsTextLines "$line_sizes")
behind=$(per_items new BM_LoadSettingsBehindSections "$section_sizes")
save_lines=$(per_items new BM_SaveSettingsNewTextLines "$line_sizes")
# Saving over keys aimed at one bucket of the earlier index, and over random keys.
aimed_cell() { echo "$(micros "$1" BM_SaveOverAimedKeys) / $(micros "$1" BM_SaveOverRandomKeys)"; }
aimed_ratio() { ratio "$(micros "$1" BM_SaveOverAimedKeys)" "$(micros "$1" BM_SaveOverRandomKeys)"; }

python3 "$ROOT/bench/make_settings.py" texts 100000 "$work/texts.VRLP"
python3 "$ROOT/bench/make_settings.py" sections 50000 "$work/sections.VRLP"
python3 "$ROOT/bench/make_settings.py" headers 64000000 "$work/headers.VRLP"
python3 "$ROOT/bench/make_settings.py" keys 64000000 "$work/keys.VRLP"
python3 "$ROOT/bench/make_settings.py" lonecr 64000000 "$work/lonecr.VRLP"
size() { wc -c < "$1"; }
megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1000000 }'; }
printf '[Vorlane]\r\nTitle-Title=X\r\n' > "$work/tiny.VRLP"

# One timed run: appends "label seconds cpu-seconds peak-KB status" to runs.txt.
# Status 1 of a compose (a missing title picture) still counts as a sheet.
timed() {
    label="$1"
    shift
    status=0
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || status=$?
    awk -v label="$label" -v status="$status" -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i] }
        /User time/ { cpu += $2 } /System time/ { cpu += $2 }
        /Maximum resident set size/ { kb = $2 }
        END { printf "%s %.3f %.3f %d %d\n", label, s, cpu, kb, status }' "$work/time.txt" >> "$work/runs.txt"
}

cd "$ROOT"
i=0
while [ "$i" -lt "$runs" ]; do
    for b in $builds; do
        cli="$(build_of "$b")/plakarto-cli"
        timed "$b-texts" "$cli" compose "$work/texts.VRLP" -o "$work/texts-$b.nfo"
        rm -f "$work/saved-$b.VRLP"
        timed "$b-settings" "$cli" settings "$work/texts.VRLP" -o "$work/saved-$b.VRLP"
        cp "$work/texts.VRLP" "$work/over-$b.VRLP"
        timed "$b-over" "$cli" settings "$work/texts.VRLP" -o "$work/over-$b.VRLP"
        timed "$b-sections" "$cli" compose "$work/sections.VRLP" -o "$work/sections-$b.nfo"
    done
    timed py-texts $python "$work/texts.VRLP" -o "$work/texts-py.nfo"
    timed py-sections $python "$work/sections.VRLP" -o "$work/sections-py.nfo"
    # The floor of a compose: the settings file read whole and the sheet's
    # bytes written from one buffer, nothing parsed or composed.
    timed floor-texts sh -c \
        "dd if='$work/texts.VRLP' of=/dev/null bs=64M status=none && dd if='$work/texts-py.nfo' of='$work/floor.nfo' bs=64M status=none"
    i=$((i + 1))
done
# The inputs of 64 MB, once each: a file of nothing but section headers, one
# of distinct keys in our section saved over, one of lone CR breaks saved over
# a copy of itself.
for b in $builds; do
    cli="$(build_of "$b")/plakarto-cli"
    timed "$b-tiny" "$cli" compose "$work/tiny.VRLP" -o "$work/tiny.nfo"
    timed "$b-headers" "$cli" compose "$work/headers.VRLP" -o "$work/headers.nfo"
    cp "$work/keys.VRLP" "$work/keys-$b.VRLP"
    timed "$b-keys" "$cli" settings "$work/keys.VRLP" -o "$work/keys-$b.VRLP"
    rm -f "$work/keys-$b.VRLP"
    cp "$work/lonecr.VRLP" "$work/lonecr-$b.VRLP"
    timed "$b-lonecr" "$cli" settings "$work/lonecr.VRLP" -o "$work/lonecr-$b.VRLP"
    size "$work/lonecr-$b.VRLP" > "$work/lonecr-$b.size"
    rm -f "$work/lonecr-$b.VRLP"
done

# Median of a column (2 wall seconds, 3 CPU seconds, 4 peak KiB, 5 status) over
# the runs of a label; peaks are shown in MB of 10^6 bytes, as the file sizes are.
median() { awk -v label="$1" -v col="$2" '$1 == label { print $col }' "$work/runs.txt" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v v="$(median "$1" 2)" 'BEGIN { printf "%.2f", v }'; }
cpu() { awk -v v="$(median "$1" 3)" 'BEGIN { printf "%.2f", v }'; }
peak() { awk -v v="$(median "$1" 4)" 'BEGIN { printf "%.0f", v * 1.024 / 1000 }'; }
status() { awk -v v="$(median "$1" 5)" 'BEGIN { printf "%d", v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
same() { cmp -s "$1" "$2" && echo "byte for byte the same" || echo "**different**"; }
# Bytes of peak memory above a run on a tiny file, per item.
per_thing() { awk -v p="$(median "$1-$2" 4)" -v base="$(median "$1-tiny" 4)" -v n="$3" \
    'BEGIN { printf "%.0f", (p - base) * 1024 / n }'; }

texts_mb=$(megabytes "$(size "$work/texts.VRLP")")
sections_kb=$(awk -v b="$(size "$work/sections.VRLP")" 'BEGIN { printf "%.0f", b / 1000 }')
headers=$(($(size "$work/headers.VRLP") / 3))
keys=$(($(grep -c . "$work/keys.VRLP") - 1))
speedup() { ratio "$(cpu py-texts)" "$(cpu "$1-texts")"; }
compose_peak() { ratio "$(peak "$1-texts")" "$texts_mb"; }
settings_peak() { ratio "$(peak "$1-settings")" "$texts_mb"; }
settings_cpu() { ratio "$(cpu "$1-settings")" "$(cpu "$1-texts")"; }
# Saving over a copy of the file: the old file and the new one are the same size.
over_peak() { ratio "$(peak "$1-over")" "$(awk -v m="$texts_mb" 'BEGIN { print 2 * m }')"; }
sections_speedup() { ratio "$(seconds py-sections)" "$(seconds "$1-sections")"; }
time_cell() { echo "$(seconds "$1") s ($(cpu "$1") s)"; }
lonecr_cell() { echo "exit $(status "$1-lonecr"), $(megabytes "$(cat "$work/lonecr-$1.size")") MB left, peak $(peak "$1-lonecr") MB"; }

echo "## Settings files at scale"
echo
echo "Google Benchmark medians of 5 repetitions, CPU time (\`bench/SettingsBench.cpp\`, from bytes in memory, parse included);" \
    "whole processes timed with \`/usr/bin/time -v\`, median of $runs runs in turns (Python $(python3 -c 'import platform; print(platform.python_version())'))," \
    "the inputs of 64 MB once each. The files come from \`bench/make_settings.py\`: four texts of 100,000 lines ($texts_mb MB)," \
    "50,000 other sections before ours with numbered keys near index 50,000 ($sections_kb KB), and three of 64 MB." \
    "\`plakarto-cli\` maps a settings file of 1 MiB or more from the file system's cache rather than reading it into fresh memory, and writes a text sheet as it is made, in pieces of 64 KiB; its peak resident memory counts the file's mapped pages." \
    "${OLD_LABEL:-The earlier loader (a parser that split sections lazily, its own hash table and a second path for saved texts)} is measured in the same run where shown."
echo
echo "| Measure | Earlier loader | This loader | Target | Met |"
echo "|---|---:|---:|---:|---|"
echo "| Load a settings file with four 501-line texts | $(old_cell micros old BM_LoadSettingsFourTexts501) µs | $load501 µs | < 150 µs | $(verdict "$load501" 150) |"
echo "| Load, time per text line at 1,000 / 10,000 / 100,000 / 1,000,000 lines | $(old_cell per_items old BM_LoadSettingsTextLines "$line_sizes") ns | $load_lines ns | flat within 2x | $(verdict "$(spread "$load_lines")" 2) (spread $(spread "$load_lines")x) |"
echo "| Load behind 12,500 / 25,000 / 50,000 / 100,000 other sections, time per section | $(old_cell per_items old BM_LoadSettingsBehindSections "$section_sizes") ns | $behind ns | linear (flat within 2x) | $(verdict "$(spread "$behind")" 2) (spread $(spread "$behind")x) |"
echo "| Save four 501-line texts over the same file (parse, store, serialise) | $(old_cell micros old BM_SaveSettingsFourTexts501) µs | $(micros new BM_SaveSettingsFourTexts501) µs | | |"
echo "| Save to a new profile, time per text line at 1,000 / 10,000 / 100,000 / 1,000,000 lines | $(old_cell per_items old BM_SaveSettingsNewTextLines "$line_sizes") ns | $save_lines ns | flat within 2x | $(verdict "$(spread "$save_lines")" 2) (spread $(spread "$save_lines")x) |"
echo "| Save over 10,000 keys aimed at one bucket of the earlier index / over 10,000 random keys | $(old_cell aimed_cell old) µs ($(old_cell aimed_ratio old)x) | $(aimed_cell new) µs ($(aimed_ratio new)x) | within 2x of random keys | $(verdict "$(aimed_ratio new)" 2) |"
echo
echo "| Whole process | Earlier loader | This loader | \`compose_baseline.py\` | Target | Met |"
echo "|---|---:|---:|---:|---:|---|"
echo "| \`compose\`, four 100,000-line texts: time (CPU) | $(old_cell time_cell old-texts) | $(time_cell new-texts) | $(time_cell py-texts) | 15x less CPU | $(at_least "$(speedup new)" 15) ($(speedup new)x) |"
echo "| The floor of that compose (read the file, write the sheet's bytes from one buffer, with \`dd\`): CPU | | $(cpu floor-texts) s | $(cpu py-texts) s | | the most any compose can gain here: $(ratio "$(cpu py-texts)" "$(cpu floor-texts)")x |"
echo "| \`compose\`, four 100,000-line texts: peak memory | $(old_cell peak old-texts) MB | $(peak new-texts) MB ($(compose_peak new)x the file) | $(peak py-texts) MB | within 3x the file | $(verdict "$(compose_peak new)" 3.0001) |"
echo "| \`settings\` of it to a new file: time (CPU), peak memory | $(old_cell time_cell old-settings), $(old_cell peak old-settings) MB ($(old_cell settings_peak old)x the file) | $(time_cell new-settings), $(peak new-settings) MB ($(settings_peak new)x the file) | | within 2x the file | $(verdict "$(settings_peak new)" 2.0001) |"
echo "| \`settings\` of it to a new file: CPU against \`compose\` of it | $(old_cell settings_cpu old)x | $(settings_cpu new)x | | within 2x | $(verdict "$(settings_cpu new)" 2.0001) |"
echo "| \`settings\` of it over a copy of it: time (CPU), peak memory | $(old_cell time_cell old-over), $(old_cell peak old-over) MB | $(time_cell new-over), $(peak new-over) MB ($(over_peak new)x old + new file) | | within 3x old + new file | $(verdict "$(over_peak new)" 3.0001) |"
echo "| \`compose\`, 50,000 sections before ours: time (CPU) | $(old_cell time_cell old-sections) | $(time_cell new-sections) | $(time_cell py-sections) | faster | $(at_least "$(sections_speedup new)" 1) ($(sections_speedup new)x) |"
echo "| 64 MB of \`[\` lines ($headers sections), \`compose\`: peak memory, per section | $(old_cell peak old-headers) MB, $(old_cell per_thing old headers "$headers") bytes | $(peak new-headers) MB, $(per_thing new headers "$headers") bytes | | a few times its 3 bytes | |"
echo "| 64 MB of $keys distinct keys in our section, \`settings\` over it: peak memory, per key | $(old_cell peak old-keys) MB, $(old_cell per_thing old keys "$keys") bytes | $(peak new-keys) MB, $(per_thing new keys "$keys") bytes | | | |"
echo "| 64 MB of lone CR lines in our section, \`settings\` over a copy of it | $(old_cell lonecr_cell old) | $(lonecr_cell new) | | refused, not larger than a reader takes | $([ "$(status new-lonecr)" = 2 ] && echo yes || echo "**no**") |"
echo
echo "Sheets of this loader and the Python script: $(same "$work/texts-new.nfo" "$work/texts-py.nfo") (100,000-line texts)," \
    "$(same "$work/sections-new.nfo" "$work/sections-py.nfo") (50,000 sections)."
if [ -n "${OLD_BUILD:-}" ]; then
    echo "Files of the two loaders: $(same "$work/saved-old.VRLP" "$work/saved-new.VRLP") (\`settings\` to a new file)," \
        "$(same "$work/over-old.VRLP" "$work/over-new.VRLP") (over a copy)."
fi
