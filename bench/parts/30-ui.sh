#!/bin/sh
# The desktop program: start-up to the first painted window, and "&Start" plus
# "Preview" of a sheet with a 100,000-line description. Prints a Markdown
# section. Environment: BUILD (a build folder with plakarto-window-bench), ROOT
# (the repository). Runs under Xvfb when it is installed, else offscreen.
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
runs=7
lines=100000
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if command -v xvfb-run >/dev/null 2>&1; then
    display="Xvfb"
    run() { xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'PLAKARTO_LAUNCH_NS=$(date +%s%N) exec "$0" "$1"' "$BUILD/plakarto-window-bench" "$lines"; }
else
    display="offscreen"
    run() { QT_QPA_PLATFORM=offscreen PLAKARTO_LAUNCH_NS=$(date +%s%N) "$BUILD/plakarto-window-bench" "$lines"; }
fi

i=0
while [ "$i" -lt "$runs" ]; do
    run 2>/dev/null >> "$work/runs.txt"
    i=$((i + 1))
done

# Median of one measure over the runs.
median() { awk -v key="$1" '$1 == key { print $2 }' "$work/runs.txt" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }

startup=$(median startup_ms)
start=$(median start_ms)
both=$(median start_preview_ms)
rows=$(awk '$1 == "document_lines" { print $2; exit }' "$work/runs.txt")

echo "## Desktop program"
echo
echo "\`plakarto-window-bench $lines\` under $display, median of $runs runs. Start-up counts from the launch of the process to the first paint of the main window; \"&Start\" plus \"Preview\" counts from the click to the painted preview of a $rows-line sheet."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| Start-up to the first painted window | $startup ms | < 300 ms | $(verdict "$startup" 300) |"
echo "| \"&Start\" on a $rows-line sheet | $start ms | | |"
echo "| \"&Start\" plus \"Preview\", painted | $both ms | < 1000 ms | $(verdict "$both" 1000) |"
