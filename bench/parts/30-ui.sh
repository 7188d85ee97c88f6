#!/bin/sh
# The desktop program: start-up to the first painted window, and "&Start" plus
# "Preview" of sheets with a 100,000-line and a 1,000,000-line description, in
# time and memory, and a key typed into a description of 1,000, 100,000 and
# 1,000,000 lines until the preview that follows the form is painted, and the
# gallery of every offered font until all are drawn. Prints a Markdown section. Environment: BUILD (a build
# folder with plakarto-window-bench), ROOT (the repository). Runs under Xvfb
# when it is installed, else offscreen.
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if command -v xvfb-run >/dev/null 2>&1; then
    display="Xvfb"
    run() { xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'PLAKARTO_LAUNCH_NS=$(date +%s%N) exec "$0" "$1"' "$BUILD/plakarto-window-bench" "$1"; }
else
    display="offscreen"
    run() { QT_QPA_PLATFORM=offscreen PLAKARTO_LAUNCH_NS=$(date +%s%N) "$BUILD/plakarto-window-bench" "$1"; }
fi

# measure LINES RUNS [NAME]: the bench's output of every run in $work/NAME.txt
# (NAME defaults to LINES).
measure() {
    i=0
    while [ "$i" -lt "$2" ]; do
        run "$1" 2>/dev/null >> "$work/${3:-$1}.txt"
        i=$((i + 1))
    done
}

# Median of one measure over the runs of a file.
median() { awk -v key="$2" '$1 == key { print $2 }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
first() { awk -v key="$2" '$1 == key { print $2; exit }' "$1"; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.0f", kb / 1024 }'; }

measure 1000 5
measure 100000 7
measure 1000000 5
# For comparison: glibc's malloc asking for 2 MiB pages for every large block
# (the program leaves memory to the C library's defaults).
(export GLIBC_TUNABLES=glibc.malloc.hugetlb=1 && measure 1000000 3 huge)
# A sheet of the size users write, with and without that memory policy, in
# turns: the program keeps no allocator policy of its own unless it pays here.
turn=0
while [ "$turn" -lt 7 ]; do
    measure 60 1 real
    (export GLIBC_TUNABLES=glibc.malloc.hugetlb=1 && measure 60 1 realhuge)
    turn=$((turn + 1))
done
small="$work/100000.txt" large="$work/1000000.txt"

startup=$(median "$small" startup_ms)
rows_large=$(first "$large" document_lines)
sheet_large=$(first "$large" document_bytes)
baseline=$(median "$large" baseline_kb)
loaded=$(median "$large" loaded_kb)
kept=$(median "$large" kept_kb)
peak=$(median "$large" peak_kb)
# Our memory at the peak of "&Start" plus "Preview", against the sheet's bytes:
# the peak beyond the window with the description in its editor, plus what of
# that loaded window is ours (the editor's bytes of the text); what is left is
# Qt's own.
ours=$((peak - loaded + kept))
ratio=$(awk -v o="$ours" -v s="$sheet_large" 'BEGIN { printf "%.1f", o * 1024 / s }')

echo "## Desktop program"
echo
echo "\`plakarto-window-bench LINES\` under $display, median of 7 runs at 100,000 lines and of 5 at 1,000,000. Start-up counts from the launch of the process to the first paint of the main window; \"&Start\" plus \"Preview\" counts from the click to the painted preview. Memory is the resident set: the window alone takes $(mb "$baseline") MB, with the 1,000,000-line description in its editor $(mb "$loaded") MB, of which $(mb "$kept") MB are ours (the editor's bytes of the text) and the rest Qt's text document; the peak is taken from the click to the painted preview."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| Start-up to the first painted window | $startup ms | < 300 ms | $(verdict "$startup" 300) |"
for f in "$small" "$large"; do
    rows=$(first "$f" document_lines)
    start=$(median "$f" start_ms)
    both=$(median "$f" start_preview_ms)
    echo "| \"&Start\" on a $rows-line sheet | $start ms | | |"
    echo "| \"&Start\" plus \"Preview\" of a $rows-line sheet, painted | $both ms | < 1000 ms | $(verdict "$both" 1000) |"
done
echo "| The same, with \`GLIBC_TUNABLES=glibc.malloc.hugetlb=1\` (for comparison, median of 3) | $(median "$work/huge.txt" start_preview_ms) ms | | |"
echo "| \"&Start\" plus \"Preview\" of a $(first "$work/real.txt" document_lines)-line sheet (a real one), painted: as shipped / with \`hugetlb=1\` (median of 7 in turns) | $(median "$work/real.txt" start_preview_ms) / $(median "$work/realhuge.txt" start_preview_ms) ms | | |"
echo "| Our memory at the peak of \"&Start\" plus \"Preview\" of the $rows_large-line sheet ($(mb $((sheet_large / 1024))) MB), beyond the window and Qt's text document | $(mb "$ours") MB (${ratio}x the sheet) | < 4x the sheet | $(verdict "$ratio" 4) |"

echo
echo "A letter or a Backspace typed in the middle of the description while the preview follows the form, from the key to both windows painted: the key's events, the recomposition of the changed rows on the next turn of the event loop, the paints. Median of 40 keys a run, median of the runs' medians."
echo
echo "| Description | Sheet rows | Key to painted preview | Target | Met | Main-thread CPU per key |"
echo "|---|---:|---:|---:|---|---:|"
# The same as median, to two decimals: a key takes a few milliseconds.
median2() { awk -v key="$2" '$1 == key { print $2 }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for n in 1000 100000 1000000; do
    f="$work/$n.txt"
    key=$(median2 "$f" key_ms)
    case $n in 1000) target="" met="" ;; 100000) target="< 16 ms" met=$(verdict "$key" 16) ;; *) target="< 50 ms" met=$(verdict "$key" 50) ;; esac
    echo "| $n lines | $(first "$f" document_lines) | $key ms | $target | $met | $(median2 "$f" key_cpu_ms) ms |"
done
ratio=$(awk -v a="$(median2 "$work/1000000.txt" key_cpu_ms)" -v b="$(median2 "$work/1000.txt" key_cpu_ms)" 'BEGIN { printf "%.2f", a / b }')
echo
echo "Main-thread CPU per key at 1,000,000 lines against 1,000 lines: ${ratio}x (target: within 2x, $(verdict "$ratio" 2))."

cold=$(median2 "$work/100000.txt" gallery_cold_ms)
warm=$(median2 "$work/100000.txt" gallery_warm_ms)
echo
echo "The gallery of the name in all $(first "$work/100000.txt" gallery_fonts) offered fonts, from opening to every font drawn and painted (median of the 7 runs at 100,000 lines; the fonts are drawn on worker threads and each is shown as it is ready):"
echo
echo "| Gallery | Every font drawn | Target | Met |"
echo "|---|---:|---:|---|"
echo "| First opening in a run (libcaca parses each font, cut to the glyphs a title can use) | $cold ms | < 300 ms | $(verdict "$cold" 300) |"
echo "| Opened again (each font parsed once and kept) | $warm ms | < 300 ms | $(verdict "$warm" 300) |"
