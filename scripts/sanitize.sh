#!/bin/sh
# Builds the whole project with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (and the fuzzers' coverage), runs every test under them, then runs each fuzzer on
# its seed corpus. Any sanitizer report, failed test or fuzzer finding fails the run.
#
#   sh scripts/sanitize.sh                           the CI run, 60 s per fuzzer
#   PLAKARTO_FUZZ_SECONDS=10 sh scripts/sanitize.sh  shorter fuzzing while developing
#
# Needs clang and libclang-rt-14-dev (sh scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
build=${PLAKARTO_SANITIZE_BUILD:-build-sanitize}
seconds=${PLAKARTO_FUZZ_SECONDS:-60}

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0

# One build serves the tests and the fuzzers: PLAKARTO_FUZZ compiles every target
# with -fsanitize=address,undefined -fno-sanitize-recover=undefined.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAKARTO_FUZZ=ON
cmake --build "$build" -j2
# libcaca parses a large banner font with many small reallocations, which take
# minutes under ASan; the tests that parse large or all fonts (or all of them
# whole) run in the plain build, the other font tests here.
ctest --test-dir "$build" --output-on-failure -j2 \
    -E '^BannerFontTest\.(DrawsTitlesAsToiletDoesCentredAndPadded|OfferedFontsCutToTheirTitleGlyphsDrawAsTheWholeFile)$'

# New inputs go to a scratch folder, never into the seed corpora; a finding is
# kept in $build/fuzz-findings/ to be replayed (fuzz_NAME FILE).
findings="$build/fuzz-findings"
mkdir -p "$findings"
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    scratch=$(mktemp -d)
    echo "== fuzz_$name for $seconds s"
    status=0
    "$build/fuzz/fuzz_$name" "$scratch" "$seeds" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$name-" -print_final_stats=1 || status=$?
    rm -rf "$scratch"
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name found a fault; the input is in $findings/" >&2
        exit 1
    fi
done
echo "Sanitized tests and fuzzers: no reports."
