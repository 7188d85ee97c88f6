#!/bin/sh
# How much a hostile input can make: the sheet written and the peak memory of
# plakarto-cli against the input's own size, at the stated bound of one sheet
# row (80 bytes) per input byte. Prints a Markdown section. Environment: BUILD
# (a build folder with plakarto-cli), ROOT (the repository).
set -e
: "${BUILD:?BUILD must name the build folder}" "${ROOT:?ROOT must name the repository}"
cli="$BUILD/plakarto-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# row NAME INPUT_BYTES ARGS...: one table row for `compose ARGS -o sheet`.
row() {
    name=$1 input=$2
    shift 2
    /usr/bin/time -f '%M' -o "$work/peak" "$cli" compose "$@" -o "$work/sheet" 2>/dev/null || true
    sheet=$(stat -c %s "$work/sheet" 2>/dev/null || echo 0)
    peak=$(cat "$work/peak" | tail -1)
    awk -v n="$name" -v i="$input" -v s="$sheet" -v p="$peak" 'BEGIN {
        printf "| %s | %.1f MB | %.3f MB (%.1fx) | %.0f MB (%.1fx) | %s |\n", n, i / 1e6, s / 1e6, s / i, p / 1024, p * 1024 / i,
            (s <= 80 * i + 65536) ? "yes" : "**no**" }'
    rm -f "$work/sheet"
}

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
# Four texts whose only line stands at index 2,000,000, behind 2 MB of blank lines.
with open(f"{work}/gaps.VRLP", "wb") as f:
    f.write(b"[Vorlane]\r\nTitle-Text=1\r\n")
    for key in (b"Information-Text", b"Install-Text", b"Greethings-Text", b"Title-CustomText"):
        f.write(key + b" (2000000)=x\r\n")
    f.write(b"\r\n" * 1000000)
# A text of nothing but line feeds: each byte is one row, the most a byte makes.
with open(f"{work}/lf.txt", "wb") as f:
    f.write(b"\n" * (4 << 20))
# 64 MiB of section headers.
with open(f"{work}/headers.VRLP", "wb") as f:
    f.write(b"[\n" * (32 << 20))
PY

echo "## Bounds on what an input makes"
echo
echo "\`plakarto-cli compose\` of hostile inputs, one run each: the sheet written and the peak resident memory against the input's size. The stated bound: a sheet takes at most one row (80 bytes) for each byte of its inputs."
echo
echo "| Input | Size | Sheet | Peak memory | Within the bound |"
echo "|---|---:|---:|---:|---|"
row "Four texts at index 2,000,000 behind blank lines" "$(stat -c %s "$work/gaps.VRLP")" "$work/gaps.VRLP"
row "A text of line feeds only (\`--text\`)" "$(stat -c %s "$work/lf.txt")" --text "Information-Text=$work/lf.txt"
row "64 MiB of section headers" "$(stat -c %s "$work/headers.VRLP")" "$work/headers.VRLP"
