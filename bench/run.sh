#!/bin/sh
# Builds the benchmarks, runs every part under bench/parts/ in name order and
# writes the figures to bench/RESULTS.md. Run as root on Debian 12 (the parts
# install the comparison tools they need with apt-get).
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
sh "$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLAKARTO_BENCH=ON -DPLAKARTO_GUI=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
out="$root/bench/RESULTS.md"
{
    echo "# Benchmark results"
    echo
    echo "Made by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)."
    for part in "$root"/bench/parts/*.sh; do
        echo
        BUILD="$build" ROOT="$root" sh "$part"
    done
} > "$out.tmp"
mv "$out.tmp" "$out"
cat "$out"
