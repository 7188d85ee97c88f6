#!/bin/sh
# The SVG, PDF and HTML exports of a sheet beside its PNG export: plakarto-cli
# render into each format, as whole processes, side by side in one hyperfine
# run per sheet. Prints a Markdown section. Environment: BUILD (a build folder
# with plakarto-cli), ROOT (the repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
cli="$BUILD/plakarto-cli"

missing=""
command -v hyperfine >/dev/null 2>&1 || missing="$missing hyperfine"
. "$ROOT/bench/install-missing.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. "$ROOT/bench/sheets.sh"

# Mean seconds of a command from hyperfine's CSV export: wall time, and CPU
# time (user and system).
mean() { awk -F, -v name="$2" '$1 == name { print $2 }' "$1"; }
cpu() { awk -F, -v name="$2" '$1 == name { print $5 + $6 }' "$1"; }

cell() {
    awk -v t="$1" -v png="$2" -v c="$3" -v pngc="$4" -v size="$5" 'BEGIN {
        printf " %.1f ms, %.1fx; CPU %.1f ms, %.1fx (%d KB) |", t * 1000, t / png, c * 1000, c / pngc, size / 1024
    }'
}

row() {
    label="$1" sheet="$2"
    hyperfine -N --warmup 3 --min-runs 20 --export-csv "$work/times.csv" \
        -n png "$cli render $sheet -o $work/out.png" \
        -n svg "$cli render $sheet -o $work/out.svg" \
        -n pdf "$cli render $sheet -o $work/out.pdf" \
        -n html "$cli render $sheet -o $work/out.html" >/dev/null 2>&1
    png=$(mean "$work/times.csv" png)
    pngc=$(cpu "$work/times.csv" png)
    line="| $label | $(wc -l < "$sheet" | tr -d ' ') | $(awk -v t="$png" -v c="$pngc" 'BEGIN { printf "%.1f ms; CPU %.1f ms", t * 1000, c * 1000 }') ($(($(wc -c < "$work/out.png") / 1024)) KB) |"
    met=yes
    for format in svg pdf html; do
        t=$(mean "$work/times.csv" $format)
        line="$line$(cell "$t" "$png" "$(cpu "$work/times.csv" $format)" "$pngc" "$(wc -c < "$work/out.$format")")"
        awk -v t="$t" -v png="$png" 'BEGIN { exit !(t < 1 && t <= 5 * png) }' || met="**no**"
        [ $format != svg ] || awk -v c="$(cpu "$work/times.csv" svg)" -v pngc="$pngc" 'BEGIN { exit !(c <= 2 * pngc) }' \
            || met="**no**"
    done
    echo "$line $met |"
}

echo "## SVG, PDF and HTML beside PNG"
echo
echo "Whole processes of \`plakarto-cli render SHEET -o OUT.FORMAT\`, mean wall time over at least 20 runs after 3 warm-up" \
    "runs (hyperfine $(hyperfine --version | cut -d' ' -f2)), each format of the same sheet in one run, every file" \
    "written atomically (fsync, rename); each cell gives the wall time and the CPU time (user and system), each with" \
    "its ratio to the PNG export's, and the file's size." \
    "Target: each format under 1 s at 10,000 lines and within 5x of the PNG export, SVG within 2x of its CPU time."
echo
echo "| Sheet | Lines | PNG | SVG | PDF | HTML | Met |"
echo "|---|---:|---:|---:|---:|---:|---|"
row "Example sheet" "$work/example.nfo"
row "10,000-line sheet" "$work/long.nfo"
