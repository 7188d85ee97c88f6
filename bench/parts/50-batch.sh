#!/bin/sh
# Sheets in batches: plakarto-cli batch on 10,000 CSV rows (a sheet and a
# FILE_ID.DIZ for each) with --jobs 1 and --jobs 2, against a shell loop that
# runs plakarto-cli compose and plakarto-cli diz once per row. The loop runs on
# a sample of the rows and is scaled up to 10,000; the three take turns, so a
# busy moment of a shared machine falls on all of them. Prints a Markdown section.
# Environment: BUILD (a build folder), ROOT (the repository); OLD_BUILD, if
# set, a build of an earlier plakarto-cli whose batches run in the same turns,
# and OLD_LABEL what that build is (for the page):
#   git archive COMMIT | tar -x -C old
#   cmake -S old -B old/build -DCMAKE_BUILD_TYPE=Release -DPLAKARTO_GUI=OFF -DBUILD_TESTING=OFF
#   cmake --build old/build --target plakarto-cli
#   OLD_BUILD=old/build sh bench/run.sh
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
rows=10000
sample=${SAMPLE:-500}
runs=${RUNS:-3}

missing=""
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
. "$ROOT/bench/install-missing.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli="$BUILD/plakarto-cli"
template="$ROOT/examples/release.VRLP"

# The rows, the same rows as one text file each for --text, and the loop over
# the first $sample of them.
python3 - "$work" "$rows" "$sample" "$cli" "$template" <<'PY'
import csv, shlex, sys
work, rows, sample, cli, template = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
with open(f"{work}/rows.csv", "w", newline="") as f, open(f"{work}/loop.sh", "w") as loop:
    out = csv.writer(f)
    out.writerow(["Release-ProgramName", "Release-Version", "Release-Date", "Information-Text"])
    for k in range(rows):
        name, version = f"Lantern {k:05d}", f"1.{k % 100}"
        text = f"Release {k} of the lamp timer.\nIt dims the screen, \"slowly\", at night.\n\n  * fix {k}\n"
        out.writerow([name, version, f"2026-12-{k % 28 + 1:02d}", text])
        if k < sample:
            with open(f"{work}/text{k}.txt", "w") as t:
                t.write(text)
            sets = f"--set 'Release-ProgramName={name}' --set Release-Version={version} " \
                   f"--set Release-Date=2026-12-{k % 28 + 1:02d} --text Information-Text={work}/text{k}.txt"
            base = shlex.quote(f"{work}/loop/{name}-{version}")
            loop.write(f"{cli} compose {template} {sets} -o {base}.NFO\n")
            loop.write(f"{cli} diz {template} {sets} -o {base}.DIZ\n")
PY

now() { date +%s.%N; }
# Wall seconds of one run of the command.
timed() { start=$(now); "$@" >/dev/null 2>&1; end=$(now); awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'; }
# User and system CPU time of this shell's finished children, in clock ticks.
children_cpu() { awk '{ print $16, $17 }' /proc/$$/stat; }
# Appends the user and system seconds since `before` to the file $1.
cpu_since() { echo "$(children_cpu) $before" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f %.2f\n", ($1 - $3) / hz, ($2 - $4) / hz }' >> "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The files a batch writes per group with $1 threads, as cli/BatchCommand.cpp
# plans them: two per row, as many rows as each thread takes (256 at most),
# within the descriptors free (the limit less the standard streams), each file
# holding two and each thread four more, eight kept for the program.
group_files() { awk -v t="$1" -v r="$rows" -v l="$(ulimit -n)" 'BEGIN {
    if (l != "unlimited") { room = l - 3 - 8; m = int(room / (4 + 4)); if (m < t) t = m; if (t < 1) t = 1 }
    g = int((r + t - 1) / t); if (g > 256) g = 256
    if (l != "unlimited") { m = int((int(room / t) - 4) / 4); if (m < g) g = m }
    if (g < 1) g = 1; print 2 * g }'; }
# No folder at $1, and the file system flushed since it went.
fresh() { rm -rf "$1"; sync; }
# The same files written by the file system alone: no composing, no checks.
alone() { fresh "$work/alone"; "$BUILD/bench/file_ceiling" "$work/out" "$work/alone" "$1" "$(group_files "$1")"; }
batch() { batch_of "$cli" "$1"; }
batch_of() { "$1" batch "$template" "$work/rows.csv" -o "$work/out/{Release-ProgramName}-{Release-Version}.NFO" \
    --diz "$work/out/{Release-ProgramName}-{Release-Version}.DIZ" --jobs "$2"; }

: > "$work/one.txt"
: > "$work/two.txt"
: > "$work/loop.txt"
: > "$work/alone1.txt"
: > "$work/alone2.txt"
: > "$work/cpu1only.txt"
: > "$work/cpu2only.txt"
i=0
# Each run writes into a new folder; removing the last one is not timed, and
# the removal is flushed first, so that no run's flushes carry the last one's.
while [ "$i" -lt "$runs" ]; do
    if [ -n "${OLD_BUILD:-}" ]; then
        for jobs in 1 2; do
            fresh "$work/out"
            timed batch_of "$OLD_BUILD/plakarto-cli" "$jobs" >> "$work/old$jobs.txt"
        done
    fi
    fresh "$work/out"
    before=$(children_cpu)
    timed batch 1 >> "$work/one.txt"
    cpu_since "$work/cpu1.txt"
    fresh "$work/out"
    before=$(children_cpu)
    timed batch 2 >> "$work/two.txt"
    cpu_since "$work/cpu2.txt"
    alone 1 >> "$work/alone1.txt"
    alone 2 >> "$work/alone2.txt"
    "$BUILD/bench/file_ceiling" --cpu 1 >> "$work/cpu1only.txt"
    "$BUILD/bench/file_ceiling" --cpu 2 >> "$work/cpu2only.txt"
    rm -rf "$work/loop"
    mkdir "$work/loop"
    timed sh "$work/loop.sh" >> "$work/loop.txt"
    i=$((i + 1))
done
one=$(median < "$work/one.txt")
two=$(median < "$work/two.txt")
written=$(find "$work/out" -type f | wc -l)
alone1=$(median < "$work/alone1.txt")
alone2=$(median < "$work/alone2.txt")
loop_sample=$(median < "$work/loop.txt")
loop=$(awk -v t="$loop_sample" -v n="$sample" -v r="$rows" 'BEGIN { printf "%.1f", t * r / n }')

# The loop's files against the batch's, for the sampled rows.
differ=0
for f in "$work"/loop/*; do
    cmp -s "$f" "$work/out/$(basename "$f")" || differ=$((differ + 1))
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
at_least() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 >= limit + 0 ? "yes" : "**no**") }'; }
loop_speedup=$(ratio "$loop" "$two")
jobs_speedup=$(ratio "$one" "$two")
alone_speedup=$(ratio "$alone1" "$alone2")
cpu1only=$(median < "$work/cpu1only.txt")
cpu2only=$(median < "$work/cpu2only.txt")
fault=$("$BUILD/bench/file_ceiling" --page-faults 200000)
# Two decimals, and a second thread's gain (the speed-up less one) against the floor's.
ratio2() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
over_floor=$(ratio2 "$one" "$alone1")
gain_share=$(awk -v a="$one" -v b="$two" -v c="$alone1" -v d="$alone2" 'BEGIN { g = c / d - 1;
    printf "%.0f", (g > 0 ? 100 * (a / b - 1) / g : 0) }')
at_most() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v + 0 <= limit + 0 ? "yes" : "**no**") }'; }

echo "## Sheets in batches"
echo
echo "\`plakarto-cli batch\` of \`examples/release.VRLP\` (its title picture included) with $rows CSV rows, each giving the program" \
    "name, version, date and a four-line description, writing a sheet and a FILE_ID.DIZ per row ($written files) through the" \
    "atomic replace (written unnamed, flushed, named) to $(df -T "$work" | awk 'NR == 2 { print $2 }') on $(nproc) cores, each run into a new folder with the file system flushed before it; wall time, median of $runs runs," \
    "load average $(cut -d' ' -f1 /proc/loadavg) at the end (the machine may be shared)." \
    "The shell loop runs \`plakarto-cli compose\` and \`plakarto-cli diz\` once per row (two processes) for the first $sample rows" \
    "(median $loop_sample s, run in turns with the batches); its time for $rows rows is that scaled up."
echo
echo "| Measure | Result | Target | Met |"
echo "|---|---:|---:|---|"
echo "| \`batch --jobs 1\`, $rows rows | $one s | | |"
echo "| \`batch --jobs 2\`, $rows rows | $two s | | |"
echo "| Shell loop, $rows rows (scaled from $sample) | $loop s | | |"
echo "| \`batch --jobs 2\` against the loop | ${loop_speedup}x | 20x faster | $(at_least "$loop_speedup" 20) |"
echo "| \`--jobs 2\` against \`--jobs 1\` | ${jobs_speedup}x | 1.6x faster | $(at_least "$jobs_speedup" 1.6) |"
if [ -n "${OLD_BUILD:-}" ]; then
    old1=$(median < "$work/old1.txt")
    old2=$(median < "$work/old2.txt")
    echo "| ${OLD_LABEL:-An earlier build}: \`--jobs 1\` / \`--jobs 2\` | $old1 / $old2 s ($(ratio "$old1" "$old2")x) | | |"
fi
echo "| The same $written files written alone, 1 thread / 2 threads | $alone1 / $alone2 s | | |"
echo "| Two threads against one, the files alone | ${alone_speedup}x | | |"
echo "| \`--jobs 1\` against the files alone on 1 thread | ${over_floor}x | within 1.3x | $(at_most "$over_floor" 1.3) |"
echo "| \`--jobs 2\`'s gain over \`--jobs 1\` against the files' own gain of a second thread | ${gain_share} % | at least 90 % | $(at_least "$gain_share" 90) |"
echo "| Pure computation, 1 thread / 2 threads (a busy machine shows here) | $cpu1only / $cpu2only s ($(awk -v a="$cpu1only" -v b="$cpu2only" 'BEGIN { printf "%.2f", 2 * a / b }')x the work a second) | | |"
echo "| A first touch of a fresh 4 KiB page of memory | $fault µs | | |"
echo
column() { awk -v c="$1" '{ print $c }' | median; }
echo "Composing is a small part of a batch. \`--jobs 1\` takes $(column 1 < "$work/cpu1.txt") s of user CPU time and" \
    "$(column 2 < "$work/cpu1.txt") s of system time, \`--jobs 2\` $(column 1 < "$work/cpu2.txt") s and $(column 2 < "$work/cpu2.txt") s:" \
    "most of the work is the kernel's, creating, writing and naming $written files in one folder, and it grows with a" \
    "second thread instead of spreading (the file system's locks for one folder and for unnamed files are shared)." \
    "The rest of the wall time is the flushes: each group of rows has its files flushed with one flush of the file system."
echo
echo "\"Written alone\" is the batch's own $written files written again by \`bench/FileCeiling.cpp\` as a batch writes them" \
    "(in groups of the same size, each file unnamed, one flush of the file system per group, each named, the folder" \
    "flushed), with nothing composed, looked up or checked, in turns with the batches: what the file system gives a" \
    "second thread for these files is about what \`--jobs 2\` can gain at most here."
echo
echo "Files of the loop and of the batch for the sampled rows: $([ "$differ" -eq 0 ] && echo "byte for byte the same" || echo "**$differ differ**")."
