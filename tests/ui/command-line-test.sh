#!/bin/sh
# plakarto answers --help and --version with no display at all, and its man
# page names every option that --help names.
# Usage: command-line-test.sh PLAKARTO MAN_PAGE VERSION
set -eu
program=$1
page=$2
version=$3
status=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>"$err"
}

for option in --version -v; do
    if ! out=$(run "$option"); then
        echo "plakarto $option failed"; cat "$err"; status=1
    elif [ "$out" != "plakarto $version" ]; then
        echo "plakarto $option printed: $out"; status=1
    fi
    [ -s "$err" ] && { echo "plakarto $option wrote to stderr:"; cat "$err"; status=1; }
done

for option in --help -h; do
    if ! help=$(run "$option"); then
        echo "plakarto $option failed"; cat "$err"; status=1; continue
    fi
    [ -s "$err" ] && { echo "plakarto $option wrote to stderr:"; cat "$err"; status=1; }
    for part in "Usage:" "[FILE]" "--help" "--version" ".VRLP"; do
        printf '%s\n' "$help" | grep -qF -e "$part" || { echo "plakarto $option does not show $part"; status=1; }
    done
done

# Mistakes and a missing display are told in words, with status 1, never by
# the toolkit's abort.
for line in "--bogus" "" "-platform xcb"; do
    # shellcheck disable=SC2086
    run $line >/dev/null && code=0 || code=$?
    [ "$code" -eq 1 ] || { echo "plakarto $line without a display exited $code"; cat "$err"; status=1; }
    [ "$(wc -l < "$err")" -le 2 ] || { echo "plakarto $line: more than a short message:"; cat "$err"; status=1; }
done
run --bogus >/dev/null || true
grep -qi "unknown option" "$err" || { echo "plakarto --bogus does not say unknown option:"; cat "$err"; status=1; }
run >/dev/null || true
grep -q "no display" "$err" || { echo "plakarto without a display does not say so:"; cat "$err"; status=1; }

help=$(run --help)
manText=$(sed 's/\\-/-/g' "$page")
for option in $(printf '%s\n' "$help" | grep -o -E -e '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u); do
    printf '%s\n' "$manText" | grep -qF -e "$option" || { echo "$page does not name $option"; status=1; }
done
exit $status
