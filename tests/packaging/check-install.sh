#!/bin/sh
# cmake --install into a scratch DESTDIR puts exactly the listed files there,
# with the listed modes, and nothing else.
# Usage: check-install.sh CMAKE BUILD_DIR GUI(ON|OFF) FILE_LIST
set -eu
cmake=$1 build=$2 gui=$3 list=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

DESTDIR=$tmp/root "$cmake" --install "$build" --prefix /usr >"$tmp/log" 2>&1 || {
    cat "$tmp/log"
    exit 1
}
awk -v gui="$gui" '!/^#/ && NF && ($3 == "" || gui == "ON") { print $1, "usr/" $2 }' "$list" | sort >"$tmp/expected"
(cd "$tmp/root" && find . ! -type d -printf '%m %P\n') | sort >"$tmp/installed"
if ! diff -u "$tmp/expected" "$tmp/installed"; then
    echo "installed files differ from $list (- expected, + installed)"
    exit 1
fi
dirs=$(cd "$tmp/root" && find . -type d ! -perm 755 -printf '%m %P\n')
if [ -n "$dirs" ]; then
    echo "folders not 755:"
    echo "$dirs"
    exit 1
fi
