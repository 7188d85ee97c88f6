#!/bin/sh
# The browser edition in the system's Chromium (bench/page-bench.js): the
# page's files, its first paint from a file URL, and a key typed until the
# sheet beside the form is painted again, at 10,000 and 100,000 description
# lines, with the browser's own text editor alone on a page for comparison.
# Builds the page with emscripten into BUILD/web. Prints a Markdown section.
# Environment: BUILD (a build folder), ROOT (the repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
web="$BUILD/web"
emcmake cmake -S "$ROOT" -B "$web" >/dev/null
cmake --build "$web" -j2 >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
node "$ROOT/bench/page-bench.js" "$web/page" > "$out"

median() { awk -v key="$1" '$1 == key { print $2 }' "$out" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 < limit + 0 ? "yes" : "**no**") }'; }
kb() { awk -v b="$1" 'BEGIN { printf "%.0f KB", b / 1024 }'; }

total=$(awk '$1 == "files_bytes" { print $2 }' "$out")
files=$(awk '$1 == "file" { printf "%s`%s` %.0f KB", sep, $2, $3 / 1024; sep = ", " }' "$out")
paint=$(median first_paint_ms)
ready=$(median ready_ms)

echo "## Browser edition"
echo
echo "\`bench/page-bench.js\` in $(chromium --version 2>/dev/null | head -1), headless, median of 5 runs. A key is timed from its keydown to the end of the task queued from the next animation frame (that frame painted), keys spread over the frame; 30 keys a run (letters and Backspace), the first 5 left out. The description's lines are typed in their middle, in the page's multi-line editor (CodeMirror, which lays out only the lines in view); the program name is a one-line field, whose key recomposes the sheet's head. Beside it, for comparison, the browser's own textarea alone on a page with the same text, which lays out the whole text on every key."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| The page's files together ($files) | $(kb "$total") | < 1024 KB | $(verdict "$total" 1048576) |"
echo "| First contentful paint from a file URL | $paint ms | < 500 ms | $(verdict "$paint" 500) |"
echo "| Sheet drawn (module loaded, form bound) | $ready ms | | |"
for n in 10000 100000; do
    case $n in 10000) target=16 ;; *) target=50 ;; esac
    name=$(median "key_name_ms_$n")
    text=$(median "key_text_ms_$n")
    alone=$(median "key_textarea_ms_$n")
    echo "| $n lines: opening the settings file, sheet drawn | $(median "open_ms_$n") ms | | |"
    echo "| $n lines: key in the program name to the painted sheet | $name ms | < $target ms | $(verdict "$name" "$target") |"
    echo "| $n lines: key in the description to the painted sheet | $text ms | < $target ms | $(verdict "$text" "$target") |"
    echo "| $n lines: the same key in the browser's own text editor alone on a page (for comparison) | $alone ms | | |"
done
