# Sourced by the parts that time a sheet's exports: writes $work/example.nfo
# (the example as it is) and $work/long.nfo (the example with a description
# long enough for 10,000 rows, in short lines so that none is wrapped).
# Needs cli, ROOT and work.

# Status 1 (written without a missing title picture) still gives a sheet.
compose() {
    "$cli" compose "$ROOT/examples/release.VRLP" "$@" 2>/dev/null || [ $? -eq 1 ]
}

compose -o "$work/example.nfo"
echo "Line 1" > "$work/one.txt"
compose --text Information-Text="$work/one.txt" -o "$work/one.nfo"
base=$(wc -l < "$work/one.nfo")
awk -v n=$((10000 - base + 1)) 'BEGIN { for (i = 1; i <= n; ++i) printf "Line %d: the quick brown fox jumps over the lazy dog\n", i }' > "$work/long.txt"
compose --text Information-Text="$work/long.txt" -o "$work/long.nfo"
