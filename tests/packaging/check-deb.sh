#!/bin/sh
# cpack -G DEB builds plakarto_VERSION-1_ARCH.deb into DEB_FOLDER: the listed
# files owned by root with the listed modes, stripped programs, and control
# fields with computed library dependencies plus the fonts the window loads.
# Usage: check-deb.sh CPACK BUILD_DIR DEB_FOLDER FILE_LIST VERSION
set -eu
cpack=$1 build=$2 out=$3 list=$4 version=$5
fail() {
    echo "$*"
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    fail "cpack failed"
}
arch=$(dpkg --print-architecture)
deb=$out/plakarto_${version}-1_$arch.deb
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$out")"

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = plakarto ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Homepage)" ] || fail "no Homepage"
depends=$(field Depends)
# libc6 and the Qt libraries come from dpkg-shlibdeps; the libraries opened
# when first wanted and the fonts from the list in CMake.
for package in libc6 libpng16-16 libqt6widgets6 libqt6svg6 libcaca0 libcairo2 libfreetype6 fonts-liberation figlet \
    toilet-fonts; do
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" ||
        fail "Depends lacks $package: $depends"
done
description=$(dpkg-deb --field "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -gt 2 ] || fail "no long description: $description"

dpkg-deb --contents "$deb" >"$out/contents"
awk '$2 != "root/root" { print "not owned by root:", $0 }' "$out/contents" >"$out/owners"
[ ! -s "$out/owners" ] || fail "$(cat "$out/owners")"
awk '/^d/ && $1 != "drwxr-xr-x" { print "folder not 755:", $0 }' "$out/contents" >"$out/dirs"
[ ! -s "$out/dirs" ] || fail "$(cat "$out/dirs")"
awk '!/^#/ && NF { print ($1 == 755 ? "-rwxr-xr-x" : "-rw-r--r--"), "./usr/" $2 }' "$list" | sort >"$out/expected"
awk '!/^d/ { print $1, $6 }' "$out/contents" | sort >"$out/packaged"
diff -u "$out/expected" "$out/packaged" || fail "packaged files differ from $list (- expected, + packaged)"

dpkg-deb --extract "$deb" "$out/root"
for program in plakarto plakarto-cli; do
    if readelf --section-headers "$out/root/usr/bin/$program" | grep -q '\.symtab'; then
        fail "$program is not stripped"
    fi
done
changelog=$(gzip -dc "$out/root/usr/share/doc/plakarto/changelog.Debian.gz" | head -n 1)
case $changelog in
"plakarto ($version-1) "*) ;;
*) fail "changelog.Debian.gz does not start with this version: $changelog" ;;
esac
