#!/bin/sh
# The import of ANSI art played on libvterm, and libvterm's own share. Prints a
# Markdown section. Environment: BUILD (a build folder with -DPLAKARTO_BENCH=ON).
set -e
: "${BUILD:?BUILD must name the build folder}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$BUILD/bench/ansi_bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' > "$work/ansi.csv"

# Median real time (or, with a second argument 4, CPU time) of a benchmark, in milliseconds.
millis() { awk -F, -v name="\"$1_median\"" -v col="${2:-3}" '$1 == name { t = $col; u = $5; gsub(/"/, "", u);
    if (u == "us") t /= 1000; if (u == "ns") t /= 1000000; printf "%.1f", t }' "$work/ansi.csv"; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }

import=$(millis BM_ImportAnsiPicture)
library=$(millis BM_LibvtermAlone)
import_cpu=$(millis BM_ImportAnsiPicture 4)
reverse_index=$(millis BM_ImportHostileAnsi/ReverseIndex)
insert_line=$(millis BM_ImportHostileAnsi/InsertLine)
library_cpu=$(millis BM_LibvtermAlone 4)
share=$(awk -v a="$library_cpu" -v b="$import_cpu" 'BEGIN { printf "%.0f", 100 * a / b }')

echo "## ANSI art pictures"
echo
echo "Google Benchmark medians of 5 repetitions (\`bench/AnsiBench.cpp\`) on 1 MB of generated 80-column ANSI art (about 3,800 rows, a colour change every few cells, cursor moves, no line break after a row filled to the last column, where the PC's screen has already moved on). The import is the whole picture import of \`plakarto-cli\` and the window; libvterm alone is the same art fed as UTF-8 to a bare libvterm $(pkg-config --modversion vterm) screen of 80 x 25 that drops the rows it scrolls off. The hostile files repeat one sequence that moves a whole screen of 1000 columns; the import refuses them once they pass their budget of terminal work."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| Import of the 1 MB ANSI file | $import ms (CPU $import_cpu ms) | < 100 ms | $(verdict "$import" 100) |"
echo "| libvterm alone on the same art | $library ms (CPU $library_cpu ms, ${share}% of the import's) | | |"
echo "| 1 MiB of \`ESC M\` in a scroll region, SAUCE width 1000, refused at its budget of work | $reverse_index ms | < 100 ms | $(verdict "$reverse_index" 100) |"
echo "| 1 MiB of \`ESC [L\` the same | $insert_line ms | < 100 ms | $(verdict "$insert_line" 100) |"
