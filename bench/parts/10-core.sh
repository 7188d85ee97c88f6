#!/bin/sh
# Composition, settings reading and the whole plakarto-cli process. Prints a
# Markdown section. Environment: BUILD (a build folder with -DPLAKARTO_BENCH=ON),
# ROOT (the repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
command -v hyperfine >/dev/null 2>&1 || apt-get install -y --no-install-recommends hyperfine >/dev/null 2>&1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$BUILD/bench/core_bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' > "$work/core.csv"

# Median real time of a benchmark, in microseconds, and its per-item time in nanoseconds.
micros() { awk -F, -v name="\"$1_median\"" '$1 == name { t = $3; u = $5; gsub(/"/, "", u);
    if (u == "ns") t /= 1000; if (u == "ms") t *= 1000; printf "%.2f", t }' "$work/core.csv"; }
per_line() { awk -F, -v name="\"$1_median\"" -v n="$2" '$1 == name { t = $3; u = $5; gsub(/"/, "", u);
    if (u == "us") t *= 1000; if (u == "ms") t *= 1000000; printf "%.1f", t / n }' "$work/core.csv"; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }

fresh=$(micros BM_ComposeFreshRecord)
settings=$(micros BM_ReadSettingsFourFullTexts)
banner=$(micros BM_BannerRows/pagga_ACME)
banner_long=$(micros BM_BannerRows/mono9_73_bytes)
l1=$(per_line BM_ComposeBodyLines/1000 1000)
l2=$(per_line BM_ComposeBodyLines/10000 10000)
l3=$(per_line BM_ComposeBodyLines/100000 100000)
ratio=$(awk -v a="$l1" -v b="$l2" -v c="$l3" 'BEGIN { lo = a; hi = a; if (b < lo) lo = b; if (c < lo) lo = c;
    if (b > hi) hi = b; if (c > hi) hi = c; printf "%.2f", hi / lo }')

"$BUILD/plakarto-cli" compose "$ROOT/examples/release.VRLP" -o "$work/example.nfo"
cd "$ROOT"
hyperfine -N --warmup 5 --min-runs 50 --export-csv "$work/cli.csv" \
    -n plakarto-cli "$BUILD/plakarto-cli compose examples/release.VRLP -o $work/out.nfo" \
    -n cp "cp $work/example.nfo $work/copy.nfo" \
    -n durable "dd if=$work/example.nfo of=$work/durable.nfo conv=fsync status=none" >/dev/null 2>&1
cli=$(awk -F, '$1 == "plakarto-cli" { printf "%.2f", $2 * 1000 }' "$work/cli.csv")
cp=$(awk -F, '$1 == "cp" { printf "%.2f", $2 * 1000 }' "$work/cli.csv")
cli_ratio=$(awk -v a="$cli" -v b="$cp" 'BEGIN { printf "%.2f", a / b }')
# plakarto-cli flushes what it writes and the folder; cp flushes nothing.
durable=$(awk -F, '$1 == "durable" { printf "%.2f", $2 * 1000 }' "$work/cli.csv")
durable_ratio=$(awk -v a="$cli" -v b="$durable" 'BEGIN { printf "%.2f", a / b }')

echo "## Composition and settings"
echo
echo "Google Benchmark medians of 5 repetitions (\`bench/CoreBench.cpp\`); whole processes with hyperfine (mean of at least 50 runs)."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| Compose the fresh record | $fresh µs | < 20 µs | $(verdict "$fresh" 20) |"
echo "| Compose, time per body line at 1,000 / 10,000 / 100,000 lines | $l1 / $l2 / $l3 ns | flat within 2x | $(verdict "$ratio" 2) (spread ${ratio}x) |"
echo "| Read a settings file with four 501-line fields | $settings µs | < 1000 µs | $(verdict "$settings" 1000) |"
echo "| Big-letter title rows, font loaded: pagga \"ACME\" / mono9, 73 bytes | $banner / $banner_long µs | < 1000 µs | $(verdict "$banner_long" 1000) |"
echo "| \`plakarto-cli compose\` of the example, whole process | $cli ms (cp: $cp ms) | within 3x of cp | $(verdict "$cli_ratio" 3) (${cli_ratio}x) |"
echo "| The same copy flushed to the disk (\`dd conv=fsync\`), for comparison: plakarto-cli against it | $durable ms | | ${durable_ratio}x |"
