#!/bin/sh
# PNG pictures of a sheet: plakarto-cli render against Debian's ansilove, each
# as a whole process, side by side in one hyperfine run per sheet. Prints a
# Markdown section. Environment: BUILD (a build folder with plakarto-cli),
# ROOT (the repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
cli="$BUILD/plakarto-cli"

missing=""
command -v ansilove >/dev/null 2>&1 || missing="$missing ansilove"
command -v hyperfine >/dev/null 2>&1 || missing="$missing hyperfine"
. "$ROOT/bench/install-missing.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. "$ROOT/bench/sheets.sh"

lines() { wc -l < "$1" | tr -d ' '; }

# Mean seconds of a command from hyperfine's CSV export.
mean() { awk -F, -v name="$2" '$1 == name { print $2 }' "$1"; }

row() {
    label="$1" sheet="$2" target="$3"
    hyperfine -N --warmup 3 --min-runs 20 --export-csv "$work/times.csv" \
        -n plakarto "$cli render $sheet -o $work/plakarto.png" \
        -n ansilove "ansilove -q -o $work/ansilove.png $sheet" >/dev/null 2>&1
    ours=$(mean "$work/times.csv" plakarto)
    theirs=$(mean "$work/times.csv" ansilove)
    awk -v label="$label" -v lines="$(lines "$sheet")" -v ours="$ours" -v theirs="$theirs" -v target="$target" \
        -v oursize="$(wc -c < "$work/plakarto.png")" -v theirsize="$(wc -c < "$work/ansilove.png")" 'BEGIN {
        speedup = theirs / ours
        printf "| %s | %d | %.1f ms (%d KB) | %.1f ms (%d KB) | %.1fx | %dx | %s |\n", label, lines,
            ours * 1000, oursize / 1024, theirs * 1000, theirsize / 1024, speedup, target, (speedup >= target ? "yes" : "**no**")
    }'
}

echo "## PNG rendering: plakarto-cli render against ansilove"
echo
echo "Whole processes, mean wall time over at least 20 runs after 3 warm-up runs (hyperfine $(hyperfine --version | cut -d' ' -f2)," \
    "ansilove $(dpkg-query -W -f '${Version}' ansilove 2>/dev/null || echo '?')), both writing a PNG of the same sheet at scale 1;" \
    "plakarto-cli writes a 1-bit grey PNG of 8 x 16 cells (Terminus) atomically (fsync, rename), ansilove a 4-bit palette PNG of its 80x25 font."
echo
echo "| Sheet | Lines | plakarto-cli render | ansilove | Speed-up | Target | Met |"
echo "|---|---:|---:|---:|---:|---:|---|"
row "Example sheet" "$work/example.nfo" 2
row "10,000-line sheet" "$work/long.nfo" 5
